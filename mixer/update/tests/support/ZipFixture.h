// Writes zip archives for the update tests with minizip, including the hostile kinds an archive
// reader must refuse: names that climb out of the folder, absolute names, links, bombs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lx62::update::testing {

struct ZipEntry
{
    QByteArray name; // written byte for byte
    QByteArray data;
    bool folder = false;
    bool link = false;     // a Unix symbolic link whose target is data
    bool stored = false;   // no compression
    unsigned unixMode = 0; // 0: 0644 for files, 0755 for folders
    // What the archive states of the entry, whatever data holds (the data is then stored as is).
    qint64 declaredSize = -1;
    std::optional<quint32> declaredCrc;
    QByteArray password; // not empty: the entry is encrypted with it
};

// False when minizip could not write the archive.
bool writeZip(const QString& path, const QList<ZipEntry>& entries);

ZipEntry fileEntry(const QByteArray& name, const QByteArray& data);
ZipEntry folderEntry(const QByteArray& name);
ZipEntry linkEntry(const QByteArray& name, const QByteArray& target);
// A stored entry that states another size or checksum than its data has.
ZipEntry lyingEntry(const QByteArray& name, const QByteArray& data, qint64 declaredSize,
                    std::optional<quint32> declaredCrc = std::nullopt);

} // namespace lx62::update::testing
