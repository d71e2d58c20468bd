// Anonymous FTP for the downloads, over libcurl (Qt 6 has no FTP). Each command runs on a worker
// thread of its own and reports back on the thread that owns the client (the GUI thread) through
// queued calls: commandFinished once per command, dataTransferProgress while a file arrives.
// The public functions are for the owning thread only; the worker touches only its own command.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <thread>

class QFile;

class FtpClient : public QObject
{
    Q_OBJECT

public:
    enum Command
    {
        None = 0,
        // Logs in anonymously, changes to the file's folder and asks for the file's size.
        Login = 1,
        // Retrieves the file in binary mode into an open file.
        Get = 2,
    };

    explicit FtpClient(QObject* parent = nullptr);
    // Aborts a running command and waits for its worker.
    ~FtpClient() override;

    void login(const QUrl& url);
    // The file belongs to the worker until commandFinished(Get, ...) arrives.
    void get(const QUrl& url, QFile* file);
    // Stops the running command; it still reports commandFinished (with an error).
    void abort();
    // abort(), then returns once the worker has let go of the file it was given (promptly: the
    // worker is woken, not waited for).
    void abortAndWait();

    Command currentCommand() const { return m_command; }
    // The size the server gave for the file at login, -1 when unknown.
    qint64 listedSize() const { return m_size; }
    QString errorString() const { return m_error; }
    bool hostNotFound() const { return m_hostNotFound; }
    // The last command failed because the file it was given took no more bytes (a full disk).
    bool fileWriteFailed() const { return m_fileWriteFailed; }

signals:
    void commandFinished(int command, bool error);
    void dataTransferProgress(qint64 done, qint64 total);

private:
    struct Job;
    struct Control;
    void start(Command command, const QUrl& url, QFile* file);
    void join();
    void done(Command command, int code, const QString& error, qint64 size, bool fileWriteFailed);

    Command m_command = None;
    std::shared_ptr<Control> m_control;
    std::thread m_worker;
    qint64 m_size = -1;
    QString m_error;
    bool m_hostNotFound = false;
    bool m_fileWriteFailed = false;
};
