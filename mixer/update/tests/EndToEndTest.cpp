// The whole update from the about view's entry point (ConfirmUpdate::requestUpdateList) against
// local servers offering newer signed packages: list, host check, dialog, downloads over HTTP and
// FTP, extraction, signature check and the start of the installer and the firmware updater.
#include "mixer/update/ConfirmUpdate.h"
#include "mixer/update/SignatureCheck.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"

#include "mixer/update/tests/support/ChildProcesses.h"
#include "mixer/update/tests/support/LocalFtpServer.h"
#include "mixer/update/tests/support/LocalHttpServer.h"
#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/TestSigning.h"
#include "mixer/update/tests/support/UiRecorder.h"
#include "mixer/update/tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lx62::update::testing;

namespace {

class RecordingServices : public UpdateServices
{
public:
    void closeApplication() override { ++closes; }
    int closes = 0;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList recordedArguments(const QString& record)
{
    QStringList lines = QString::fromUtf8(readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.last() == QLatin1String("end")) {
        lines.removeLast();
    }
    return lines;
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        downloads = work.path() + QStringLiteral("/My Downloads");
        ASSERT_TRUE(QDir().mkpath(downloads));
        keys = TestKeys::generate();
        keys.install();
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                  QStringLiteral("LX Editor"))
            .setValue(QStringLiteral("updateURL62"), http.url(QStringLiteral("/shared/xml/LX62.xml")));
        UpdateSettings::setDownloadFolder(downloads);
        UpdateServices::setCurrent(&services);
    }
    void TearDown() override { UpdateServices::setCurrent(nullptr); }

    // A package whose installer records how it was started; signed with the test key unless told.
    QByteArray package(const QByteArray& installerName, const QString& record, int exitCode,
                       bool tamper = false)
    {
        const QString script = work.path() + QStringLiteral("/script");
        EXPECT_TRUE(writeRecordingScript(script, record, exitCode));
        QByteArray program = readFile(script);
        const QByteArray signature = SignatureCheck::sign(program, keys.secretKey);
        if (tamper) {
            program.append("# changed after signing\n");
        }
        const QString zip = work.path() + QStringLiteral("/package.zip");
        QFile::remove(zip);
        EXPECT_TRUE(
            writeZip(zip, {fileEntry("ReadMe.txt", "Install guide"), fileEntry(installerName, program),
                           fileEntry(installerName + ".sig", signature)}));
        return readFile(zip);
    }

    void offer(const QByteArray& tools, const QByteArray& firmware)
    {
        http.setRoute(QStringLiteral("/pkg/LX62Tools.zip"), HttpResponse::ok(tools));
        ftp.addFile(QStringLiteral("/firmware/LX62Firm.zip"), FtpFile{firmware});
        http.setRoute(
            QStringLiteral("/shared/xml/LX62.xml"),
            HttpResponse::ok("<?xml version=\"1.0\"?><update><os type=\"linux64\">"
                             "<updater type=\"software\" key=\"Tools\" ver=\"02020000\" ver1=\"01090800\" "
                             "ver2=\"02020000\" name=\"LX62 Tools\"><file>" +
                             http.url(QStringLiteral("/pkg/LX62Tools.zip")).toUtf8() +
                             "</file></updater>"
                             "<updater type=\"firmware\" key=\"Main\" ver=\"01050000\"><file>" +
                             ftp.url(QStringLiteral("/firmware/LX62Firm.zip")).toUtf8() +
                             "</file></updater></os></update>"));
    }

    bool runUpdate(ConfirmUpdate& check)
    {
        QSignalSpy finished(&check, &ConfirmUpdate::finish);
        const QSet<pid_t> before = childProcesses();
        check.requestUpdateList({0x01020000, 0x01030000, 0x01040000, 0x01090800, 0x02010100});
        const bool ended = QTest::qWaitFor([&] { return finished.count() > 0; }, 60000);
        // The programs it started have ended and their ends have been handled: each has written
        // its record, and a second finish would have come.
        const bool quiet = waitForNewChildrenToEnd(before);
        return ended && quiet && finished.count() == 1;
    }

    QWidget about;
    QTemporaryDir work;
    QString downloads;
    LocalHttpServer http;
    LocalFtpServer ftp;
    TestKeys keys;
    RecordingServices services;
    UiRecorder ui;
};

TEST_F(EndToEnd, ANewerSignedPackageIsDownloadedExtractedVerifiedAndStarted)
{
    const QString toolsRecord = work.path() + QStringLiteral("/tools-started.txt");
    const QString firmRecord = work.path() + QStringLiteral("/firmware-started.txt");
    offer(package("LX62 Tools/setup.run", toolsRecord, 0), package("FirmUpdater.run", firmRecord, 1));

    ConfirmUpdate check(&about);
    ASSERT_TRUE(runUpdate(check));

    ASSERT_TRUE(waitForRecord(toolsRecord));
    ASSERT_TRUE(waitForRecord(firmRecord));
    EXPECT_EQ(recordedArguments(toolsRecord),
              QStringList{downloads + QStringLiteral("/LX62Tools/LX62 Tools/setup.run")});
    EXPECT_EQ(recordedArguments(firmRecord),
              (QStringList{downloads + QStringLiteral("/LX62Firm/FirmUpdater.run"), QStringLiteral("-r")}));
    EXPECT_EQ(services.closes, 1) << "the installer's start closes the application";
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/LX62Tools.zip")));
    EXPECT_EQ(readFile(downloads + QStringLiteral("/LX62Firm/ReadMe.txt")), "Install guide");
    EXPECT_TRUE(ftp.commands().contains(QStringLiteral("RETR LX62Firm.zip")));

    QStringList kinds;
    for (const ShownBox& shown : ui.shown()) {
        kinds << shown.kind;
        EXPECT_NE(shown.icon, QMessageBox::Critical) << shown.text.toStdString();
        EXPECT_NE(shown.icon, QMessageBox::Warning) << shown.text.toStdString();
    }
    EXPECT_EQ(kinds, (QStringList{"ConfirmUpdateDlg", "QMessageBox", "QMessageBox"}))
        << "the dialog and the two confirmations";
}

TEST_F(EndToEnd, ATamperedPackageIsNotStartedAndTheUserIsTold)
{
    const QString toolsRecord = work.path() + QStringLiteral("/tools-started.txt");
    const QString firmRecord = work.path() + QStringLiteral("/firmware-started.txt");
    offer(package("setup.run", toolsRecord, 0, true), package("FirmUpdater.run", firmRecord, 1, true));

    ConfirmUpdate check(&about);
    ASSERT_TRUE(runUpdate(check));
    EXPECT_FALSE(QFile::exists(toolsRecord));
    EXPECT_FALSE(QFile::exists(firmRecord));
    EXPECT_EQ(services.closes, 0);
    int refusals = 0;
    QString refused;
    for (const ShownBox& box : ui.boxes()) {
        if (box.icon == QMessageBox::Critical && box.text.contains(QStringLiteral("could not be verified"))) {
            ++refusals;
            refused = box.text;
        }
    }
    EXPECT_EQ(refusals, 1) << "the first refusal ends the chain";
    // What was refused is gone from the download folder; the downloads themselves stay.
    const bool toolsRefused = refused.contains(QStringLiteral("setup.run"));
    EXPECT_NE(QDir(downloads + QStringLiteral("/LX62Tools")).exists(), toolsRefused);
    EXPECT_NE(QDir(downloads + QStringLiteral("/LX62Firm")).exists(), !toolsRefused);
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/LX62Tools.zip")));
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/LX62Firm.zip")));
}

// A package that holds no installer this build starts: after Start the person reads what was
// downloaded, where it is (and where it was extracted to), and that nothing was started.
TEST_F(EndToEnd, APackageWithoutAnInstallerToStartSaysWhatCameWhereAndThatNothingStarted)
{
    const QByteArray readMe = "Install guide";
    const auto zip = [this](const QList<ZipEntry>& entries) {
        const QString path = work.path() + QStringLiteral("/made.zip");
        QFile::remove(path);
        EXPECT_TRUE(writeZip(path, entries));
        return readFile(path);
    };
    const struct
    {
        const char* what;
        QString file;
        QByteArray bytes;
        QString extractedTo; // empty: not extracted
    } cases[] = {
        {"a Windows installer in the archive", QStringLiteral("LX62Tools.zip"),
         zip({fileEntry("ReadMe.txt", readMe), fileEntry("setup.exe", "MZ")}), QStringLiteral("LX62Tools")},
        {"only documents in the archive", QStringLiteral("LX62Tools.zip"), zip({fileEntry("ReadMe.txt", readMe)}),
         QStringLiteral("LX62Tools")},
        {"a file that is no archive", QStringLiteral("LX62Tools.exe"), QByteArray("MZ\x90\x00", 4), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        const QString folder = work.path() + QStringLiteral("/Downloads ") + QString::fromLatin1(c.what);
        ASSERT_TRUE(QDir().mkpath(folder));
        UpdateSettings::setDownloadFolder(folder);
        http.setRoute(QStringLiteral("/pkg/") + c.file, HttpResponse::ok(c.bytes));
        http.setRoute(QStringLiteral("/shared/xml/LX62.xml"),
                      HttpResponse::ok("<?xml version=\"1.0\"?><update><os type=\"linux64\">"
                                       "<updater type=\"software\" key=\"Tools\" ver=\"02020000\" "
                                       "ver1=\"01090800\" ver2=\"02020000\" name=\"LX62 Tools\"><file>" +
                                       http.url(QStringLiteral("/pkg/") + c.file).toUtf8() +
                                       "</file></updater></os></update>"));
        ConfirmUpdate check(&about);
        ASSERT_TRUE(runUpdate(check));

        const QString downloaded = folder + QLatin1Char('/') + c.file;
        EXPECT_EQ(readFile(downloaded), c.bytes);
        const QString said =
            c.extractedTo.isEmpty()
                ? QStringLiteral("LX62 Tools was downloaded to %1.\nIt is not a package that can be installed "
                                 "here, so nothing was started.")
                      .arg(downloaded)
                : QStringLiteral("LX62 Tools was downloaded to %1 and extracted to %2.\nIt holds no installer "
                                 "that can be started here, so nothing was started.")
                      .arg(downloaded, folder + QLatin1Char('/') + c.extractedTo);
        QStringList shown;
        for (const ShownBox& box : ui.shown()) {
            shown << box.kind + QLatin1Char(' ') + box.text;
        }
        EXPECT_EQ(shown, (QStringList{"ConfirmUpdateDlg ", "QMessageBox " + said}));
        EXPECT_EQ(ui.boxes().value(0).icon, QMessageBox::Information);
        if (!c.extractedTo.isEmpty()) {
            EXPECT_EQ(readFile(folder + QLatin1Char('/') + c.extractedTo + QStringLiteral("/ReadMe.txt")), readMe);
        }
        EXPECT_EQ(services.closes, 0) << "nothing was started";
    }
}

} // namespace
