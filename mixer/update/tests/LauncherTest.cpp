// Starting what a package brought: only a file whose detached signature verifies against the update
// key starts, with an argument vector (no shell); a refused signature and a failed start are shown
// to the user; the firmware updater's exit code decides its result.
#include "mixer/update/FirmUpdater.h"
#include "mixer/update/SignatureCheck.h"
#include "mixer/update/ToolsUpdater.h"
#include "mixer/update/UpdateServices.h"

#include "mixer/update/tests/support/ChildProcesses.h"
#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/TestSigning.h"
#include "mixer/update/tests/support/UiRecorder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace lx62::update::testing;

namespace {

class RecordingServices : public UpdateServices
{
public:
    void closeApplication() override { ++closes; }
    int closes = 0;
};

QStringList recordedArguments(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.last() == QLatin1String("end")) {
        lines.removeLast();
    }
    return lines;
}

unsigned modeOf(const QString& path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class Launch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Blanks and shell characters in the path: nothing may split or interpret it.
        folder = root.path() + QStringLiteral("/Pkg folder; $(touch x) 'q'");
        ASSERT_TRUE(QDir().mkpath(folder));
        record = root.path() + QStringLiteral("/record.txt");
        keys = TestKeys::generate();
        keys.install();
        UpdateServices::setCurrent(&services);
    }
    void TearDown() override { UpdateServices::setCurrent(nullptr); }

    // A script that records how it was started; extracted files carry no execute bit.
    QString installer(const QString& name, int exitCode = 0, bool sign = true)
    {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(writeRecordingScript(path, record, exitCode));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (sign) {
            EXPECT_TRUE(keys.signFile(path));
        }
        return path;
    }

    std::optional<bool> run(Launcher& launcher, int timeoutMs = 10000)
    {
        std::optional<bool> result;
        int count = 0;
        QObject::connect(&launcher, &UpdateAction::finished, [&](bool ok) {
            result = ok;
            ++count;
        });
        const QSet<pid_t> before = childProcesses();
        launcher.run();
        (void)QTest::qWaitFor([&result] { return result.has_value(); }, timeoutMs);
        // What it started has ended, and the events of its end have been handled: a program that
        // was started has written its record, and a second finished would have come.
        EXPECT_TRUE(waitForNewChildrenToEnd(before));
        EXPECT_LE(count, 1) << "finished comes once";
        return result;
    }

    QWidget about;
    QTemporaryDir root;
    QString folder;
    QString record;
    TestKeys keys;
    RecordingServices services;
    UiRecorder ui;
};

TEST_F(Launch, ASignedInstallerStartsAloneAndTheApplicationCloses)
{
    const QString path = installer(QStringLiteral("LX62 Tools.run"));
    ToolsUpdater tools(&about, path, {}, QStringLiteral("<b>LX62</b> & Tools"));
    EXPECT_EQ(run(tools), true);
    ASSERT_TRUE(waitForRecord(record));
    EXPECT_EQ(recordedArguments(record), QStringList{path}) << "the installer alone, its path unsplit";
    EXPECT_EQ(modeOf(path), 0755u);
    EXPECT_EQ(services.closes, 1);
    ASSERT_EQ(ui.boxes().size(), 1);
    const ShownBox confirm = ui.boxes()[0];
    EXPECT_EQ(confirm.title, "Panorel LX62");
    EXPECT_EQ(confirm.icon, QMessageBox::NoIcon);
    EXPECT_EQ(confirm.format, Qt::RichText);
    EXPECT_EQ(confirm.buttons, (QStringList{"Continue", "Cancel"}));
    EXPECT_TRUE(confirm.text.contains(QStringLiteral("&lt;b&gt;LX62&lt;/b&gt; &amp; Tools")))
        << "the list's name cannot add markup: " << confirm.text.toStdString();
    EXPECT_FALSE(confirm.text.contains(QStringLiteral("<b>LX62")));
    EXPECT_EQ(confirm.text, ToolsUpdater::confirmationText(QStringLiteral("<b>LX62</b> & Tools")));
}

TEST_F(Launch, WithoutAValidSignatureNothingStartsAndTheUserIsTold)
{
    const TestKeys stranger = TestKeys::generate();
    struct Case
    {
        const char* what;
        std::function<void(const QString& path)> spoil;
    };
    const Case cases[] = {
        {"unsigned", [](const QString& path) { QFile::remove(SignatureCheck::signaturePath(path)); }},
        {"tampered after signing",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("touch /tmp/owned\n");
         }},
        {"signed with another key", [&stranger](const QString& path) { stranger.signFile(path); }},
        {"signature cut short",
         [](const QString& path) {
             QFile sig(SignatureCheck::signaturePath(path));
             ASSERT_TRUE(sig.open(QIODevice::ReadWrite));
             sig.resize(63);
         }},
        {"no key in the settings",
         [](const QString&) {
             QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                       QStringLiteral("LX Editor"))
                 .setValue(QStringLiteral("updatePublicKey62"), QStringLiteral("not a key"));
         }},
        {"the installer is a link",
         [](const QString& path) {
             QFile::rename(path, path + QStringLiteral(".real"));
             QFile::link(path + QStringLiteral(".real"), path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        keys.install();
        const QString path = installer(QStringLiteral("setup.run"));
        c.spoil(path);
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<Launcher> launcher;
            if (kind == 0) {
                launcher =
                    std::make_unique<ToolsUpdater>(&about, path, QMap<int, int>{}, QStringLiteral("Tools"));
            } else {
                launcher = std::make_unique<FirmUpdater>(&about, path, QMap<int, int>{});
            }
            EXPECT_EQ(run(*launcher), false);
        }
        EXPECT_FALSE(QFile::exists(record)) << "nothing was started";
        EXPECT_NE(modeOf(path) & 0111, 0111u);
        EXPECT_EQ(services.closes, 0);
        // The file is checked before the person is asked: nobody confirms what is then refused.
        const QList<ShownBox> boxes = ui.boxes();
        ASSERT_EQ(boxes.size(), 2) << "a refusal for each launcher, and no confirmation";
        for (const ShownBox& box : boxes) {
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.text, "The signature of setup.run could not be verified, so it was not started.\n"
                                "Download the update again.");
        }
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".real"));
        QFile::remove(SignatureCheck::signaturePath(path));
    }
}

TEST_F(Launch, CancelInTheConfirmationStartsNothing)
{
    const QString path = installer(QStringLiteral("setup.run"));
    ui.setHandler([](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        return box != nullptr && UiRecorder::click(*box, QStringLiteral("Cancel")) ? 0 : -1;
    });
    ToolsUpdater tools(&about, path, {}, QStringLiteral("Tools"));
    EXPECT_EQ(run(tools), false);
    FirmUpdater firm(&about, path, {});
    EXPECT_EQ(run(firm), false);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(ui.boxes().size(), 2) << "only the confirmations";
    EXPECT_EQ(services.closes, 0);
}

// The question comes after the check, so the file may change while it is open: what was checked
// is what starts, or nothing does.
TEST_F(Launch, AFileChangedWhileTheQuestionIsOpenDoesNotStart)
{
    const QString path = installer(QStringLiteral("setup.run"));
    ui.setHandler([&path](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (box == nullptr || box->icon() != QMessageBox::NoIcon) {
            return -1;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write("touch /tmp/owned\n");
        file.close();
        return UiRecorder::click(*box, QStringLiteral("Continue")) ? 0 : -1;
    });
    ToolsUpdater tools(&about, path, {}, QStringLiteral("Tools"));
    EXPECT_EQ(run(tools), false);
    EXPECT_FALSE(QFile::exists(record)) << "nothing was started";
    EXPECT_EQ(services.closes, 0);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].icon, QMessageBox::Critical);
    EXPECT_EQ(ui.boxes()[1].text, "setup.run could not be started (the file changed after it was checked).");
}

TEST_F(Launch, TheFirmwareUpdaterSucceedsWithANonZeroExitCode)
{
    struct Case
    {
        int exitCode;
        bool ok;
    };
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.exitCode);
        QFile::remove(record);
        ui.clear();
        const QString path = installer(QStringLiteral("FirmUpdater.run"), c.exitCode);
        FirmUpdater firm(&about, path, {});
        EXPECT_EQ(run(firm), c.ok);
        EXPECT_EQ(recordedArguments(record), (QStringList{path, QStringLiteral("-r")}));
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, FirmUpdater::confirmationText());
        EXPECT_EQ(ui.boxes()[0].format, Qt::RichText);
    }
    EXPECT_TRUE(FirmUpdater::confirmationText().startsWith(
        QStringLiteral("The system starts the LX62 firmware update.")));
    EXPECT_EQ(services.closes, 0) << "the application stays while the firmware updates";

    // An updater that crashes fails.
    const QString crashing = folder + QStringLiteral("/Crash.run");
    QFile script(crashing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.close();
    ASSERT_TRUE(keys.signFile(crashing));
    FirmUpdater crash(&about, crashing, {});
    EXPECT_EQ(run(crash), false);
}

TEST_F(Launch, AFailedStartIsAFailureTheUserSees)
{
    // Signed, but not a program the system can run.
    const QString path = folder + QStringLiteral("/setup.run");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02 not a program");
    file.close();
    ASSERT_TRUE(keys.signFile(path));
    ToolsUpdater tools(&about, path, {}, QStringLiteral("Tools"));
    EXPECT_EQ(run(tools), false);
    EXPECT_EQ(services.closes, 0) << "the application stays open";
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(ui.boxes()[1].text.startsWith(QStringLiteral("setup.run could not be started (")))
        << ui.boxes()[1].text.toStdString();
}

} // namespace
