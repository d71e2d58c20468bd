// The update dialog: its form, the rows it builds from update items, the coupling of the Download
// and Update boxes, the group and package remarks, the download folder and the table's own look.
#include "mixer/update/ConfirmUpdateDlg.h"
#include "mixer/update/DownloadPrg.h"
#include "mixer/update/ItemDelegate.h"
#include "mixer/update/MyTableWidget.h"
#include "mixer/update/ShowPDF.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"

#include "mixer/update/tests/support/LocalHttpServer.h"
#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/UiRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lx62::update::testing;

namespace {

UpdateItem item(const QString& name, const QList<int>& packages = {}, const QMap<int, int>& groups = {},
                bool manual = false, const QString& notes = QStringLiteral("http://h/notes.pdf"))
{
    UpdateItem result;
    result.version = QStringLiteral("01050000");
    result.fileUrl = QStringLiteral("http://h/pkg/") + name + QStringLiteral(".zip");
    result.releaseNotesUrl = notes;
    result.flags.name = name;
    result.flags.packageNumbers = packages;
    result.flags.groups = groups;
    if (!packages.isEmpty()) {
        result.flags.flags |= UpdateFlags::HasPackageNumbers;
    }
    if (!groups.isEmpty()) {
        result.flags.flags |= UpdateFlags::HasGroups;
    }
    if (manual) {
        result.flags.flags |= UpdateFlags::ManualOnly;
    }
    return result;
}

class RecordingServices : public UpdateServices
{
public:
    QString documentsFolder() override { return documents; }
    bool openDocument(QWidget*, const QString& path) override
    {
        opened << path;
        return true;
    }
    QString documents;
    QStringList opened;
};

class UpdateDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        services.documents = home.path() + QStringLiteral("/Documents");
        UpdateServices::setCurrent(&services);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                  QStringLiteral("Panorel LX62"))
            .remove(QStringLiteral("download"));
    }
    void TearDown() override { UpdateServices::setCurrent(nullptr); }

    static QTableWidgetItem* cell(ConfirmUpdateDlg& dialog, int row, int column)
    {
        return dialog.tableWidget()->item(row, column);
    }
    static bool checked(ConfirmUpdateDlg& dialog, int row, int column)
    {
        return cell(dialog, row, column)->checkState() == Qt::Checked;
    }
    static bool enabled(ConfirmUpdateDlg& dialog, int row, int column)
    {
        return (cell(dialog, row, column)->flags() & Qt::ItemIsEnabled) != 0;
    }
    static QString remarks(ConfirmUpdateDlg& dialog, int row) { return cell(dialog, row, 5)->text(); }

    QTemporaryDir home;
    RecordingServices services;
    UiRecorder ui;
};

TEST_F(UpdateDialog, TheFormHasItsNamesTextsAndSettings)
{
    ConfirmUpdateDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "ConfirmUpdateDialog");
    EXPECT_EQ(dialog.windowTitle(), "Confirm Update");
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.size(), QSize(763, 326));
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    auto* found = dialog.findChild<QLabel*>(QStringLiteral("label_found"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(), "Found new version !");
    EXPECT_EQ(found->font().pointSize(), 12);
    EXPECT_EQ(found->font().weight(), QFont::Bold);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_to_download"))->text(), "Download to");
    auto* warning = dialog.findChild<QLabel*>(QStringLiteral("label_warning"));
    EXPECT_EQ(warning->text(),
              "Before updating, refer to the release notes to check that your computer satisfies "
              "the system requirements. ");
    EXPECT_EQ(warning->textFormat(), Qt::PlainText);
    EXPECT_TRUE(warning->wordWrap());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("pushButton_browse"))->text(), "Browse...");
    EXPECT_EQ(dialog.startButton()->objectName(), "pushButton_start");
    EXPECT_EQ(dialog.startButton()->text(), "Start");
    EXPECT_TRUE(dialog.startButton()->isDefault());
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    MyTableWidget* table = dialog.tableWidget();
    EXPECT_EQ(table->objectName(), "tableWidget");
    ASSERT_EQ(table->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c) {
        headers << table->horizontalHeaderItem(c)->text();
    }
    EXPECT_EQ(headers, (QStringList{"Download", "Update", "Name", "Version", "Release Notes", "Remarks"}));
    EXPECT_EQ(table->columnWidth(2), 150);
    EXPECT_EQ(table->columnWidth(4), 150);
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_EQ(table->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_NE(qobject_cast<ItemDelegate*>(table->itemDelegate()), nullptr);
}

TEST_F(UpdateDialog, TheDownloadFolderIsTheSettingOrDocumentsDownloads)
{
    {
        ConfirmUpdateDlg dialog(nullptr);
        EXPECT_EQ(dialog.downloadFolderEdit()->text(), services.documents + QStringLiteral("/Downloads"));
        EXPECT_TRUE(QDir(services.documents + QStringLiteral("/Downloads")).exists())
            << "created when missing";
        dialog.addItem(item(QStringLiteral("Tools")));
        dialog.startButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(UpdateSettings::downloadFolder(), services.documents + QStringLiteral("/Downloads"));
    }
    UpdateSettings::setDownloadFolder(home.path() + QStringLiteral("/chosen"));
    ConfirmUpdateDlg dialog(nullptr);
    EXPECT_EQ(dialog.downloadFolderEdit()->text(), home.path() + QStringLiteral("/chosen"));
}

TEST_F(UpdateDialog, StartWithAFolderThatDoesNotExistWarnsAndStaysOpen)
{
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(item(QStringLiteral("Tools")));
    for (const QString& folder :
         {home.path() + QStringLiteral("/missing"), QString(), QStringLiteral("relative")}) {
        ui.clear();
        dialog.downloadFolderEdit()->setText(folder);
        dialog.startButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("The folder %1 \ndoesn't exist.").arg(folder));
        EXPECT_EQ(ui.boxes()[0].title, "Panorel LX62");
        EXPECT_EQ(ui.boxes()[0].icon, QMessageBox::Warning);
    }
}

TEST_F(UpdateDialog, BrowseReplacesTheFolderWithTheChoice)
{
    ConfirmUpdateDlg dialog(nullptr);
    ui.setHandler([&](QDialog& chooser) {
        auto* files = qobject_cast<QFileDialog*>(&chooser);
        if (files == nullptr) {
            return -1;
        }
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(files->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(files->testOption(QFileDialog::DontResolveSymlinks));
        files->selectFile(home.path());
        return int(QDialog::Accepted);
    });
    dialog.browseButton()->click();
    EXPECT_EQ(QDir(dialog.downloadFolderEdit()->text()), QDir(home.path()));
    ui.setHandler([](QDialog&) { return int(QDialog::Rejected); });
    dialog.downloadFolderEdit()->setText(QStringLiteral("/kept"));
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.downloadFolderEdit()->text(), "/kept");
}

TEST_F(UpdateDialog, VersionsShowAsFirmwareOrSoftwareNumbers)
{
    EXPECT_EQ(ConfirmUpdateDlg::formatVersion(QStringLiteral("01050000/02030000"), true), "V1.05/V2.03");
    EXPECT_EQ(ConfirmUpdateDlg::formatVersion(QStringLiteral("01020300"), false), "V1.2.3");
    EXPECT_EQ(ConfirmUpdateDlg::formatVersion(QStringLiteral("0a0b0c00"), false), "V10.11.12");
    EXPECT_EQ(ConfirmUpdateDlg::formatVersion(QStringLiteral("01050000//zz"), true), "V1.05/V0.00/V0.00");
}

TEST_F(UpdateDialog, RowsShowTheirItemsAsPlainText)
{
    ConfirmUpdateDlg dialog(nullptr);
    UpdateItem scripted =
        item(QStringLiteral("<b>Tools</b><script>alert(1)</script>"), {}, {}, false, QString());
    scripted.flags.isFirmware = true;
    dialog.addItem(scripted);
    EXPECT_EQ(cell(dialog, 0, 2)->text(),
              scripted.flags.name + QStringLiteral("\n") + QUrl(scripted.fileUrl).fileName());
    EXPECT_EQ(cell(dialog, 0, 2)->data(Qt::UserRole).toString(), scripted.flags.name);
    EXPECT_EQ(cell(dialog, 0, 0)->data(Qt::UserRole).toString(), scripted.fileUrl);
    EXPECT_EQ(cell(dialog, 0, 3)->text(), "V1.05");
    EXPECT_TRUE(checked(dialog, 0, 0));
    EXPECT_TRUE(checked(dialog, 0, 1));
    EXPECT_FALSE(enabled(dialog, 0, 4)) << "no release notes: a disabled button";
}

TEST_F(UpdateDialog, RowsSharingAPackageNumberMoveTogether)
{
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(item(QStringLiteral("Driver"), {3}));
    dialog.addItem(item(QStringLiteral("Tools"), {5, 3}));
    dialog.addItem(item(QStringLiteral("Other"), {9}));
    EXPECT_EQ(remarks(dialog, 0), "");
    EXPECT_EQ(remarks(dialog, 1), "The Driver also needs to be updated.");
    EXPECT_EQ(remarks(dialog, 2), "");

    cell(dialog, 1, 1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(checked(dialog, 0, 1));
    EXPECT_TRUE(checked(dialog, 2, 1));
    EXPECT_TRUE(checked(dialog, 0, 0)) << "Download boxes stay";

    cell(dialog, 0, 0)->setCheckState(Qt::Unchecked);
    cell(dialog, 1, 0)->setCheckState(Qt::Unchecked);
    cell(dialog, 0, 1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(checked(dialog, 1, 1));
    EXPECT_TRUE(checked(dialog, 0, 0)) << "checking Update checks its Download";
    EXPECT_TRUE(checked(dialog, 1, 0));

    // Unchecking a Download box unchecks the row's Update box.
    cell(dialog, 2, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(checked(dialog, 2, 1));
}

TEST_F(UpdateDialog, TheFirstOfAGroupComesFirstWhateverTheOrderOfTheRows)
{
    for (bool firstLast : {false, true}) {
        SCOPED_TRACE(firstLast ? "order 1 added last" : "order 1 added first");
        ConfirmUpdateDlg dialog(nullptr);
        const UpdateItem first = item(QStringLiteral("Boot"), {}, {{4, 1}});
        if (!firstLast) {
            dialog.addItem(first);
        }
        dialog.addItem(item(QStringLiteral("Main"), {}, {{4, 2}}));
        dialog.addItem(item(QStringLiteral("Sub"), {}, {{4, 2}, {6, 1}}));
        if (firstLast) {
            dialog.addItem(first);
        }
        const int firstRow = firstLast ? 2 : 0;
        EXPECT_TRUE(checked(dialog, firstRow, 1));
        EXPECT_TRUE(enabled(dialog, firstRow, 1));
        for (int row = 0; row < 3; ++row) {
            if (row == firstRow) {
                continue;
            }
            const QString name = cell(dialog, row, 2)->data(Qt::UserRole).toString();
            EXPECT_FALSE(enabled(dialog, row, 1)) << name.toStdString();
            EXPECT_FALSE(checked(dialog, row, 1));
            EXPECT_FALSE(checked(dialog, row, 0));
            EXPECT_EQ(remarks(dialog, row),
                      QStringLiteral("The Boot needs to be updated in advance. After the "
                                     "update, the %1 can be updated by opening this screen.")
                          .arg(name));
            // A disabled Update box follows only an unchecked Download box.
            cell(dialog, row, 0)->setCheckState(Qt::Checked);
            EXPECT_FALSE(checked(dialog, row, 1));
        }
    }
}

TEST_F(UpdateDialog, LongerRemarksMakeTheRowTaller)
{
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(item(QStringLiteral("A"), {1}));
    dialog.addItem(item(QStringLiteral("B"), {2}));
    const int height = dialog.tableWidget()->rowHeight(0);
    dialog.addItem(item(QStringLiteral("C"), {1, 2}));
    EXPECT_EQ(remarks(dialog, 2), "The A also needs to be updated.\nThe B also needs to be updated.");
    // At least a quarter taller for the second line; taller still where the remark wraps.
    EXPECT_GE(dialog.tableWidget()->rowHeight(2), int(height * 1.25));
    EXPECT_EQ(dialog.tableWidget()->rowHeight(0), height);
}

TEST_F(UpdateDialog, AManualItemHasNoUpdateBoxAndSaysWhy)
{
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(item(QStringLiteral("Driver"), {1}, {}, true));
    EXPECT_EQ(cell(dialog, 0, 1)->flags(), Qt::NoItemFlags);
    EXPECT_FALSE(cell(dialog, 0, 1)->data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(remarks(dialog, 0),
              "The Driver cannot be updated automatically. Refer to the installation guide or "
              "release notes to update the Driver manually");
    cell(dialog, 0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(cell(dialog, 0, 1)->data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(dialog.startButton()->isEnabled()) << "no Download box checked";
    cell(dialog, 0, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.startButton()->isEnabled());
}

TEST_F(UpdateDialog, CheckedRowsBecomeDownloads)
{
    QWidget about;
    ConfirmUpdateDlg dialog(&about);
    dialog.addItem(item(QStringLiteral("A")));
    dialog.addItem(item(QStringLiteral("B"), {7}));
    dialog.addItem(item(QStringLiteral("C")));
    cell(dialog, 1, 1)->setCheckState(Qt::Unchecked);
    cell(dialog, 2, 0)->setCheckState(Qt::Unchecked);
    dialog.downloadFolderEdit()->setText(home.path());
    QList<UpdateAction*> actions;
    dialog.createActions(actions);
    ASSERT_EQ(actions.size(), 2);
    auto* a = qobject_cast<DownloadPrg*>(actions[0]);
    auto* b = qobject_cast<DownloadPrg*>(actions[1]);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->parentWidget(), &about) << "downloads belong to the about view, not to the dialog";
    EXPECT_EQ(a->url(), "http://h/pkg/A.zip");
    EXPECT_EQ(a->folder(), home.path());
    EXPECT_TRUE(a->installFlag());
    EXPECT_EQ(a->name(), "A");
    EXPECT_FALSE(b->installFlag());
    EXPECT_EQ(b->flags().packageNumbers, QList<int>{7});
    qDeleteAll(actions);
}

TEST_F(UpdateDialog, CheckBoxesToggleOnlyInsideTheirCentredArea)
{
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(item(QStringLiteral("Tools")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    MyTableWidget* table = dialog.tableWidget();
    const QRect cellRect = table->visualItemRect(cell(dialog, 0, 0));
    QStyleOptionViewItem option;
    option.rect = cellRect;
    option.decorationSize = QSize(16, 16);
    option.widget = table;
    const QRect box = ItemDelegate::checkRect(option);
    EXPECT_EQ(box.center().x(), cellRect.center().x());
    EXPECT_EQ(box.size(), QSize(21, 16));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(cellRect.left() + 2, cellRect.center().y()));
    EXPECT_TRUE(checked(dialog, 0, 0)) << "outside the box: no change";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_FALSE(checked(dialog, 0, 0));
    EXPECT_FALSE(checked(dialog, 0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(cell(dialog, 0, 1)).center());
    EXPECT_TRUE(checked(dialog, 0, 1));
    EXPECT_TRUE(checked(dialog, 0, 0));
}

TEST_F(UpdateDialog, TheReleaseNotesButtonSinksWhilePressedAndOpensTheNotes)
{
    LocalHttpServer http;
    http.setRoute(QStringLiteral("/notes/Tools.pdf"), HttpResponse::ok("%PDF-1.4"));
    QFile::remove(QDir::tempPath() + QStringLiteral("/Tools.pdf"));
    ConfirmUpdateDlg dialog(nullptr);
    dialog.addItem(
        item(QStringLiteral("Tools"), {}, {}, false, http.url(QStringLiteral("/notes/Tools.pdf"))));
    dialog.addItem(item(QStringLiteral("Other"), {}, {}, false, QString()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    MyTableWidget* table = dialog.tableWidget();
    const QPoint notes = table->visualItemRect(cell(dialog, 0, 4)).center();
    const QPoint elsewhere = table->visualItemRect(cell(dialog, 0, 3)).center();

    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, notes);
    EXPECT_EQ(table->pressedCell(), cell(dialog, 0, 4));
    EXPECT_TRUE(cell(dialog, 0, 4)->data(Qt::DisplayRole).toBool()) << "sunken while pressed";
    QTest::mouseMove(table->viewport(), elsewhere);
    QMouseEvent move(QEvent::MouseMove, elsewhere, table->viewport()->mapToGlobal(elsewhere), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    EXPECT_EQ(cell(dialog, 0, 4)->data(Qt::DisplayRole).toInt(), 0) << "raised once the mouse leaves";
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, elsewhere);
    EXPECT_EQ(table->pressedCell(), nullptr);
    EXPECT_TRUE(services.opened.isEmpty());

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, notes);
    EXPECT_FALSE(cell(dialog, 0, 4)->data(Qt::DisplayRole).toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services.opened.isEmpty(); }, 10000));
    EXPECT_EQ(services.opened, QStringList{QDir::tempPath() + QStringLiteral("/Tools.pdf")});
    EXPECT_EQ(http.hits(QStringLiteral("/notes/Tools.pdf")), 1);

    // A row without notes: a disabled button that fetches nothing. A click starts its fetch at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.findChildren<ShowPDF*>().isEmpty(); }, 10000))
        << "the first fetch is done";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(cell(dialog, 1, 4)).center());
    EXPECT_TRUE(dialog.findChildren<ShowPDF*>().isEmpty()) << "no fetch started";
    EXPECT_EQ(services.opened.size(), 1);
}

} // namespace
