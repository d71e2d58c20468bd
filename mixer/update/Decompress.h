// Extracts one zip archive (minizip) into a folder and keeps everything inside it: names that are
// absolute, climb out with "..", or hide either behind "\" are refused, and so are link entries.
// Files are written with no execute permission, never through an existing path, and the amounts
// are capped so that an archive cannot fill the disk (entry count, total size, compression ratio).
// Runs on an extraction thread; the cancel flag may be set from any thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class Decompress : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maxEntries = 65536;
        qint64 maxTotalBytes = qint64(8) << 30;
        // How much larger than its compressed data an entry may grow, once past kRatioFloor bytes.
        qint64 maxRatio = 500;
    };
    static constexpr qint64 kRatioFloor = qint64(1) << 20;

    Decompress();

    // target ends with "/" and exists. On failure the list is empty and errorText() says why.
    bool extract(const QString& archivePath, const QString& target, QStringList& files);

    // Creates the folders of a relative entry name below target (each "/"-ended step); false when
    // one cannot be made or a step exists as anything but a real folder.
    bool makePath(const QString& target, const QString& entryName);

    void cancel() { m_cancel.store(true); }
    bool isCanceled() const { return m_cancel.load(); }
    QString errorText() const { return m_error; }

    static void setLimits(const Limits& limits);
    static Limits limits();

signals:
    void progress(int unzipped, int total);

private:
    std::atomic<bool> m_cancel{false};
    QString m_error;
};

// The relative path an entry name stands for, with "\" read as "/" and "." steps dropped; empty
// when the name is not allowed (absolute, drive letter, "..", NUL) or names nothing.
QString safeEntryName(const QString& name);
