#include "mixer/app/widgets/LXUtilities.h"

#include "mixer/app/widgets/MyMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

namespace {

bool g_guiThreadBeforeApplication = true;
int g_modifiersBeforeApplication = -1;

// A reference widget whose logical DPI is chosen by the test.
class DpiWidget : public QWidget
{
public:
    explicit DpiWidget(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDpiX || metric == PdmDpiY) {
            return m_dpi;
        }
        return QWidget::metric(metric);
    }

private:
    int m_dpi;
};

// Captures the warning boxes and every file handed to the desktop; nothing is really opened.
class DocumentFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            warnings.push_back(box.text());
            advices.push_back(box.informativeText());
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Panorel LX62"));
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
            box.button(QMessageBox::Ok)->click();
            return box.result();
        });
        NS_LXUtilities::setDocumentOpener([this](const QUrl& url) {
            opened.push_back(url);
            return openerResult;
        });
    }

    void TearDown() override
    {
        MyMessageBox::setExecHook({});
        NS_LXUtilities::setDocumentOpener({});
    }

    std::vector<QString> warnings;
    std::vector<QString> advices;
    std::vector<QUrl> opened;
    bool openerResult = true;
};

} // namespace

TEST(LXUtilities, IsGuiThreadOnlyOnTheApplicationThread)
{
    EXPECT_FALSE(g_guiThreadBeforeApplication);
    EXPECT_TRUE(NS_LXUtilities::isGuiThread());
    std::optional<bool> onWorker;
    std::thread worker([&] { onWorker = NS_LXUtilities::isGuiThread(); });
    worker.join();
    EXPECT_EQ(onWorker, false);
}

struct ModifierCase
{
    Qt::KeyboardModifiers held;
    int expected;
};

TEST(LXUtilities, KeyboardModifiersAreTheExactQtFlagsOfShiftControlAndAlt)
{
    EXPECT_EQ(g_modifiersBeforeApplication, 0);
    const ModifierCase cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ShiftModifier, 0x02000000},
        {Qt::ControlModifier, 0x04000000},
        {Qt::AltModifier, 0x08000000},
        {Qt::ControlModifier | Qt::ShiftModifier, 0x06000000},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0x0E000000},
        {Qt::MetaModifier | Qt::KeypadModifier | Qt::ShiftModifier, 0x02000000},
        {Qt::MetaModifier, 0},
    };
    QWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    for (const ModifierCase& c : cases) {
        // A key event carries the modifier state the application then reports.
        QTest::keyPress(&widget, Qt::Key_A, c.held);
        EXPECT_EQ(NS_LXUtilities::keyboardModifiers(), c.expected) << std::hex << c.held.toInt();
        QTest::keyRelease(&widget, Qt::Key_A, c.held);
    }
    QTest::keyRelease(&widget, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(NS_LXUtilities::keyboardModifiers(), 0);
}

TEST(LXUtilities, DriverSettingIsOffOnlyWhenItReadsZero)
{
    const QString folder =
        QDir(qEnvironmentVariable("LX62_TEST_WORK", QDir::tempPath())).filePath("settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                       QStringLiteral("LX Editor"));
    ASSERT_TRUE(settings.fileName().startsWith(folder)) << settings.fileName().toStdString();

    settings.remove(QStringLiteral("useDriver"));
    settings.sync();
    EXPECT_FALSE(NS_LXUtilities::isDriverSettingOff()) << "absent reads as the default 1";

    const std::pair<QVariant, bool> cases[] = {
        {0, true},
        {1, false},
        {2, false},
        {-1, false},
        {QStringLiteral("0"), true},
        {QStringLiteral("1"), false},
    };
    for (const auto& [value, off] : cases) {
        settings.setValue(QStringLiteral("useDriver"), value);
        settings.sync();
        EXPECT_EQ(NS_LXUtilities::isDriverSettingOff(), off) << value.toString().toStdString();
    }
    settings.remove(QStringLiteral("useDriver"));
}

TEST(LXUtilities, ScaledFontUndoesTheScreenDpi)
{
    const struct
    {
        int dpi;
        int pointSize;
        int expected;
    } cases[] = {{96, 8, 8}, {120, 8, 6}, {120, 7, 5}, {144, 10, 6}, {72, 7, 9}, {192, 10, 5}};
    for (const auto& c : cases) {
        DpiWidget reference(c.dpi);
        ASSERT_EQ(reference.logicalDpiX(), c.dpi);
        const QFont font =
            NS_LXUtilities::scaledFont(&reference, QStringLiteral("Zelvane EBM8 Regular"), c.pointSize);
        EXPECT_EQ(font.pointSize(), c.expected) << c.dpi << " dpi, " << c.pointSize << " pt";
        EXPECT_EQ(font.family(), QStringLiteral("Zelvane EBM8 Regular"));
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_FALSE(font.italic());
        EXPECT_EQ(font.styleHint(), QFont::AnyStyle);
        EXPECT_EQ(font.styleStrategy(), QFont::NoAntialias);
    }
}

TEST_F(DocumentFixture, OpenFileHandsAnExistingFileToTheDesktop)
{
    QTemporaryFile file(QDir::temp().filePath("lx62-XXXXXX.pdf"));
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(NS_LXUtilities::openFile(file.fileName(), nullptr));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(file.fileName()));

    openerResult = false;
    EXPECT_FALSE(NS_LXUtilities::openFile(file.fileName(), nullptr));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DocumentFixture, OpenFileResolvesARelativePath)
{
    QTemporaryFile file(QDir::current().filePath("lx62-XXXXXX.txt"));
    ASSERT_TRUE(file.open());
    const QString relative = QFileInfo(file.fileName()).fileName();
    EXPECT_TRUE(NS_LXUtilities::openFile(relative, nullptr));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath(relative)));
}

TEST_F(DocumentFixture, OpenFileRefusesMissingFiles)
{
    EXPECT_FALSE(NS_LXUtilities::openFile(QStringLiteral("/nonexistent/LX62_OperationManual.pdf"), nullptr));
    EXPECT_FALSE(NS_LXUtilities::openFile(QString(), nullptr));
    EXPECT_TRUE(opened.empty());
}

TEST_F(DocumentFixture, OpenDocumentWarnsAndAnswersFalse)
{
    EXPECT_FALSE(NS_LXUtilities::openDocument(nullptr, QString()));
    EXPECT_FALSE(NS_LXUtilities::openDocument(nullptr, QStringLiteral("/nonexistent/manual.pdf")));
    const std::vector<QString> expected = {
        QStringLiteral("Failed to load \"\" document."),
        QStringLiteral("Failed to load \"/nonexistent/manual.pdf\" document.")};
    EXPECT_EQ(warnings, expected);
    EXPECT_TRUE(opened.empty());
}

TEST_F(DocumentFixture, OpenDocumentSucceedsQuietly)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(NS_LXUtilities::openDocument(nullptr, file.fileName()));
    EXPECT_TRUE(warnings.empty());

    openerResult = false;
    EXPECT_FALSE(NS_LXUtilities::openDocument(nullptr, file.fileName()));
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_TRUE(warnings[0].contains(file.fileName()));
    // A file that is there but did not open: the box says what opening it needs and where it is.
    ASSERT_EQ(advices.size(), 1U);
    EXPECT_TRUE(advices[0].startsWith(QStringLiteral("Opening it needs a program for this kind of file")))
        << advices[0].toStdString();
    EXPECT_TRUE(advices[0].endsWith(QStringLiteral("The file is ") + QFileInfo(file.fileName()).absoluteFilePath()))
        << advices[0].toStdString();
}

TEST_F(DocumentFixture, OpenModuleDocumentLooksNextToTheProgram)
{
    QTemporaryFile manual(QDir(QCoreApplication::applicationDirPath()).filePath("lx62-manual-XXXXXX.pdf"));
    ASSERT_TRUE(manual.open());
    const QString name = QFileInfo(manual.fileName()).fileName();
    EXPECT_TRUE(NS_LXUtilities::openModuleDocument(nullptr, name, QStringLiteral("Panorel_LX62")));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/" + name));
    EXPECT_TRUE(warnings.empty());

    EXPECT_FALSE(NS_LXUtilities::openModuleDocument(
        nullptr, QStringLiteral("LX62_OperationManual_missing.pdf"), QStringLiteral("Panorel_LX62")));
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0], QStringLiteral("Failed to load \"%1/LX62_OperationManual_missing.pdf\" document.")
                               .arg(QCoreApplication::applicationDirPath()));
}

int main(int argc, char** argv)
{
    // Before the application object exists nothing is the GUI thread and no key is known.
    g_guiThreadBeforeApplication = NS_LXUtilities::isGuiThread();
    g_modifiersBeforeApplication = NS_LXUtilities::keyboardModifiers();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
