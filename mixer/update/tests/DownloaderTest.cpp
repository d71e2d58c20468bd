// Downloads against local HTTP and FTP servers: progress in the shared dialog, streaming into a
// partial file that becomes the real one only when complete, time-outs, cancelling all at once,
// redirections, the existing-file question and the release notes.
#include "mixer/update/Downloader.h"
#include "mixer/update/DownloadPrg.h"
#include "mixer/update/ShowPDF.h"
#include "mixer/update/UpdateProgressDialog.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateUrl.h"

#include "mixer/update/tests/support/LocalFtpServer.h"
#include "mixer/update/tests/support/LocalHttpServer.h"
#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/UiRecorder.h"
#include "platform/file/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sys/stat.h>

using lx62::file::testing::FileSizeLimit;
using namespace lx62::update::testing;

namespace {

const QString kNetworkError = QStringLiteral("Network error.\nCheck that your computer is correctly "
                                             "connected to the Internet, or try again after a while.");

QByteArray pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    return data;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RecordingServices : public UpdateServices
{
public:
    bool openDocument(QWidget*, const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

class Downloads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        UpdateServices::setCurrent(&services);
    }
    void TearDown() override
    {
        UpdateServices::setCurrent(nullptr);
        Downloader::setTransferTimeoutMs(Downloader::kDefaultTimeoutMs);
    }

    // Runs a download to its end; the result and the action, which lives until the test deletes it.
    struct Result
    {
        bool finished = false;
        bool ok = false;
    };
    Result run(DownloadPrg& download, int timeoutMs = 20000)
    {
        Result result;
        QObject::connect(&download, &UpdateAction::finished, [&result](bool ok) {
            result.finished = true;
            result.ok = ok;
        });
        download.run();
        (void)QTest::qWaitFor([&result] { return result.finished; }, timeoutMs);
        return result;
    }

    QStringList filesInFolder() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    std::unique_ptr<DownloadPrg> download(const QString& url)
    {
        return std::make_unique<DownloadPrg>(&parent, url, folder.path(), true, nullptr,
                                             QStringLiteral("Pkg"));
    }

    QWidget parent;
    QTemporaryDir folder;
    LocalHttpServer http;
    LocalFtpServer ftp;
    UiRecorder ui;
    RecordingServices services;
};

TEST_F(Downloads, HttpAndFtpFilesArriveWholeWithProgressAndNoLeftovers)
{
    const QByteArray body = pattern(300 * 1024);
    HttpResponse slow = HttpResponse::ok(body);
    slow.chunkBytes = 32 * 1024;
    slow.delayMs = 5;
    http.setRoute(QStringLiteral("/pkg/LX62Tools.zip"), slow);
    ftp.addFile(QStringLiteral("/pkg/LX62Firm.zip"), FtpFile{body, 32 * 1024, 5});

    for (const QString& url :
         {http.url(QStringLiteral("/pkg/LX62Tools.zip")), ftp.url(QStringLiteral("/pkg/LX62Firm.zip"))}) {
        SCOPED_TRACE(url.toStdString());
        auto action = download(url);
        qint64 seenMaximum = 0;
        qint64 seenValue = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (UpdateProgressDialog* dialog = Downloader::sharedProgressDialog()) {
                seenMaximum = std::max(seenMaximum, dialog->progressMaximum());
                seenValue = std::max(seenValue, dialog->progressValue());
                EXPECT_EQ(dialog->windowTitle(), "Panorel LX62");
                EXPECT_EQ(dialog->labelText(), "Downloading...");
            }
        });
        watch.start(1);
        const Result result = run(*action);
        watch.stop();
        ASSERT_TRUE(result.ok);
        const QString expected = folder.path() + QLatin1Char('/') + QUrl(url).fileName();
        EXPECT_EQ(action->downloadedFile(), expected);
        EXPECT_EQ(readFile(expected), body);
        EXPECT_EQ(seenMaximum, 1 + body.size()) << "the dialog's maximum is 1 plus the size";
        EXPECT_GT(seenValue, 0);
        EXPECT_EQ(filesInFolder(), QStringList{QUrl(url).fileName()}) << "no partial file stays behind";
        EXPECT_TRUE(ui.boxes().isEmpty());
        action.reset();
        EXPECT_EQ(Downloader::sharedProgressDialog(), nullptr) << "the dialog goes with its last user";
        QFile::remove(expected);
    }
    EXPECT_TRUE(ftp.commands().contains("CWD pkg"));
    EXPECT_TRUE(ftp.commands().contains("RETR LX62Firm.zip"));
}

// The update list's address may name a user and a password: the login is anonymous all the same.
TEST_F(Downloads, FtpLogsInAnonymouslyWhateverTheAddressCarries)
{
    const QByteArray body = pattern(4096);
    ftp.addFile(QStringLiteral("/pkg/LX62Firm.zip"), FtpFile{body});
    QUrl url(ftp.url(QStringLiteral("/pkg/LX62Firm.zip")));
    url.setUserName(QStringLiteral("maker"));
    url.setPassword(QStringLiteral("s3cret"));
    auto action = download(url.toString());
    ASSERT_TRUE(run(*action).ok);
    EXPECT_EQ(readFile(action->downloadedFile()), body);
    const QStringList commands = ftp.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("USER anonymous"))) << commands.join(u'|').toStdString();
    for (const QString& command : commands) {
        EXPECT_FALSE(command.contains(QStringLiteral("maker"))) << command.toStdString();
        EXPECT_FALSE(command.contains(QStringLiteral("s3cret"))) << command.toStdString();
    }
}

TEST_F(Downloads, TwoDownloadsShareOneDialogAndCancelTogether)
{
    const QByteArray first = pattern(400 * 1024);
    const QByteArray second = pattern(500 * 1024);
    HttpResponse slow = HttpResponse::ok(first);
    slow.chunkBytes = 4096;
    slow.delayMs = 20;
    http.setRoute(QStringLiteral("/a.zip"), slow);
    ftp.addFile(QStringLiteral("/b.zip"), FtpFile{second, 4096, 20});

    auto a = download(http.url(QStringLiteral("/a.zip")));
    auto b = download(ftp.url(QStringLiteral("/b.zip")));
    Result ra;
    Result rb;
    QObject::connect(a.get(), &UpdateAction::finished, [&ra](bool ok) { ra = {true, ok}; });
    QObject::connect(b.get(), &UpdateAction::finished, [&rb](bool ok) { rb = {true, ok}; });
    a->run();
    b->run();
    UpdateProgressDialog* dialog = Downloader::sharedProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->progressMaximum() == 1 + first.size() + second.size(); }, 10000))
        << "one dialog counting both sizes, got " << dialog->progressMaximum();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->progressValue() > 8192; }, 10000));
    EXPECT_FALSE(ra.finished || rb.finished);

    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ra.finished && rb.finished; }, 5000));
    EXPECT_FALSE(ra.ok);
    EXPECT_FALSE(rb.ok);
    EXPECT_TRUE(ui.boxes().isEmpty()) << "a cancel shows nothing";
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
    a.reset();
    EXPECT_NE(Downloader::sharedProgressDialog(), nullptr);
    b.reset();
    EXPECT_EQ(Downloader::sharedProgressDialog(), nullptr);
}

TEST_F(Downloads, AServerThatStopsSendingTimesOutWithTheNetworkWarning)
{
    Downloader::setTransferTimeoutMs(400);
    HttpResponse stalled = HttpResponse::ok(pattern(100000));
    stalled.stallAfter = 5000;
    http.setRoute(QStringLiteral("/stall.zip"), stalled);
    ftp.addFile(QStringLiteral("/stall.zip"), FtpFile{pattern(100000), 0, 0, 5000});

    for (const QString& url : {http.url(QStringLiteral("/stall.zip")), ftp.url(QStringLiteral("/stall.zip")),
                               // Without a path nothing is fetched; only the time-out ends it.
                               ftp.url(QString())}) {
        SCOPED_TRACE(url.toStdString());
        ui.clear();
        auto action = download(url);
        QElapsedTimer clock;
        clock.start();
        const Result result = run(*action, 10000);
        ASSERT_TRUE(result.finished);
        EXPECT_FALSE(result.ok);
        EXPECT_GE(clock.elapsed(), 350);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, kNetworkError);
        EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(ui.boxes()[0].title, "Panorel LX62");
        EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
    }
}

TEST_F(Downloads, FailuresAreReportedAndLeaveNoFile)
{
    http.setRoute(QStringLiteral("/missing.zip"), HttpResponse::notFound());
    struct Case
    {
        QString url;
        QString message; // empty: any text
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {http.url(QStringLiteral("/missing.zip")), kNetworkError, QMessageBox::Warning},
        {QStringLiteral("http://127.0.0.1:1/refused.zip"), kNetworkError, QMessageBox::Warning},
        {QStringLiteral("file:///etc/hostname"), kNetworkError, QMessageBox::Warning},
        {ftp.url(QStringLiteral("/pkg/none.zip")), QString(), QMessageBox::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        ui.clear();
        auto action = download(c.url);
        const Result result = run(*action);
        ASSERT_TRUE(result.finished);
        EXPECT_FALSE(result.ok);
        ASSERT_EQ(ui.boxes().size(), 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.boxes()[0].text, c.message);
        } else {
            EXPECT_FALSE(ui.boxes()[0].text.isEmpty());
        }
        EXPECT_EQ(ui.boxes()[0].icon, c.icon);
        EXPECT_EQ(ui.boxes()[0].format, Qt::PlainText) << "server texts never show as markup";
        EXPECT_TRUE(filesInFolder().isEmpty());
    }

    // A folder that cannot take the file: the file's own error, critical.
    ui.clear();
    http.setRoute(QStringLiteral("/ok.zip"), HttpResponse::ok("x"));
    DownloadPrg nowhere(&parent, http.url(QStringLiteral("/ok.zip")),
                        folder.path() + QStringLiteral("/no/such"), true, nullptr, QString());
    EXPECT_FALSE(run(nowhere).ok);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Critical);

    // An empty address ends at once, without a box.
    ui.clear();
    auto empty = download(QString());
    const Result result = run(*empty, 1000);
    EXPECT_TRUE(result.finished);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(Downloads, RedirectionsAreFollowedAFewTimesAndOnlyToNetworkSchemes)
{
    const QByteArray body = pattern(5000);
    http.setRoute(QStringLiteral("/r1"), HttpResponse::redirect(QStringLiteral("/r2")));
    http.setRoute(QStringLiteral("/r2"),
                  HttpResponse::redirect(http.url(QStringLiteral("/final/Pkg.zip")), 301));
    http.setRoute(QStringLiteral("/final/Pkg.zip"), HttpResponse::ok(body));
    http.setRoute(QStringLiteral("/loop"), HttpResponse::redirect(QStringLiteral("/loop")));
    http.setRoute(QStringLiteral("/local"), HttpResponse::redirect(QStringLiteral("file:///etc/hostname")));
    http.setRoute(QStringLiteral("/toftp"), HttpResponse::redirect(ftp.url(QStringLiteral("/viaftp.zip"))));
    ftp.addFile(QStringLiteral("/viaftp.zip"), FtpFile{body});

    auto followed = download(http.url(QStringLiteral("/r1")));
    ASSERT_TRUE(run(*followed).ok);
    EXPECT_EQ(followed->downloadedFile(), folder.path() + QStringLiteral("/Pkg.zip"))
        << "named after the last address";
    EXPECT_EQ(readFile(followed->downloadedFile()), body);

    auto viaFtp = download(http.url(QStringLiteral("/toftp")));
    ASSERT_TRUE(run(*viaFtp).ok);
    EXPECT_EQ(readFile(viaFtp->downloadedFile()), body);
    EXPECT_TRUE(ui.boxes().isEmpty());

    for (const QString& path : {QStringLiteral("/loop"), QStringLiteral("/local")}) {
        ui.clear();
        auto refused = download(http.url(path));
        const Result result = run(*refused);
        ASSERT_TRUE(result.finished);
        EXPECT_FALSE(result.ok);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, kNetworkError);
    }
    EXPECT_EQ(http.hits(QStringLiteral("/loop")), UpdateUrl::kMaxRedirects + 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(Downloads, AnExistingFileIsReplacedSavedElsewhereOrKept)
{
    const QByteArray fresh = pattern(2000);
    http.setRoute(QStringLiteral("/Tools.zip"), HttpResponse::ok(fresh));
    const QString existing = folder.path() + QStringLiteral("/Tools.zip");
    auto writeOld = [&] {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("old");
    };

    // Cancel: nothing is written, the old file stays.
    writeOld();
    ui.setHandler([](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        return box != nullptr && UiRecorder::click(*box, QStringLiteral("Cancel")) ? box->result() : -1;
    });
    auto canceled = download(http.url(QStringLiteral("/Tools.zip")));
    EXPECT_FALSE(run(*canceled).ok);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Tools.zip already exists.\nDo you want to overwrite it?");
    QStringList buttons = ui.boxes()[0].buttons;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "No", "Yes"}));
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(filesInFolder(), QStringList{"Tools.zip"});

    // Yes: replaced once complete.
    ui.clear();
    ui.setHandler(nullptr);
    auto replaced = download(http.url(QStringLiteral("/Tools.zip")));
    ASSERT_TRUE(run(*replaced).ok);
    EXPECT_EQ(readFile(existing), fresh);

    // No: the save dialog; a name typed without the suffix gets it.
    writeOld();
    ui.clear();
    QString startedAt;
    ui.setHandler([&](QDialog& dialog) -> int {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            UiRecorder::click(*box, QStringLiteral("No"));
            return box->result();
        }
        auto* save = qobject_cast<QFileDialog*>(&dialog);
        if (save == nullptr) {
            return -1;
        }
        startedAt = save->selectedFiles().value(0);
        save->selectFile(folder.path() + QStringLiteral("/Other"));
        return QDialog::Accepted;
    });
    auto elsewhere = download(http.url(QStringLiteral("/Tools.zip")));
    ASSERT_TRUE(run(*elsewhere).ok);
    EXPECT_EQ(startedAt, existing);
    EXPECT_EQ(elsewhere->downloadedFile(), folder.path() + QStringLiteral("/Other.zip"));
    EXPECT_EQ(readFile(folder.path() + QStringLiteral("/Other.zip")), fresh);
    EXPECT_EQ(readFile(existing), "old");
}

// A download the disk cannot take, over HTTP and FTP: while it arrives, or when it is copied to a
// file saved on another file system. The earlier file stays whole, the person reads which file could
// not be written, and no partial file is left.
TEST_F(Downloads, ADownloadTheDiskCannotTakeKeepsTheEarlierFileAndSaysSo)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/lx62-download-XXXXXX"));
    struct stat here{}, there{};
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(folder.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system beside " << folder.path().toStdString();
    }
    // Smaller than a file's buffer, so that the disk is found full only when the buffer is flushed.
    const QByteArray fresh = pattern(12 * 1024);
    http.setRoute(QStringLiteral("/Tools.zip"), HttpResponse::ok(fresh));
    ftp.addFile(QStringLiteral("/Tools.zip"), FtpFile{fresh});
    const QString existing = folder.path() + QStringLiteral("/Tools.zip");
    const QString savedElsewhere = elsewhere.path() + QStringLiteral("/Tools.zip");

    // HTTP asks where to save once the file has arrived, FTP before it starts.
    struct Case
    {
        const char* what;
        QString url;
        bool fullWhileArriving; // else full once the save dialog has been answered
        QString message;
    };
    const QString notWrittenThere = QStringLiteral("Failed to write file (%1).").arg(savedElsewhere);
    const Case cases[] = {
        {"http, full while it arrives", http.url(QStringLiteral("/Tools.zip")), true,
         QStringLiteral("Failed to write file (%1).").arg(existing)},
        {"ftp, full while it arrives", ftp.url(QStringLiteral("/Tools.zip")), true, notWrittenThere},
        {"http, full when copied to the other file system", http.url(QStringLiteral("/Tools.zip")), false,
         notWrittenThere},
        {"ftp, full while it arrives on the other file system", ftp.url(QStringLiteral("/Tools.zip")), false,
         notWrittenThere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& path : {existing, savedElsewhere}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("old");
        }
        ui.clear();
        std::optional<FileSizeLimit> limit;
        if (c.fullWhileArriving) {
            limit.emplace(4 * 1024);
        }
        // No to the overwrite, then the save dialog: the same name on the other file system, where
        // the disk is full by then.
        ui.setHandler([&](QDialog& dialog) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                return UiRecorder::click(*box, QStringLiteral("No")) ? box->result() : -1;
            }
            auto* save = qobject_cast<QFileDialog*>(&dialog);
            if (save == nullptr) {
                return -1;
            }
            save->selectFile(savedElsewhere);
            limit.emplace(4 * 1024);
            return QDialog::Accepted;
        });
        auto action = download(c.url);
        const Result result = run(*action);
        limit.reset();
        ASSERT_TRUE(result.finished);
        EXPECT_FALSE(result.ok);
        const QList<ShownBox> boxes = ui.boxes();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.back().icon, QMessageBox::Critical);
        // Which file, why, and that the download was not saved.
        EXPECT_TRUE(boxes.back().text.startsWith(c.message + QLatin1Char('\n'))) << boxes.back().text.toStdString();
        EXPECT_TRUE(boxes.back().text.endsWith(QStringLiteral("\nThe download was not saved.")))
            << boxes.back().text.toStdString();
        EXPECT_GT(boxes.back().text.count(QLatin1Char('\n')), 1) << "no reason: " << boxes.back().text.toStdString();
        EXPECT_EQ(readFile(existing), "old");
        EXPECT_EQ(readFile(savedElsewhere), "old");
        EXPECT_EQ(filesInFolder(), QStringList{"Tools.zip"});
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tools.zip"});
    }
}

TEST_F(Downloads, ReleaseNotesGetNumberedNamesAndOnlyPdfFilesOpen)
{
    http.setRoute(QStringLiteral("/notes/LX62.pdf"), HttpResponse::ok("%PDF-1.4 notes"));
    http.setRoute(QStringLiteral("/notes/LX62.txt"), HttpResponse::ok("text"));
    const QString temp = QDir::tempPath();
    QFile::remove(temp + QStringLiteral("/LX62.pdf"));
    QFile::remove(temp + QStringLiteral("/LX62.txt"));
    QStringList expected;
    for (const char* name : {"LX62.pdf", "LX621.pdf", "LX622.pdf"}) {
        ShowPDF notes(&parent, http.url(QStringLiteral("/notes/LX62.pdf")));
        ASSERT_TRUE(run(notes).ok);
        expected << temp + QLatin1Char('/') + QLatin1String(name);
        EXPECT_EQ(notes.downloadedFile(), expected.last());
    }
    EXPECT_EQ(services.opened, expected);
    EXPECT_TRUE(ui.boxes().isEmpty()) << "no question for release notes";

    ShowPDF text(&parent, http.url(QStringLiteral("/notes/LX62.txt")));
    EXPECT_FALSE(run(text).ok) << "downloaded, but not opened";
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("/LX62.txt")));
    EXPECT_EQ(services.opened.size(), 3);
}

TEST(UpdateProgress, TotalsAboveTwoGibibytesStayInProportion)
{
    UpdateProgressDialog dialog(QStringLiteral("Downloading..."), QStringLiteral("Cancel"), nullptr);
    dialog.setProgressMaximum(1);
    dialog.addToMaximum(qint64(3) << 30);
    dialog.addToMaximum(qint64(3) << 30);
    dialog.addToValue(qint64(3) << 30);
    EXPECT_EQ(dialog.progressMaximum(), 1 + (qint64(6) << 30));
    EXPECT_EQ(dialog.progressValue(), qint64(3) << 30);
    EXPECT_GT(dialog.maximum(), 0);
    EXPECT_NEAR(double(dialog.value()) / dialog.maximum(), 0.5, 0.001);
    EXPECT_FALSE(dialog.isVisible()) << "shown only when asked";
}

} // namespace
