// A screenshot of the update dialog as the X server shows it (under Xvfb), with rows that show the
// remarks, a disabled row of a group, a manual row and a row without release notes, saved as a PNG
// for a person to look at, in the application's dark look as the mixer shows it.
#include "mixer/app/widgets/MessageBoxLook.h"
#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/MyTableWidget.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"
#include "testsupport/ShownOnScreen.h"
#include "testsupport/TestFolders.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

UpdateItem item(const QString& name, const QString& version, bool firmware, const QString& file)
{
    UpdateItem result;
    result.flags.name = name;
    result.version = version;
    result.flags.isFirmware = firmware;
    result.fileUrl = QStringLiteral("https://update.zelvane.com/pkg/") + file;
    result.releaseNotesUrl =
        QStringLiteral("https://update.zelvane.com/notes/") + file + QStringLiteral(".pdf");
    return result;
}

TEST(UpdateDialogScreenshot, ShowsTheFoundItems)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
    UpdateSettings::setDownloadFolder(QDir::homePath() + QStringLiteral("/Documents/Downloads"));
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents/Downloads"));
    NS_LXUtilities::giveDialogsTheApplicationLook(*qApp);

    UpdateItem boot = item(QStringLiteral("Firmware (Boot/Main)"), QStringLiteral("01050000/02030000"), true,
                           QStringLiteral("LX62Firm.zip"));
    boot.flags.groups = {{1, 1}};
    boot.flags.flags = UpdateFlags::HasGroups;
    UpdateItem sub = item(QStringLiteral("Sub firmware"), QStringLiteral("01060000"), true,
                          QStringLiteral("LX62SubFirm.zip"));
    sub.flags.groups = {{1, 2}};
    sub.flags.flags = UpdateFlags::HasGroups;
    UpdateItem tools = item(QStringLiteral("LX62 Tools"), QStringLiteral("02020100"), false,
                            QStringLiteral("LX62Tools.zip"));
    tools.flags.packageNumbers = {7};
    tools.flags.flags = UpdateFlags::HasPackageNumbers;
    UpdateItem driver = item(QStringLiteral("USB Driver"), QStringLiteral("010a0000"), false,
                             QStringLiteral("LX62Driver.zip"));
    driver.flags.packageNumbers = {7};
    driver.flags.flags = UpdateFlags::HasPackageNumbers;
    UpdateItem manual = item(QStringLiteral("Control Panel"), QStringLiteral("01000100"), false,
                             QStringLiteral("LX62Panel.zip"));
    manual.flags.flags = UpdateFlags::ManualOnly;
    manual.releaseNotesUrl.clear();

    QImage shot;
    {
        ConfirmUpdateDlg dialog(nullptr);
        for (const UpdateItem& row : {boot, sub, tools, driver, manual}) {
            dialog.addItem(row);
        }
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(lx62::testing::grabWhenDrawn(dialog, shot)) << "the dialog is not drawn";
        // Sub waits for Boot/Main; the driver follows the tools; the panel is manual.
        EXPECT_FALSE(dialog.tableWidget()->item(1, ConfirmUpdateDlg::kUpdate)->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(dialog.tableWidget()->item(3, ConfirmUpdateDlg::kRemarks)->text(),
                  "The LX62 Tools also needs to be updated.");
    }

    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/update-dialog.png");
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
    EXPECT_EQ(shot.size(), QSize(763, 326));
    // Not a blank window: the table and the buttons draw more than one colour.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            colours.insert(shot.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 8);
}

} // namespace
