// The scene store and import dialogs on a fake device memory, offscreen: what they propose, how an
// edit of the name ends before it is stored, what Import, OK and Cancel do to the scene memories,
// and a picture of each (<screenshots>/scene-store.png, scene-import.png). The store keys a person
// types and the pointer moved over the lists run on a private X server (StoreDialogInPerson,
// ImportDialogInPerson).
#include "SceneChunks.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/views/ImportSceneDlg.h"
#include "mixer/app/views/SceneStoreDlg.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/ListBox.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "testsupport/FakeParmlink.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/TestFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

// Last: the X headers' macros.
#include "PersonAtWidgets.h"

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;
using NS_LXUtilities::CustomLineEdit;

namespace {

std::vector<uint8_t> chunk(uint8_t fill)
{
    return lx62::mixer::testing::sceneChunk(fill);
}

void click(QWidget* widget, QPoint at = QPoint(3, 3))
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// The centre of list row `row`.
QPoint row(int index)
{
    return QPoint(40, index * kSceneItemPitch + 7);
}

void saveScreenshot(QWidget* dialog, const char* name)
{
    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    ASSERT_TRUE(dialog->grab().save(path));
    std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

class SceneDialogs : public testing::Test
{
protected:
    SceneDialogs() : fake(ComPtr<FakeParmlink>::adopt(new FakeParmlink))
    {
        fake->setSceneChunk(chunk(0x10));
        SetupData::setComponentFactory(
            [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
        setup = std::make_unique<SetupData>(nullptr);
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            questions.append(box.text());
            if (QAbstractButton* button = box.button(answer))
                button->click();
            return 0;
        });
    }
    ~SceneDialogs() override
    {
        MyMessageBox::setExecHook({});
        setup.reset();
        SetupData::setComponentFactory({});
    }

    SceneMemory& scenes() { return *setup->sceneMemory(); }

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : fake->calls())
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    template <typename Dialog> static void showActive(Dialog* dialog)
    {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    // A scene file holding "File 2" as scene 2 and "File 3" as scene 3.
    QString writeFileWithTwoScenes()
    {
        SceneMemory source(fake.get(), nullptr);
        fake->setSceneChunk(chunk(0x22));
        EXPECT_TRUE(source.storeScene(2, QStringLiteral("File 2")));
        fake->setSceneChunk(chunk(0x33));
        EXPECT_TRUE(source.storeScene(3, QStringLiteral("File 3")));
        fake->setSceneChunk(chunk(0x10));
        const QString path = folder.filePath(QStringLiteral("two.LX62"));
        EXPECT_TRUE(source.writeFile(path, nullptr));
        return path;
    }

    ComPtr<FakeParmlink> fake;
    std::unique_ptr<SetupData> setup;
    QStringList questions;
    MyMessageBox::StandardButton answer = MyMessageBox::Yes;
    QTemporaryDir folder;
};

} // namespace

TEST_F(SceneDialogs, StoreProposesTheCurrentSceneUnderItsNameOrItsDefault)
{
    struct Case
    {
        const char* storedName; // memory 5 before the dialog; null: empty
        const char* proposed;
    };
    for (const Case& c : {Case{nullptr, "Scene 5"}, Case{"Drums", "Drums"}}) {
        if (c.storedName != nullptr)
            ASSERT_TRUE(scenes().storeScene(5, QString::fromLatin1(c.storedName)));
        else
            scenes().setCurrentSceneNumber(5);
        QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, setup.get());
        EXPECT_EQ(dialog->nameField()->text(), QString::fromLatin1(c.proposed));
        EXPECT_EQ(dialog->sceneList()->currentIndex(), 4);
        EXPECT_EQ(dialog->sceneList()->item(4)->text,
                  QString::fromLatin1(c.storedName != nullptr ? c.storedName : "---"));
        EXPECT_EQ(dialog->size(), QSize(247, 472));
        delete dialog;
        scenes().initializeAllScenes();
    }
}

TEST_F(SceneDialogs, AnEditEndedElsewhereKeepsTheNameAndEnterStoresItOnce)
{
    scenes().setCurrentSceneNumber(3);
    QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, setup.get());
    QSignalSpy sent(dialog.data(), &SceneStoreDlg::sendStoreSceneCommand);
    QSignalSpy completed(dialog.data(), &SceneStoreDlg::sceneStoreCompleted);
    std::vector<std::string> order;
    QObject::connect(dialog, &SceneStoreDlg::sendStoreSceneCommand, [&] { order.push_back("send"); });
    QObject::connect(dialog, &SceneStoreDlg::sceneStoreCompleted, [&] { order.push_back("completed"); });
    showActive(dialog.data());
    saveScreenshot(dialog, "scene-store.png");

    // The name is edited at once, with all of it selected: typing replaces it.
    CustomLineEdit* editor = dialog->nameField()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialog->focusWidget(), editor);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Scene 3"));
    QTest::keyClicks(editor, QStringLiteral("Vocals and more"));
    EXPECT_EQ(editor->text(), QStringLiteral("Vocals and more"));
    QTest::keyClicks(editor, QStringLiteral("XYZ"));
    EXPECT_EQ(editor->text().size(), 16) << "at most 16 characters";

    // Another memory picked: the edit ends with the typed name, nothing is stored.
    fake->clearLog();
    click(dialog->sceneList(), row(7));
    EXPECT_EQ(dialog->sceneList()->currentIndex(), 7);
    EXPECT_FALSE(editor->isVisible()) << "the edit has ended";
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Vocals and moreX"));
    EXPECT_EQ(count("command"), 0);
    EXPECT_EQ(sent.count(), 0);

    QTest::keyClick(dialog->focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(scenes().sceneName(8), QStringLiteral("Vocals and moreX"));
    EXPECT_EQ(scenes().sceneName(3), QStringLiteral("---"));
    EXPECT_EQ(count("command 1 0"), 1) << "one store request";
    EXPECT_EQ(order, (std::vector<std::string>{"send", "completed"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000)) << "closed and deleted";
}

TEST_F(SceneDialogs, OneEscapeClosesWithoutStoringAlsoWhileTheNameIsEdited)
{
    QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, setup.get());
    QSignalSpy completed(dialog.data(), &SceneStoreDlg::sceneStoreCompleted);
    showActive(dialog.data());
    CustomLineEdit* editor = dialog->nameField()->editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Guitar"));
    fake->clearLog();
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_TRUE(scenes().isSceneEmpty(1, false));
}

TEST_F(SceneDialogs, FailedStoreSendsNothingButStillRefreshesAndCloses)
{
    QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, setup.get());
    QSignalSpy sent(dialog.data(), &SceneStoreDlg::sendStoreSceneCommand);
    QSignalSpy completed(dialog.data(), &SceneStoreDlg::sceneStoreCompleted);
    showActive(dialog.data());
    dialog->nameField()->slotEditingFinished();
    fake->setSceneChunk({}); // the device memory cannot be read
    dialog->slotOkButtonClicked();
    dialog->slotOkButtonClicked(); // OK acts once
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
}

namespace {

// How far apart two colours read, as the accessibility guidelines measure it: 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(SceneDialogs, ImportStagesTheLastChoicePerMemoryAndOkAppliesOnlyThat)
{
    ASSERT_TRUE(scenes().storeScene(1, QStringLiteral("Mine 1")));
    ASSERT_TRUE(scenes().storeScene(7, QStringLiteral("Mine 7")));
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    QSignalSpy sent(dialog.data(), &ImportSceneDlg::sendStoreSceneCommand);
    QSignalSpy completed(dialog.data(), &ImportSceneDlg::sceneStoreCompleted);
    showActive(dialog.data());
    EXPECT_EQ(dialog->size(), QSize(462, 433));
    EXPECT_EQ(dialog->fileList()->item(1)->text, QStringLiteral("File 2"));
    EXPECT_EQ(dialog->fileList()->currentIndex(), 0);
    EXPECT_EQ(dialog->memoryList()->currentIndex(), 6) << "the current scene";
    EXPECT_EQ(dialog->memoryList()->item(6)->textColor, QColor(0, 128, 0));
    // Selected, the current scene's green and the others' white read clearly on the selection.
    const QImage items(QStringLiteral(":/images/lx_back_textbox.png"));
    const QColor selection = items.pixelColor(items.width() / 2, items.height() * 3 / 4);
    for (const QColor& ink :
         {dialog->memoryList()->item(6)->highlightTextColor, dialog->memoryList()->highlightTextColor}) {
        EXPECT_GE(contrast(ink, selection), 4.5)
            << ink.name().toStdString() << " on " << selection.name().toStdString();
    }
    EXPECT_FALSE(dialog->okButton()->isEnabled());

    click(dialog->fileList(), row(1));
    click(dialog->memoryList(), row(3));
    dialog->slotImportButtonClicked(); // file scene 2 -> memory 4
    click(dialog->fileList(), row(2));
    dialog->slotImportButtonClicked(); // file scene 3 -> memory 4, replacing the first
    EXPECT_EQ(dialog->memoryList()->item(3)->text, QStringLiteral("File 3"));
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_EQ(scenes().sceneName(4), QStringLiteral("---")) << "nothing changes before OK";
    saveScreenshot(dialog, "scene-import.png");

    fake->clearLog();
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(scenes().sceneName(4), QStringLiteral("File 3"));
    EXPECT_EQ(scenes().scene(4).block.at(80), char(0x33));
    EXPECT_EQ(scenes().sceneName(1), QStringLiteral("Mine 1"));
    EXPECT_EQ(scenes().sceneName(7), QStringLiteral("Mine 7"));
    EXPECT_EQ(sent.count(), 0) << "the current scene was not replaced";
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(count("setCurrentScene"), 0);
    EXPECT_EQ(scenes().importSceneName(3), QStringLiteral("---")) << "the import list is dropped";
}

TEST_F(SceneDialogs, ReplacingTheChangedCurrentSceneAsksFirst)
{
    ASSERT_TRUE(scenes().storeScene(2, QStringLiteral("Mine 2")));
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    QSignalSpy sent(dialog.data(), &ImportSceneDlg::sendStoreSceneCommand);
    showActive(dialog.data());
    click(dialog->fileList(), row(2));
    dialog->slotImportButtonClicked(); // file scene 3 -> memory 2, the current scene
    fake->setModified(true);

    answer = MyMessageBox::No;
    dialog->slotOkButtonClicked();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Parameter is modified.\nOK?")});
    EXPECT_EQ(count("setCurrentScene"), 0);
    ASSERT_FALSE(dialog.isNull()) << "No keeps the dialog";
    EXPECT_EQ(scenes().sceneName(2), QStringLiteral("Mine 2"));

    answer = MyMessageBox::Yes;
    fake->clearLog();
    dialog->slotOkButtonClicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(scenes().sceneName(2), QStringLiteral("File 3"));
    EXPECT_EQ(count("setCurrentScene 96 1"), 1) << "the new current scene goes to the device";
    EXPECT_EQ(sent.count(), 1);
}

TEST_F(SceneDialogs, CancelAfterImportsLeavesTheMemoriesAsTheyWere)
{
    ASSERT_TRUE(scenes().storeScene(5, QStringLiteral("Mine 5")));
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    QSignalSpy completed(dialog.data(), &ImportSceneDlg::sceneStoreCompleted);
    showActive(dialog.data());
    for (int target : {0, 4, 9}) {
        click(dialog->memoryList(), row(target));
        dialog->slotImportButtonClicked();
    }
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_EQ(completed.count(), 0);
    EXPECT_EQ(scenes().sceneName(5), QStringLiteral("Mine 5"));
    EXPECT_TRUE(scenes().isSceneEmpty(1, false));
    EXPECT_TRUE(scenes().isSceneEmpty(10, false));
    // Nothing staged survives into a later apply.
    EXPECT_FALSE(scenes().applyImport());
    EXPECT_TRUE(scenes().isSceneEmpty(1, false));
}

TEST_F(SceneDialogs, FileKeyReadsAnotherFileOrClosesWhenTheDeviceWentAway)
{
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    showActive(dialog.data());
    click(dialog->fileList(), row(1));
    dialog->slotImportButtonClicked();

    // Ctrl+R, cancelled: both lists as they were.
    int asked = 0;
    QString answerPath;
    scenes().chooseOpenPath = [&](QWidget*, const QString&, const QString&) {
        ++asked;
        return answerPath;
    };
    QTest::keyClick(dialog->focusWidget(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog->fileList()->item(2)->text, QStringLiteral("File 3"));
    EXPECT_EQ(dialog->memoryList()->item(0)->text, QStringLiteral("File 2"));

    // Another file: the left list shows it, what was staged stays staged.
    SceneMemory other(fake.get(), nullptr);
    ASSERT_TRUE(other.storeScene(1, QStringLiteral("Other 1")));
    answerPath = folder.filePath(QStringLiteral("other.LX62"));
    ASSERT_TRUE(other.writeFile(answerPath, nullptr));
    dialog->slotFileButtonClicked();
    EXPECT_EQ(dialog->fileList()->item(0)->text, QStringLiteral("Other 1"));
    EXPECT_EQ(dialog->fileList()->item(2)->text, QStringLiteral("---"));
    EXPECT_EQ(dialog->memoryList()->item(0)->text, QStringLiteral("File 2"));

    // Left and Right move the focus between the lists.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Right);
    EXPECT_EQ(dialog->focusWidget(), dialog->memoryList());
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Left);
    EXPECT_EQ(dialog->focusWidget(), dialog->fileList());

    // The device went to the host extension meanwhile: the dialog closes, nothing applied.
    setup->setReleased(true);
    dialog->slotFileButtonClicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_TRUE(scenes().isSceneEmpty(1, false));
}

TEST_F(SceneDialogs, TheTopStripDragsTheDialog)
{
    QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, setup.get());
    dialog->move(100, 100);
    showActive(dialog.data());
    const QPoint start = dialog->pos();
    QTest::mousePress(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 30), dialog->mapToGlobal(QPointF(150, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.data(), &move);
    QTest::mouseRelease(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 30));
    EXPECT_EQ(dialog->pos(), start + QPoint(30, 20));

    // Below the strip nothing moves.
    const QPoint moved = dialog->pos();
    QTest::mousePress(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 50));
    QMouseEvent below(QEvent::MouseMove, QPointF(160, 90), dialog->mapToGlobal(QPointF(160, 90)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.data(), &below);
    QTest::mouseRelease(dialog.data(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 90));
    EXPECT_EQ(dialog->pos(), moved);
    delete dialog;
}

namespace {

// The store dialog worked by a person through the private X server, also under a window manager.
class StoreDialogInPerson : public SceneDialogs
{
protected:
    void SetUp() override { LX62_SKIP_WITHOUT_X_SERVER(); }

    // The dialog on the screen and active, the pointer resting at `rest`, away from its lists.
    bool showWithPointerAt(QDialog* dialog, QPoint rest)
    {
        dialog->move(200, 100);
        dialog->show();
        dialog->activateWindow();
        hands.person().moveTo(::Window(dialog->winId()), rest.x(), rest.y());
        // Active for Qt, and holding the X server's keyboard focus: a window manager that moves the
        // focus on after Qt saw the window active would end the name's edit under the person's keys.
        return QTest::qWaitForWindowActive(dialog) &&
               QTest::qWaitFor([&] { return hands.person().holdsFocus(::Window(dialog->winId())); }, 10000);
    }

    // A store dialog proposing scene 3, its name being edited; null when it never got there.
    SceneStoreDlg* openStoreDialog()
    {
        scenes().initializeAllScenes();
        scenes().setCurrentSceneNumber(3);
        auto* dialog = new SceneStoreDlg(nullptr, setup.get());
        const bool shown = showWithPointerAt(dialog, QPoint(120, 40));
        CustomLineEdit* editor = dialog->nameField()->editor();
        if (!shown || editor == nullptr || !QTest::qWaitFor([&] { return editor->hasFocus(); }, 3000)) {
            delete dialog;
            return nullptr;
        }
        fake->clearLog();
        return dialog;
    }

    lx62::mixer::testing::PersonAtWidgets hands;
};

// The import dialog the same way.
class ImportDialogInPerson : public StoreDialogInPerson
{
};

} // namespace

// The dialog opens with the proposed name being edited: a person types a name and stores it with
// one Return, one Enter or OK, as the name typed.
TEST_F(StoreDialogInPerson, OneReturnAfterTypingANameStoresIt)
{
    enum class Store
    {
        Return,
        Enter,
        OkButton,
    };
    for (const Store how : {Store::Return, Store::Enter, Store::OkButton}) {
        SCOPED_TRACE(int(how));
        QPointer<SceneStoreDlg> dialog = openStoreDialog();
        ASSERT_FALSE(dialog.isNull()) << "the name being edited";
        QSignalSpy sent(dialog.data(), &SceneStoreDlg::sendStoreSceneCommand);
        QSignalSpy completed(dialog.data(), &SceneStoreDlg::sceneStoreCompleted);

        ASSERT_TRUE(hands.type("Vocals"));
        switch (how) {
        case Store::Return:
            ASSERT_TRUE(hands.key(XK_Return));
            break;
        case Store::Enter:
            ASSERT_TRUE(hands.key(XK_KP_Enter));
            break;
        case Store::OkButton:
            ASSERT_TRUE(hands.click(dialog.data(), QPoint(106 + 28, 435 + 8)));
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000)) << "stored and closed";
        EXPECT_EQ(scenes().sceneName(3).toStdString(), "Vocals");
        EXPECT_EQ(count("command 1 0"), 1) << "one store request";
        EXPECT_EQ(sent.count(), 1);
        EXPECT_EQ(completed.count(), 1);
        delete dialog;
    }
}

// One Escape leaves the dialog while the name is being edited, and stores nothing.
TEST_F(StoreDialogInPerson, OneEscapeWhileTypingClosesWithoutStoring)
{
    QPointer<SceneStoreDlg> dialog = openStoreDialog();
    ASSERT_FALSE(dialog.isNull()) << "the name being edited";
    const QString before = scenes().sceneName(3);
    QSignalSpy completed(dialog.data(), &SceneStoreDlg::sceneStoreCompleted);
    ASSERT_TRUE(hands.type("Guitar"));
    ASSERT_TRUE(hands.key(XK_Escape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000)) << "one Escape closed it";
    EXPECT_EQ(scenes().sceneName(3), before);
    EXPECT_EQ(count("command 1 0"), 0) << "no store request";
    EXPECT_EQ(completed.count(), 0);
    delete dialog;
}

// Once the first edit has ended (a click in the list), one click in NAME edits it again: the text
// typed then is the name one Return stores.
TEST_F(StoreDialogInPerson, OneClickInTheNameEditsItAgainAndKeepsWhatIsTyped)
{
    QPointer<SceneStoreDlg> dialog = openStoreDialog();
    ASSERT_FALSE(dialog.isNull()) << "the name being edited";
    CustomLineEdit* editor = dialog->nameField()->editor();
    ASSERT_TRUE(hands.click(dialog->sceneList(), row(5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 3000)) << "the click ended the edit";

    ASSERT_TRUE(hands.click(dialog->nameField(), QPoint(20, 7)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isVisible() && editor->hasFocus(); }, 3000))
        << "one click started an edit";
    ASSERT_TRUE(hands.type("Bass"));
    ASSERT_TRUE(hands.key(XK_Return));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000)) << "stored and closed";
    EXPECT_EQ(scenes().sceneName(6).toStdString(), "Bass");
    EXPECT_EQ(count("command 1 0"), 1) << "one store request";
    delete dialog;
}

// A person who moves the mouse over the list while typing a name keeps the name edit: hovering
// lights the entry under the pointer, the keys stay in the name, and Return stores the whole name
// under the lit scene, once.
TEST_F(StoreDialogInPerson, HoveringTheListWhileTypingKeepsTheName)
{
    QPointer<SceneStoreDlg> dialog = openStoreDialog();
    ASSERT_FALSE(dialog.isNull()) << "the name being edited";
    CustomLineEdit* editor = dialog->nameField()->editor();

    ASSERT_TRUE(hands.type("Voc"));
    ListBox* list = dialog->sceneList();
    for (const int hovered : {1, 4, 7}) {
        ASSERT_TRUE(hands.moveTo(list, row(hovered)));
        EXPECT_EQ(list->currentIndex(), hovered) << "the entry under the pointer is lit";
    }
    EXPECT_TRUE(editor->hasFocus()) << "the name edit keeps the keyboard";
    ASSERT_TRUE(hands.type("als"));
    ASSERT_TRUE(hands.key(XK_Return));

    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000)) << "stored and closed";
    EXPECT_EQ(scenes().sceneName(8).toStdString(), "Vocals");
    EXPECT_TRUE(scenes().isSceneEmpty(3, false)) << "the proposed scene was not the one lit";
    EXPECT_EQ(count("command 1 0"), 1) << "one store request";
    delete dialog;
}

// Hovering the memory list lights its entry but leaves the keyboard in the list that has it: the
// arrow keys still walk the file list.
TEST_F(ImportDialogInPerson, HoveringTheOtherListLeavesTheKeysWhereTheyAre)
{
    scenes().setCurrentSceneNumber(3);
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    ASSERT_TRUE(showWithPointerAt(dialog, QPoint(230, 20)));
    ListBox* files = dialog->fileList();
    ListBox* memories = dialog->memoryList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->hasFocus(); }, 3000));

    for (const int hovered : {0, 5}) {
        ASSERT_TRUE(hands.moveTo(memories, row(hovered)));
    }
    EXPECT_EQ(memories->currentIndex(), 5) << "the entry under the pointer is lit";
    ASSERT_TRUE(hands.key(XK_Down));
    EXPECT_EQ(files->currentIndex(), 1) << "the keys stayed in the file list";
    EXPECT_EQ(memories->currentIndex(), 5);
    delete dialog;
}

// One Escape leaves the import dialog too, whichever list has the keys, and applies nothing.
TEST_F(ImportDialogInPerson, OneEscapeClosesItAndAppliesNothing)
{
    scenes().setCurrentSceneNumber(3);
    ASSERT_TRUE(scenes().importFile(nullptr, writeFileWithTwoScenes(), true));
    const QString before = scenes().sceneName(3);
    QPointer<ImportSceneDlg> dialog = new ImportSceneDlg(nullptr, setup.get());
    ASSERT_TRUE(showWithPointerAt(dialog, QPoint(230, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->fileList()->hasFocus(); }, 3000));
    ASSERT_TRUE(hands.click(dialog.data(), QPoint(221 + 10, 214 + 8))) << "Import stages a scene";
    fake->clearLog();
    ASSERT_TRUE(hands.key(XK_Escape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000)) << "one Escape closed it";
    EXPECT_EQ(scenes().sceneName(3), before) << "nothing applied";
    EXPECT_EQ(count("command 1 0"), 0);
    delete dialog;
}
