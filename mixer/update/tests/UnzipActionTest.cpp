// The extraction step of the update chain: one thread per archive, one progress dialog, a launcher
// per installer placed by the package groups, and an end in every case (no archive, an empty
// archive, a damaged one, a cancel).
#include "mixer/update/UnzipAction.h"
#include "mixer/update/FirmUpdater.h"
#include "mixer/update/ToolsUpdater.h"
#include "mixer/update/UpdateProgressDialog.h"

#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/UiRecorder.h"
#include "mixer/update/tests/support/ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lx62::update::testing;

namespace {

class Unzip : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        qDeleteAll(actions);
        qDeleteAll(packages);
    }

    DownloadedPackage* package(const QString& name, const QList<ZipEntry>& entries, bool firmware = false,
                               const QMap<int, int>& groups = {})
    {
        auto* result = new DownloadedPackage;
        result->path = folder.path() + QLatin1Char('/') + name;
        if (!entries.isEmpty() || name.endsWith(QLatin1String(".zip"))) {
            EXPECT_TRUE(writeZip(result->path, entries));
        }
        result->flags.name = name;
        result->flags.isFirmware = firmware;
        result->flags.groups = groups;
        if (!groups.isEmpty()) {
            result->flags.flags |= UpdateFlags::HasGroups;
        }
        packages << result;
        return result;
    }

    // Runs the action to its end; its result.
    std::optional<bool> run(UnzipAction& action, const std::function<void()>& whileRunning = {})
    {
        std::optional<bool> result;
        QObject::connect(&action, &UpdateAction::finished, [&result](bool ok) { result = ok; });
        action.run();
        if (whileRunning) {
            whileRunning();
        }
        (void)QTest::qWaitFor([&result] { return result.has_value(); }, 20000);
        return result;
    }

    QWidget about;
    QTemporaryDir folder;
    QList<DownloadedPackage*> packages;
    QList<UpdateAction*> actions;
    UiRecorder ui;
};

TEST_F(Unzip, EachPackageGetsTheLauncherOfItsKind)
{
    package(QStringLiteral("Firm.zip"),
            {fileEntry("FirmUpdater.run", "#!/bin/sh\n"), fileEntry("data/LX62-image.run", "x")}, true);
    package(QStringLiteral("Tools.zip"),
            {fileEntry("doc.txt", "x"), fileEntry("LX62Tools.run", "#!/bin/sh\n")});
    auto* action = new UnzipAction(&about, &packages, &actions);
    actions << action;
    UpdateProgressDialog* dialog = action->progressDialog();
    EXPECT_EQ(dialog->labelText(), "Extracting...");
    EXPECT_EQ(dialog->windowTitle(), "Panorel LX62");
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->isVisible());

    EXPECT_EQ(run(*action), true);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_GE(dialog->progressMaximum(), 4) << "both archives counted";
    EXPECT_TRUE(ui.boxes().isEmpty());
    ASSERT_EQ(actions.size(), 3);
    const auto* firm = qobject_cast<FirmUpdater*>(actions[1]) ? qobject_cast<FirmUpdater*>(actions[1])
                                                              : qobject_cast<FirmUpdater*>(actions[2]);
    const auto* tools = qobject_cast<ToolsUpdater*>(actions[1]) ? qobject_cast<ToolsUpdater*>(actions[1])
                                                                : qobject_cast<ToolsUpdater*>(actions[2]);
    ASSERT_TRUE(firm != nullptr && tools != nullptr);
    EXPECT_EQ(firm->path(), folder.path() + QStringLiteral("/Firm/FirmUpdater.run"));
    EXPECT_EQ(tools->path(), folder.path() + QStringLiteral("/Tools/LX62Tools.run"));
    EXPECT_EQ(tools->name(), "Tools.zip");
    EXPECT_EQ(firm->parentWidget(), &about);
}

TEST_F(Unzip, LaunchersAreOrderedByTheirGroups)
{
    // The order-2 package ends first, the order-1 package later: order 1 still runs first.
    package(QStringLiteral("Second.zip"), {fileEntry("b.run", "x")}, true, {{5, 2}});
    auto* first = new UnzipAction(&about, &packages, &actions);
    actions << first;
    ASSERT_EQ(run(*first), true);
    ASSERT_EQ(actions.size(), 2);

    QList<DownloadedPackage*> later;
    DownloadedPackage* one = package(QStringLiteral("First.zip"), {fileEntry("a.run", "x")}, true, {{5, 1}});
    later << one;
    UnzipAction second(&about, &later, &actions);
    ASSERT_EQ(run(second), true);
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(qobject_cast<Launcher*>(actions[1])->groups(), (QMap<int, int>{{5, 1}}));
    EXPECT_EQ(qobject_cast<Launcher*>(actions[2])->groups(), (QMap<int, int>{{5, 2}}));

    // A later order, or another group, goes to the end.
    QList<DownloadedPackage*> last{
        package(QStringLiteral("Third.zip"), {fileEntry("c.run", "x")}, true, {{5, 3}}),
        package(QStringLiteral("Other.zip"), {fileEntry("d.run", "x")}, true, {{8, 0}})};
    UnzipAction third(&about, &last, &actions);
    ASSERT_EQ(run(third), true);
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(qobject_cast<Launcher*>(actions[1])->groups().value(5), 1);
    EXPECT_EQ(qobject_cast<Launcher*>(actions[2])->groups().value(5), 2);
}

TEST_F(Unzip, WithoutArchivesOrInstallersTheChainGoesOnAndThePersonIsTold)
{
    // Neither a package that is not an archive, nor an archive without an installer, nor an empty
    // archive holds the chain or shows an error; the person learns what came, where, and that
    // nothing was started.
    package(QStringLiteral("Notes.pdf"), {});
    auto* none = new UnzipAction(&about, &packages, &actions);
    actions << none;
    EXPECT_EQ(run(*none), true);
    EXPECT_EQ(none->runningThreads(), 0);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(ui.boxes()[0].text,
              "Notes.pdf was downloaded to " + folder.path() +
                  "/Notes.pdf.\nIt is not a package that can be installed here, so nothing was started.");

    ui.clear();
    QList<DownloadedPackage*> archives{package(QStringLiteral("Docs.zip"), {fileEntry("readme.txt", "x")}),
                                       package(QStringLiteral("Empty.zip"), {})};
    UnzipAction unzip(&about, &archives, &actions);
    EXPECT_EQ(run(unzip), true);
    EXPECT_EQ(actions.size(), 1) << "no launcher";
    ASSERT_EQ(ui.boxes().size(), 1) << "one box for both";
    const QString text = ui.boxes()[0].text;
    EXPECT_TRUE(text.contains("Docs.zip was downloaded to " + folder.path() + "/Docs.zip and extracted to " +
                              folder.path() + "/Docs.\nIt holds no installer that can be started here, so "
                                              "nothing was started."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Empty.zip was downloaded to " + folder.path() + "/Empty.zip"))
        << text.toStdString();
}

TEST_F(Unzip, ADamagedArchiveIsReportedAndStopsTheOthers)
{
    const QString path = folder.path() + QStringLiteral("/Broken.zip");
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK\x03\x04 not really");
    broken.close();
    auto* damaged = new DownloadedPackage{path, {}};
    packages << damaged;
    auto* action = new UnzipAction(&about, &packages, &actions);
    actions << action;
    EXPECT_EQ(run(*action), true) << "the failed extraction was not canceled";
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(
        ui.boxes()[0].text,
        QStringLiteral("Failed to extract.\nThe file %1 is corrupted. Try to download again.").arg(path));
    EXPECT_EQ(actions.size(), 1);
}

// Entry names longer than the disk takes (a step of 300 bytes, one of 503) are refused before
// anything is written, in the words of every refusal, and the box shows the name shortened and
// stays within the screen with all of its text, also for an archive in a folder of a long path.
TEST_F(Unzip, AnEntryNameTooLongForTheDiskIsRefusedInABoxThatFitsTheScreen)
{
    const QByteArray longStep = "tools/" + QByteArray(300, 'n') + "/setup.run";
    const QByteArray longName = "deep/er/" + QByteArray(503, 'n');
    ASSERT_EQ(longName.size(), 511);
    // One step of it wider than the screen.
    const QString deepFolder = QString(250, u'd') + QStringLiteral("/") + QString(100, u'e');
    for (const auto& [name, inFolder] :
         {std::pair{longStep, QString()}, std::pair{longName, QString()}, std::pair{longStep, deepFolder}}) {
        SCOPED_TRACE(name.size());
        SCOPED_TRACE(inFolder.size());
        ASSERT_TRUE(QDir(folder.path()).mkpath(inFolder.isEmpty() ? QStringLiteral(".") : inFolder));
        ui.clear();
        QRect box;
        QRect screen;
        QSize text;  // what the text takes, laid out in the box's label
        QSize label; // what the label has
        ui.setHandler([&](QDialog& dialog) {
            dialog.show();
            box = dialog.frameGeometry();
            screen = dialog.screen()->availableGeometry();
            if (const auto* shown = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                label = shown->size();
                text = shown->fontMetrics()
                           .boundingRect(QRect(0, 0, label.width(), 100000), Qt::TextWordWrap, shown->text())
                           .size();
            }
            dialog.hide();
            return -1;
        });
        const QString archiveName =
            inFolder.isEmpty() ? QStringLiteral("Long.zip") : inFolder + QStringLiteral("/Long.zip");
        DownloadedPackage* long_ = package(archiveName, {fileEntry("readme.txt", "x"), fileEntry(name, "x")});
        UnzipAction unzip(&about, &packages, &actions);
        EXPECT_EQ(run(unzip), true);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Critical);
        const QString shown =
            QString::fromLatin1(name.left(20)) + QChar(0x2026) + QString::fromLatin1(name.right(20));
        EXPECT_EQ(
            ui.boxes()[0].text,
            QStringLiteral("Failed to extract.\nThe file %1 holds an entry that may not be extracted (%2).")
                .arg(long_->path, shown));
        EXPECT_TRUE(screen.contains(box)) << "the box lies within the screen";
        EXPECT_LE(text.width(), label.width()) << "no line is cut off";
        EXPECT_LE(text.height(), label.height()) << "every line is shown";
        EXPECT_EQ(actions.size(), 0) << "no launcher";
        EXPECT_EQ(QDir(QFileInfo(long_->path).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList{"Long.zip"})
            << "nothing written";
        qDeleteAll(packages);
        packages.clear();
    }
}

TEST_F(Unzip, CancelEndsWithoutABoxOrALauncher)
{
    QList<ZipEntry> many;
    for (int i = 0; i < 3000; ++i) {
        many << fileEntry(QByteArray("f") + QByteArray::number(i) + ".txt",
                          QByteArray(2000, char('a' + i % 26)));
    }
    many << fileEntry("setup.run", "x");
    package(QStringLiteral("Big.zip"), many);
    auto* action = new UnzipAction(&about, &packages, &actions);
    actions << action;
    const std::optional<bool> result = run(*action, [action] {
        QPushButton* cancel = action->progressDialog()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    EXPECT_EQ(result, false);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(actions.size(), 1);
    EXPECT_FALSE(QDir(folder.path() + QStringLiteral("/Big")).exists())
        << "a canceled extraction leaves nothing";
}

} // namespace
