// One update check against a local list server: the messages for every way it ends, redirections
// and hostile lists, the host check, the dialog, and downloads whose outcome does not depend on
// which one ends last.
#include "mixer/update/ConfirmUpdate.h"
#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/Downloader.h"
#include "mixer/update/HostCheck.h"
#include "mixer/update/MyTableWidget.h"
#include "mixer/update/UpdateItemList.h"
#include "mixer/update/UpdateProgressDialog.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/UpdateUrl.h"

#include "mixer/update/tests/support/LocalHttpServer.h"
#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/UiRecorder.h"
#include "mixer/update/tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lx62::update::testing;

namespace {

const QString kLatest = QStringLiteral("Your software is the latest version.");
const QString kConnection = QStringLiteral("Internet connection error. Check that your computer is correctly "
                                           "connected to the Internet, or try again after a while.");
const QString kUnreadable = QStringLiteral("Failed to read the update list.\nThe list the server sent is too large "
                                           "to be an update list. Try again after a while.");
const QString kNothingToFetch = QStringLiteral("The update list offered nothing this program may fetch.");
const QString kListPath = QStringLiteral("/shared/xml/LX62.xml");
constexpr InstalledVersions kInstalled = {0x01020000, 0x01030000, 0x01040000, 0x01090800, 0x02010100};

QByteArray updater(const QString& key, const QString& file, const QByteArray& flags = {},
                   const QByteArray& name = {})
{
    return "<updater type=\"software\" key=\"" + key.toUtf8() + "\" ver=\"ff000000\" ver1=\"ff000000\"" +
           (name.isEmpty() ? QByteArray() : " name=\"" + name + "\"") + "><file>" + file.toUtf8() +
           "</file>" + flags + "</updater>";
}

QByteArray updateList(const QByteArray& updaters)
{
    return "<?xml version=\"1.0\"?><update><os type=\"linux64\">" + updaters + "</os></update>";
}

class RecordingServices : public UpdateServices
{
public:
    bool isDeviceConnected() override { return connected; }
    bool connected = true;
};

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(downloads.isValid());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                  QStringLiteral("LX Editor"))
            .setValue(QStringLiteral("updateURL62"), http.url(kListPath));
        UpdateSettings::setDownloadFolder(downloads.path());
        UpdateServices::setCurrent(&services);
        check = new ConfirmUpdate(&about);
    }
    void TearDown() override
    {
        delete check;
        UpdateServices::setCurrent(nullptr);
        Downloader::setTransferTimeoutMs(Downloader::kDefaultTimeoutMs);
    }

    // Runs one check to its end; false when finish() did not come (exactly once).
    bool runCheck(int timeoutMs = 20000)
    {
        QSignalSpy finished(check, &ConfirmUpdate::finish);
        check->requestUpdateList(kInstalled);
        const bool ended = QTest::qWaitFor([&] { return finished.count() > 0; }, timeoutMs);
        return ended && queuedCallsRan() && finished.count() == 1 && !check->isRunning();
    }
    // Runs what the GUI thread has queued so far: a call queued now runs after it.
    bool queuedCallsRan()
    {
        bool ran = false;
        QMetaObject::invokeMethod(
            check, [&ran] { ran = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&ran] { return ran; }, 5000);
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ShownBox& box : ui.boxes()) {
            texts << box.text;
        }
        return texts;
    }
    int dialogsShown() const
    {
        int count = 0;
        for (const ShownBox& shown : ui.shown()) {
            count += shown.kind == QLatin1String("ConfirmUpdateDlg") ? 1 : 0;
        }
        return count;
    }

    QWidget about;
    LocalHttpServer http;
    QTemporaryDir downloads;
    RecordingServices services;
    UiRecorder ui;
    ConfirmUpdate* check = nullptr;
};

TEST_F(UpdateCheck, NothingNewerOrNoListMeansTheLatestVersion)
{
    http.setRoute(kListPath, HttpResponse::notFound());
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(boxTexts(), QStringList{kLatest});
    EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(ui.boxes()[0].title, "Panorel LX62");

    ui.clear();
    http.setRoute(kListPath,
                  HttpResponse::ok(updateList(
                      "<updater type=\"software\" key=\"Driver\" ver=\"01090800\"><file>http://h/a.zip</file>"
                      "</updater>")));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(boxTexts(), QStringList{kLatest});
    EXPECT_EQ(dialogsShown(), 0);
}

// Newer items whose every file is at an address this program does not fetch: the person learns
// that the list offered nothing fetchable, not that the software is the latest.
TEST_F(UpdateCheck, AListOfOnlyRefusedAddressesSaysSoAndNotTheLatestVersion)
{
    for (const char* address : {"file:///etc/hostname", "javascript:alert(1)", "gopher://h/a.zip", ""}) {
        SCOPED_TRACE(address);
        ui.clear();
        const QString file = QString::fromLatin1(address);
        http.setRoute(kListPath, HttpResponse::ok(updateList(updater("Tools", file) + updater("Driver", file))));
        ASSERT_TRUE(runCheck());
        EXPECT_EQ(boxTexts(), QStringList{kNothingToFetch});
        EXPECT_EQ(ui.boxes().value(0).icon, QMessageBox::Warning);
        EXPECT_EQ(dialogsShown(), 0);
    }
}

TEST_F(UpdateCheck, AFailedListRequestIsAConnectionError)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
              QStringLiteral("LX Editor"))
        .setValue(QStringLiteral("updateURL62"), QStringLiteral("http://127.0.0.1:1/shared/xml/LX62.xml"));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(boxTexts(), QStringList{kConnection});
    EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Warning);
}

TEST_F(UpdateCheck, RedirectionsAreFollowedAFewHopsOverHttpOnly)
{
    const QString file = http.url(QStringLiteral("/pkg/Tools.zip"));
    http.setRoute(kListPath, HttpResponse::redirect(QStringLiteral("/hop1")));
    http.setRoute(QStringLiteral("/hop1"), HttpResponse::redirect(http.url(QStringLiteral("/hop2")), 301));
    http.setRoute(QStringLiteral("/hop2"), HttpResponse::ok(updateList(updater("Tools", file))));
    ui.setHandler([](QDialog& dialog) { return qobject_cast<ConfirmUpdateDlg*>(&dialog) ? 0 : -1; });
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_TRUE(ui.boxes().isEmpty()) << "a rejected dialog ends the check silently";

    struct Case
    {
        const char* what;
        HttpResponse response;
        int hits;
    };
    const Case cases[] = {
        {"a loop", HttpResponse::redirect(kListPath), UpdateUrl::kMaxRedirects + 1},
        {"a local file", HttpResponse::redirect(QStringLiteral("file:///etc/hostname")), 1},
        {"an ftp list", HttpResponse::redirect(QStringLiteral("ftp://127.0.0.1/LX62.xml")), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        LocalHttpServer fresh;
        fresh.setRoute(kListPath, c.response);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                  QStringLiteral("LX Editor"))
            .setValue(QStringLiteral("updateURL62"), fresh.url(kListPath));
        ASSERT_TRUE(runCheck());
        EXPECT_EQ(boxTexts(), QStringList{kConnection});
        EXPECT_EQ(fresh.hits(kListPath), c.hits);
    }
}

TEST_F(UpdateCheck, HostileListsEndWithTheUsualMessages)
{
    // Huge: the transfer is stopped once past the bound, and the person reads that the list could
    // not be read (the connection is fine).
    QByteArray huge = updateList(updater("Tools", http.url(QStringLiteral("/a.zip"))));
    huge.append(QByteArray(UpdateItemList::kMaxListBytes + 100, ' '));
    for (const qint64 pieces : {qint64(0), qint64(256 * 1024)}) {
        SCOPED_TRACE(pieces == 0 ? "sent at once" : "sent in pieces");
        ui.clear();
        HttpResponse response = HttpResponse::ok(huge);
        response.chunkBytes = pieces;
        http.setRoute(kListPath, response);
        ASSERT_TRUE(runCheck());
        EXPECT_EQ(boxTexts(), QStringList{kUnreadable});
        EXPECT_EQ(ui.boxes().value(0).icon, QMessageBox::Warning);
        EXPECT_EQ(dialogsShown(), 0);
    }

    // Malformed: what came before the error is offered; nothing after it.
    ui.clear();
    const QString file = http.url(QStringLiteral("/pkg/Tools.zip"));
    int rows = -1;
    ui.setHandler([&rows](QDialog& dialog) {
        if (auto* update = qobject_cast<ConfirmUpdateDlg*>(&dialog)) {
            rows = update->tableWidget()->rowCount();
            return 0;
        }
        return -1;
    });
    http.setRoute(kListPath,
                  HttpResponse::ok("<update><os type=\"linux64\">" + updater("Tools", file) +
                                   updater("Driver", file) + "<updater type=\"software\" key=\"T"));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(rows, 2);

    // Markup and script in names reach the table as text only.
    ui.clear();
    QString shownName;
    ui.setHandler([&shownName](QDialog& dialog) {
        if (auto* update = qobject_cast<ConfirmUpdateDlg*>(&dialog)) {
            shownName = update->tableWidget()->item(0, 2)->data(Qt::UserRole).toString();
            return 0;
        }
        return -1;
    });
    http.setRoute(
        kListPath,
        HttpResponse::ok(updateList(
            updater("Tools", file, {}, "&lt;img src=x onerror=alert(1)&gt;&lt;script&gt;x&lt;/script&gt;"))));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(shownName, "<img src=x onerror=alert(1)><script>x</script>");

    // Only junk: nothing newer.
    ui.clear();
    ui.setHandler(nullptr);
    http.setRoute(kListPath, HttpResponse::ok(QByteArray(5000, '\x7f')));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(boxTexts(), QStringList{kLatest});
}

TEST_F(UpdateCheck, CancelWhileFetchingEndsTheCheckAndASecondRequestIsIgnored)
{
    HttpResponse slow = HttpResponse::ok(updateList(updater("Tools", http.url(QStringLiteral("/a.zip")))));
    slow.stallAfter = 10;
    http.setRoute(kListPath, slow);
    QSignalSpy finished(check, &ConfirmUpdate::finish);
    check->requestUpdateList(kInstalled);
    UpdateProgressDialog* progress = check->progressDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return http.hits(kListPath) == 1; }, 5000));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->labelText(), "Checking new software...");
    EXPECT_EQ(progress->windowTitle(), "Panorel LX62");
    EXPECT_EQ(progress->maximum(), 0) << "a busy indicator";

    check->requestUpdateList({1, 1, 1, 1, 1});
    EXPECT_EQ(check->installedVersions(), kInstalled);

    progress->findChild<QPushButton*>()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 2000));
    ASSERT_TRUE(queuedCallsRan());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(ui.shown().isEmpty()) << "no dialog, no box";

    // A check after it fetches the list: the second request, had it been taken, would have come first.
    http.setRoute(kListPath, HttpResponse::notFound());
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(http.hits(kListPath), 2) << "the second request fetched nothing";
}

TEST_F(UpdateCheck, TheHostCheckConnectsToTheFilesOwnPort)
{
    // The first item's host must answer on its own port (an HTTP port here, not 21).
    http.setRoute(kListPath,
                  HttpResponse::ok(updateList(updater("Tools", http.url(QStringLiteral("/a.zip"))))));
    ui.setHandler([](QDialog& dialog) { return qobject_cast<ConfirmUpdateDlg*>(&dialog) ? 0 : -1; });
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(dialogsShown(), 1);

    // A host that resolves but does not answer is not found.
    ui.clear();
    http.setRoute(kListPath,
                  HttpResponse::ok(updateList(updater("Tools", QStringLiteral("http://127.0.0.1:1/a.zip")))));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_EQ(boxTexts(), QStringList{kConnection});
}

TEST_F(UpdateCheck, WithTheDeviceGoneStartEndsTheCheckSilently)
{
    http.setRoute(kListPath,
                  HttpResponse::ok(updateList(updater("Tools", http.url(QStringLiteral("/a.zip"))))));
    http.setRoute(QStringLiteral("/a.zip"), HttpResponse::ok("zip"));
    services.connected = false;
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(http.hits(QStringLiteral("/a.zip")), 0);
}

TEST_F(UpdateCheck, DownloadsWithoutInstallingEndWithDownloadCompleted)
{
    const QString a = http.url(QStringLiteral("/pkg/A.zip"));
    const QString b = http.url(QStringLiteral("/pkg/B.zip"));
    http.setRoute(QStringLiteral("/pkg/A.zip"), HttpResponse::ok("a"));
    http.setRoute(QStringLiteral("/pkg/B.zip"), HttpResponse::ok("b"));
    http.setRoute(kListPath, HttpResponse::ok(updateList(updater("Tools", a) + updater("Driver", b))));
    ui.setHandler([](QDialog& dialog) {
        auto* update = qobject_cast<ConfirmUpdateDlg*>(&dialog);
        if (update == nullptr) {
            return -1;
        }
        for (int row = 0; row < update->tableWidget()->rowCount(); ++row) {
            update->tableWidget()->item(row, ConfirmUpdateDlg::kUpdate)->setCheckState(Qt::Unchecked);
            update->tableWidget()->item(row, ConfirmUpdateDlg::kDownload)->setCheckState(Qt::Checked);
        }
        update->startButton()->click();
        return update->result();
    });
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(boxTexts(), QStringList{"Download completed."});
    EXPECT_TRUE(QFile::exists(downloads.path() + QStringLiteral("/A.zip")));
    EXPECT_TRUE(QFile::exists(downloads.path() + QStringLiteral("/B.zip")));
}

TEST_F(UpdateCheck, TheOutcomeDoesNotDependOnWhichDownloadEndsLast)
{
    Downloader::setTransferTimeoutMs(500);
    QTemporaryDir fixtures;
    const QString zip = fixtures.path() + QStringLiteral("/Docs.zip");
    ASSERT_TRUE(writeZip(zip, {fileEntry("readme.txt", "no installer here")}));
    QFile zipFile(zip);
    ASSERT_TRUE(zipFile.open(QIODevice::ReadOnly));
    http.setRoute(QStringLiteral("/pkg/Docs.zip"), HttpResponse::ok(zipFile.readAll()));
    // The second download stalls and fails late, after the first has long succeeded.
    HttpResponse stall = HttpResponse::ok(QByteArray(10000, 'x'));
    stall.stallAfter = 100;
    http.setRoute(QStringLiteral("/pkg/Late.zip"), stall);

    struct Case
    {
        const char* what;
        QByteArray docsFlags;
        QByteArray lateFlags;
        bool extracted;
    };
    const Case cases[] = {
        {"independent packages", "<flag><packNo>1</packNo></flag>", "<flag><packNo>2</packNo></flag>", true},
        {"packages that go together", "<flag><packNo>1</packNo></flag>", "<flag><packNo>1</packNo></flag>",
         false},
        {"a group whose first failed", "<flag><group><no>3</no><order>2</order></group></flag>",
         "<flag><group><no>3</no><order>1</order></group></flag>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        QDir(downloads.path()).removeRecursively();
        QDir().mkpath(downloads.path());
        http.setRoute(kListPath,
                      HttpResponse::ok(updateList(
                          updater("Tools", http.url(QStringLiteral("/pkg/Docs.zip")), c.docsFlags) +
                          updater("Driver", http.url(QStringLiteral("/pkg/Late.zip")), c.lateFlags))));
        // Both rows are downloaded and updated, even where a group rule would hold one back.
        ui.setHandler([](QDialog& dialog) {
            auto* update = qobject_cast<ConfirmUpdateDlg*>(&dialog);
            if (update == nullptr) {
                return -1;
            }
            for (int row = 0; row < update->tableWidget()->rowCount(); ++row) {
                QTableWidgetItem* box = update->tableWidget()->item(row, ConfirmUpdateDlg::kUpdate);
                box->setFlags(box->flags() | Qt::ItemIsEnabled);
                box->setCheckState(Qt::Checked);
            }
            update->startButton()->click();
            return update->result();
        });
        ASSERT_TRUE(runCheck());
        EXPECT_EQ(QDir(downloads.path() + QStringLiteral("/Docs")).exists(), c.extracted);
        EXPECT_EQ(QFile::exists(downloads.path() + QStringLiteral("/readme.txt")), false);
        EXPECT_FALSE(boxTexts().contains(QStringLiteral("Download completed."))) << "a download failed";
        EXPECT_TRUE(
            boxTexts().contains(QStringLiteral("Network error.\nCheck that your computer is correctly "
                                               "connected to the Internet, or try again after a while.")));
    }
}

} // namespace
