// The XML settings file "lx62_setting.xml": the document around the "Dev" section, which its
// owner writes and reads. Writing replaces the file atomically, so a failed write leaves the old
// file as it was; reading takes what it can from a damaged file and never fails loudly.
#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

// GUI thread only.
class SettingsFile
{
public:
    // The file in the settings folder (the folder is created).
    static QString defaultPath();

    // Writes the document with the section's content from `writeDev`. False, with the reason in
    // `error`, when the file could not be written; the old file is then unchanged.
    static bool write(const QString& path, const std::function<void(QXmlStreamWriter&)>& writeDev,
                      QString* error = nullptr);

    // Finds the root "LX62SettingFile" and its "Dev" section and lets `readDev` read it, the reader
    // standing on the section's start. A missing or unreadable file, or one without them, is
    // ignored.
    static void read(const QString& path, const std::function<void(QXmlStreamReader&)>& readDev);
    // The same over an open device.
    static void read(QIODevice& device, const std::function<void(QXmlStreamReader&)>& readDev);
};
