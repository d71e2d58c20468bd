// Extracts one archive on a thread of its own into a new folder beside it (Pkg, else Pkg1, Pkg2,
// ...). The thread object and its extractor belong to the GUI thread; the list of written files and
// the error text are read there only after the thread has finished.
#pragma once

#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class Decompress;

class DecompressThread : public QThread
{
    Q_OBJECT

public:
    explicit DecompressThread(const QString& archivePath);
    ~DecompressThread() override;

    Decompress* decompress() const { return m_decompress.get(); }
    const QString& archivePath() const { return m_archivePath; }
    // The results, once the thread has finished (empty before).
    QStringList extractedFiles() const;
    QString errorText() const;
    // The folder the archive went into, empty when none could be made.
    QString targetFolder() const;

    // Removes a folder an extraction made for itself, with all it holds (nothing when empty).
    static void removeExtracted(const QString& folder);

signals:
    void progress(int unzipped, int total);

public slots:
    void unzipProgress(int unzipped, int total);

protected:
    void run() override;

private:
    std::unique_ptr<Decompress> m_decompress;
    QString m_archivePath;
    QStringList m_extractedFiles;
    QString m_errorText;
    QString m_target;
    // Set last by the thread: the results above are complete and belong to the reader.
    std::atomic<bool> m_done{false};
};
