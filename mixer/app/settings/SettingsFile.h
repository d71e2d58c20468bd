// The XML settings file "lx62_setting.xml": the document around the "Dev" section, which its
// owner writes and reads.
//
// Writing replaces the file atomically, so a failed write leaves the old file as it was. Reading
// takes nothing from a file it cannot use (not well-formed, another root, over 4 MiB, unreadable,
// not a regular file): such a file is refused whole, and its owner keeps it aside before anything
// is written over it.
// What the document holds beside "Version" and "Dev" is handed back for the next write. A file is
// never written larger than reading takes: the elements the program does not know are left out
// first, and when the file would still be too large the old file stays.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QByteArray;
class QXmlStreamReader;
class QXmlStreamWriter;

// GUI thread only.
class SettingsFile
{
public:
    static constexpr qint64 kMaxSize = 4 * 1024 * 1024;

    enum class ReadStatus
    {
        Missing, // no file: the defaults stand
        Read,    // a settings file (with or without a "Dev" section)
        Refused, // a file that cannot be used; nothing was taken from it
    };

    struct ReadResult
    {
        ReadStatus status = ReadStatus::Missing;
        QString error; // why a file was refused
        // The root's other elements, to be written back unchanged.
        QStringList preserved;
    };

    // The file in the settings folder (the folder is created).
    static QString defaultPath();

    // Writes the section's content; with `withUnknown` false it leaves out the elements it carries
    // from the file read without knowing them.
    using SectionWriter = std::function<void(QXmlStreamWriter&, bool withUnknown)>;

    // Writes the document with the section's content from `writeDev` and the preserved elements.
    // When that would exceed kMaxSize, writes it again without the unknown elements (the
    // preserved ones and the section's) and sets `unknownLeftOut`. False, with the reason in
    // `error`, when the file could not be written, or would exceed kMaxSize even so; the old file
    // is then unchanged.
    static bool write(const QString& path, const SectionWriter& writeDev, QString* error = nullptr,
                      const QStringList& preserved = {}, bool* unknownLeftOut = nullptr);

    // Checks the whole file first; only a usable one has its "Dev" section read by `readDev`, the
    // reader standing on the section's start. Its "Version" is not examined.
    static ReadResult read(const QString& path, const std::function<void(QXmlStreamReader&)>& readDev);
    // The same over the file's bytes.
    static ReadResult readDocument(const QByteArray& bytes,
                                   const std::function<void(QXmlStreamReader&)>& readDev);

    // Renames a refused file to "<name>.damaged" ("<name>.damaged-2" and so on when that is
    // taken). The new path, or empty when the file could not be moved.
    static QString keepAside(const QString& path);
};
