#include "mixer/update/FtpClient.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// What the owner and the worker share: the abort request and the transfer to wake for it.
struct FtpClient::Control
{
    std::mutex lock;
    std::atomic<bool> abort{false};
    CURLM* multi = nullptr; // set while the worker waits on it

    void requestAbort()
    {
        std::lock_guard<std::mutex> guard(lock);
        abort.store(true);
        if (multi != nullptr) {
            curl_multi_wakeup(multi);
        }
    }
};

struct FtpClient::Job
{
    FtpClient* client;
    QFile* file;
    std::shared_ptr<Control> control;
    bool writeFailed = false;
    curl_off_t lastDone = -1;

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* job = static_cast<Job*>(self);
        if (job->control->abort.load()) {
            return 0;
        }
        const qint64 bytes = static_cast<qint64>(size * count);
        // At login libcurl passes what it learnt as text; only a retrieval writes.
        if (job->file == nullptr) {
            return size * count;
        }
        if (job->file->write(data, bytes) != bytes) {
            job->writeFailed = true;
            return 0;
        }
        return size * count;
    }

    static int progress(void* self, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
    {
        auto* job = static_cast<Job*>(self);
        if (job->control->abort.load()) {
            return 1;
        }
        if (job->file != nullptr && done != job->lastDone) {
            job->lastDone = done;
            // Queued to the owner, which waits for this thread before it goes.
            QMetaObject::invokeMethod(
                job->client,
                [client = job->client, done, total] { emit client->dataTransferProgress(done, total); },
                Qt::QueuedConnection);
        }
        return 0;
    }
};

FtpClient::FtpClient(QObject* parent) : QObject(parent)
{
    initialiseCurl();
}

FtpClient::~FtpClient()
{
    abort();
    join();
}

void FtpClient::login(const QUrl& url)
{
    start(Login, url, nullptr);
}

void FtpClient::get(const QUrl& url, QFile* file)
{
    start(Get, url, file);
}

void FtpClient::abort()
{
    if (m_control) {
        m_control->requestAbort();
    }
}

void FtpClient::abortAndWait()
{
    abort();
    join();
}

void FtpClient::join()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void FtpClient::start(Command command, const QUrl& url, QFile* file)
{
    abort();
    join();
    m_command = command;
    m_error.clear();
    m_hostNotFound = false;
    m_fileWriteFailed = false;
    if (command == Login) {
        m_size = -1;
    }
    m_control = std::make_shared<Control>();
    // A user and password in the address (it comes from the update list) are not used: the login
    // is anonymous whatever the list says.
    QUrl anonymous = url;
    anonymous.setUserInfo(QString());
    const QByteArray address = anonymous.toEncoded();
    m_worker = std::thread([this, command, address, file, control = m_control] {
        Job job{this, file, control};
        char errorBuffer[CURL_ERROR_SIZE] = {};
        curl_off_t size = -1;
        CURLcode code = CURLE_FAILED_INIT;
        CURL* curl = curl_easy_init();
        CURLM* multi = curl_multi_init();
        if (curl != nullptr && multi != nullptr) {
            curl_easy_setopt(curl, CURLOPT_URL, address.constData());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Job::progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Job::write);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
            curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
            if (command == Login) {
                curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
            }
            curl_multi_add_handle(multi, curl);
            {
                std::lock_guard<std::mutex> guard(control->lock);
                control->multi = multi;
            }
            // The transfer runs until it ends or the owner wakes it to stop.
            int running = 1;
            while (running != 0 && !control->abort.load()) {
                if (curl_multi_perform(multi, &running) != CURLM_OK) {
                    break;
                }
                if (running != 0) {
                    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
                }
            }
            int pending = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
                if (message->msg == CURLMSG_DONE) {
                    code = message->data.result;
                }
            }
            if (control->abort.load()) {
                code = CURLE_ABORTED_BY_CALLBACK;
            }
            {
                std::lock_guard<std::mutex> guard(control->lock);
                control->multi = nullptr;
            }
            curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
            curl_multi_remove_handle(multi, curl);
        }
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
        QString error;
        if (code != CURLE_OK) {
            error = QString::fromLocal8Bit(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
        }
        if (job.writeFailed) {
            code = CURLE_WRITE_ERROR;
        }
        const bool fileWriteFailed = job.writeFailed;
        QMetaObject::invokeMethod(
            this,
            [this, command, code, error, size, fileWriteFailed] {
                done(command, code, error, size, fileWriteFailed);
            },
            Qt::QueuedConnection);
    });
}

void FtpClient::done(Command command, int code, const QString& error, qint64 size, bool fileWriteFailed)
{
    join();
    if (command != m_command) {
        return;
    }
    m_command = None;
    m_error = error;
    m_hostNotFound = code == CURLE_COULDNT_RESOLVE_HOST;
    m_fileWriteFailed = fileWriteFailed;
    if (command == Login && code == CURLE_OK) {
        m_size = size;
    }
    emit commandFinished(command, code != CURLE_OK);
}
