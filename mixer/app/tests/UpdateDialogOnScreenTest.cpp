// The update dialog as the X server shows it once the program gave its look: dark like the
// mixer's windows, and every remark readable in full in its row.
#include "mixer/app/widgets/MessageBoxLook.h"
#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/MyTableWidget.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/UpdateTypes.h"
#include "testsupport/ShownOnScreen.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

UpdateItem item(const QString& name, const QList<int>& packages, bool manual)
{
    UpdateItem result;
    result.flags.name = name;
    result.flags.packageNumbers = packages;
    result.version = QStringLiteral("01020300");
    if (!packages.isEmpty()) {
        result.flags.flags |= UpdateFlags::HasPackageNumbers;
    }
    if (manual) {
        result.flags.flags |= UpdateFlags::ManualOnly;
    }
    return result;
}

} // namespace

TEST(UpdateDialogOnScreen, IsDarkAndShowsEveryRemarkInFull)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "runs on the private X server of its entries";
    }
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    UpdateSettings::setDownloadFolder(downloads.path());
    NS_LXUtilities::giveDialogsTheApplicationLook(*qApp);

    ConfirmUpdateDlg dialog(nullptr);
    // A remark of two lines, and the manual item's long one.
    dialog.addItem(item(QStringLiteral("LX62 Tools"), {7}, false));
    dialog.addItem(item(QStringLiteral("Mixer"), {8}, false));
    dialog.addItem(item(QStringLiteral("USB Driver"), {7, 8}, false));
    dialog.addItem(item(QStringLiteral("Control Panel"), {}, true));
    dialog.show();
    QImage shot;
    ASSERT_TRUE(lx62::testing::grabWhenDrawn(dialog, shot));
    EXPECT_LT(QColor(shot.pixel(4, shot.height() - 4)).lightness(), 80) << "the dialog's background is dark";
    const MyTableWidget* table = dialog.tableWidget();
    // An empty cell (the first row's remarks) and the scroll bar beside the rows.
    const QPoint emptyCell = table->viewport()->mapTo(
        &dialog, table->visualItemRect(table->item(0, ConfirmUpdateDlg::kRemarks)).center());
    EXPECT_LT(QColor(shot.pixel(emptyCell)).lightness(), 80) << "the table is dark as well";
    const QRect tableArea(table->mapTo(&dialog, QPoint(0, 0)), table->size());
    EXPECT_LT(QColor(shot.pixel(tableArea.right() - 4, tableArea.bottom() - 4)).lightness(), 100)
        << "and its scroll bar";

    // Each check box stands out from its dark cell, checked or not, and reads apart either way.
    const auto checkBoxContrast = [&](const QImage& image, int row) {
        const QRect cell(table->viewport()->mapTo(&dialog, table->visualItemRect(table->item(row, 0)).topLeft()),
                         table->visualItemRect(table->item(row, 0)).size());
        const int background = QColor(image.pixel(cell.left() + 3, cell.center().y())).lightness();
        int most = 0;
        for (int x = cell.left() + 1; x < cell.right(); ++x) {
            most = std::max(most, std::abs(QColor(image.pixel(x, cell.center().y())).lightness() - background));
        }
        return most;
    };
    ASSERT_EQ(table->item(0, ConfirmUpdateDlg::kDownload)->checkState(), Qt::Checked);
    EXPECT_GT(checkBoxContrast(shot, 0), 80) << "a checked box shows on its cell";
    table->item(0, ConfirmUpdateDlg::kDownload)->setCheckState(Qt::Unchecked);
    QImage unchecked;
    ASSERT_TRUE(lx62::testing::grabWhenDrawn(dialog, unchecked));
    EXPECT_GT(checkBoxContrast(unchecked, 0), 80) << "an empty box shows on its cell";
    const QRect box(table->viewport()->mapTo(&dialog, table->visualItemRect(table->item(0, 0)).topLeft()),
                    table->visualItemRect(table->item(0, 0)).size());
    EXPECT_NE(shot.copy(box), unchecked.copy(box)) << "checked and empty look apart";
    table->item(0, ConfirmUpdateDlg::kDownload)->setCheckState(Qt::Checked);

    for (const int row : {2, 3}) {
        const QTableWidgetItem* remarks = table->item(row, ConfirmUpdateDlg::kRemarks);
        ASSERT_NE(remarks, nullptr);
        const QRect cell = table->visualItemRect(remarks);
        // What the text needs in the cell's width, wrapped at words, with the cell's margins.
        const QRect needed = QFontMetrics(table->font())
                                 .boundingRect(QRect(0, 0, cell.width() - 8, 10000),
                                               Qt::TextWordWrap, remarks->text());
        EXPECT_GE(cell.height(), needed.height()) << remarks->text().toStdString();
    }

    const QString folder = qEnvironmentVariable("LX62_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        shot.save(folder + QStringLiteral("/update-dialog-dark.png"));
    }
}
