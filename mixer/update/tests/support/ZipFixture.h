// Writes zip archives for the update tests with minizip, including the hostile kinds an archive
// reader must refuse: names that climb out of the folder, absolute names, links, bombs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace lx62::update::testing {

struct ZipEntry
{
    QByteArray name; // written byte for byte
    QByteArray data;
    bool folder = false;
    bool link = false;     // a Unix symbolic link whose target is data
    bool stored = false;   // no compression
    unsigned unixMode = 0; // 0: 0644 for files, 0755 for folders
};

// False when minizip could not write the archive.
bool writeZip(const QString& path, const QList<ZipEntry>& entries);

ZipEntry fileEntry(const QByteArray& name, const QByteArray& data);
ZipEntry folderEntry(const QByteArray& name);
ZipEntry linkEntry(const QByteArray& name, const QByteArray& target);

} // namespace lx62::update::testing
