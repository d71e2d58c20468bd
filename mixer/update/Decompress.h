// Extracts one zip archive (minizip) into a folder and keeps everything inside it: names that are
// absolute, climb out with "..", or hide either behind "\" are refused, and so are link entries,
// encrypted ones and names too long for the disk. The whole entry list is read and judged before
// the first file is written: what the archive declares must fit the entry count, a size bound set
// by the archive's own size, each entry's compression ratio and the free space of the target's disk. Each
// entry must then hold exactly its declared size and checksum. Files are written with no execute permission,
// never through an existing path. A refused or canceled extraction takes back what it made: the files it
// wrote and the folders it created. Runs on an extraction thread; the cancel flag may be set from any
// thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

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
        // How much larger than the archive file the whole package may grow, once past kRatioFloor
        // bytes. Installers and firmware packages unpack to a few times their size.
        qint64 maxPackageRatio = 50;
        // Room that stays free on the target's disk after the package is extracted.
        qint64 keepFreeBytes = qint64(64) << 20;
    };
    static constexpr qint64 kRatioFloor = qint64(1) << 20;

    Decompress();

    // target ends with "/" and exists. On failure the list is empty and errorText() says why.
    bool extract(const QString& archivePath, const QString& target, QStringList& files);

    // Creates the folders of a relative entry name below target (each "/"-ended step); false when
    // one cannot be made or a step exists as anything but a real folder. The folders it created
    // are added to `made`, when given, in the order made.
    bool makePath(const QString& target, const QString& entryName, QStringList* made = nullptr);

    void cancel() { m_cancel.store(true); }
    bool isCanceled() const { return m_cancel.load(); }
    QString errorText() const { return m_error; }

    static void setLimits(const Limits& limits);
    static Limits limits();

signals:
    void progress(int unzipped, int total);

private:
    struct PlannedEntry;
    // Reads and judges the whole entry list (names, kinds, declared sizes against the limits and the
    // free space of target's disk); false, with the error text set where there is one to say, when
    // the package may not be extracted.
    bool planEntries(void* archive, const QString& archivePath, const QString& target, const Limits& limits,
                     std::vector<PlannedEntry>& plan);
    // The current entry into target + its name, holding exactly its declared size and checksum.
    bool extractFile(void* archive, const QString& archivePath, const QString& name, quint64 size,
                     quint32 crc, const QString& target, QByteArray& buffer, QStringList& files);
    // Removes the files written and the folders created by this extraction.
    void takeBack(const QStringList& files);
    bool refuse(const QString& archivePath, const QString& entry);
    bool tooLarge(const QString& archivePath);
    // The message of a file that could not be written, for the system's reason.
    static QString notWritten(const QString& archivePath, const QString& reason);

    std::atomic<bool> m_cancel{false};
    QString m_error;
    QStringList m_madeFolders;
};

// The relative path an entry name stands for, with "\" read as "/" and "." steps dropped; empty
// when the name is not allowed (absolute, drive letter, "..", NUL) or names nothing.
QString safeEntryName(const QString& name);
