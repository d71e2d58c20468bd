// A minimal FTP server on 127.0.0.1 for the update tests: anonymous login, PWD/CWD, TYPE, SIZE,
// REST, EPSV/PASV and RETR of files held in memory. It runs on a thread of its own and stops with
// the object. A file can arrive in slow pieces or stall part way.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

namespace lx62::update::testing {

struct FtpFile
{
    QByteArray data;
    qint64 chunkBytes = 0;
    int delayMs = 0;
    // When >= 0: that many bytes are sent, then nothing more (the data connection stays open).
    qint64 stallAfter = -1;
};

class LocalFtpServer
{
public:
    LocalFtpServer();
    ~LocalFtpServer();
    LocalFtpServer(const LocalFtpServer&) = delete;
    LocalFtpServer& operator=(const LocalFtpServer&) = delete;

    quint16 port() const { return m_port; }
    // "ftp://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;

    // path is absolute ("/pkg/File.zip"); its folders exist from then on.
    void addFile(const QString& path, const FtpFile& file);
    // Every command received so far, in order ("USER anonymous", "RETR File.zip", ...).
    QStringList commands() const;

    class Worker;

private:
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace lx62::update::testing
