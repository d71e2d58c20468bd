#include "mixer/app/views/ToolArea.h"

#include "mixer/app/binding/ButtonGroup.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/views/ImportSceneDlg.h"
#include "mixer/app/views/SceneStoreDlg.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/CMenuStyle.h"
#include "mixer/app/widgets/LXUtilities.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>

namespace {

ToolArea::DialogRunner& dialogRunner()
{
    static ToolArea::DialogRunner runner;
    return runner;
}

} // namespace

ToolArea::ToolArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    setFixedSize(481, 27);
    const QFont& bold = ApplicationFonts::font(ApplicationFonts::Ebm10Bold);

    m_close = new PushButtonController(this, QPoint(6, 3), QStringLiteral(":/images/lx_btn_close.png"), true);
    m_minimize =
        new PushButtonController(this, QPoint(25, 3), QStringLiteral(":/images/lx_btn_minimum.png"), false);
    // Four rows: the button shows that it does nothing while the window is masked.
    m_file = new PushButtonController(this, QPoint(54, 3), QStringLiteral(":/images/lx_btn_file.png"), true);
    m_sceneNumber = new LabelController(this, QRect(QPoint(74, 3), QPoint(103, 22)));
    m_sceneNumber->setTextColor(Qt::white);
    m_sceneNumber->setBackgroundColor(Qt::black);
    m_sceneNumber->setAlignment(Qt::AlignCenter);
    m_sceneNumber->setFont(bold);

    m_sceneList = new ComboBoxController(
        this, QRect(QPoint(104, 3), QPoint(252, 22)), QPoint(129, 0),
        QStringLiteral(":/images/lx_btn_pulldown.png"), QSize(187, 355), QPoint(6, 10),
        QStringLiteral(":/images/iom_bak_textbox_pulldown.png"), QRect(QPoint(6, 10), QPoint(26, 24)),
        QRect(QPoint(29, 10), QPoint(194, 24)), 1, true);
    m_sceneList->popupOffset = QPoint(-35, 5);
    m_sceneList->popupBackground = QPixmap(QStringLiteral(":/images/lx_back_pulldown.png"));
    m_sceneList->backgroundColor = Qt::black;
    // The field keeps its box while the window is masked, as the scene number beside it does.
    m_sceneList->disabledBackgroundColor = Qt::black;
    m_sceneList->textColor = Qt::white;
    m_sceneList->disabledTextColor = Qt::white;
    m_sceneList->listHighlightTextColor = Qt::white;
    m_sceneList->listTextColor = QColor(153, 153, 153);
    m_sceneList->setFont(bold);
    m_sceneList->maxTextLength = 16;
    SceneMemory* memory = scenes();
    for (int index = 0; index < kSceneCount; ++index) {
        m_sceneList->addItem(memory != nullptr ? memory->sceneName(index)
                                               : SceneMemory::defaultSceneName(index));
    }
    connect(m_sceneList, &ComboBoxController::selected, this, &ToolArea::slotSceneListSelected);
    connect(m_sceneList, &ComboBoxController::editTextChanged, this, &ToolArea::slotSceneNameEditTextChanged);

    m_store =
        new PushButtonController(this, QPoint(253, 3), QStringLiteral(":/images/lx_btn_store.png"), true);
    const std::array<QString, 3> viewImages{QStringLiteral(":/images/lx_btn_top_mix.png"),
                                            QStringLiteral(":/images/lx_btn_setting.png"),
                                            QStringLiteral(":/images/lx_btn_info.png")};
    m_viewGroup = new ButtonGroup(this);
    for (size_t index = 0; index < m_viewButtons.size(); ++index) {
        m_viewButtons[index] =
            new ToggleButtonController(this, QPoint(324 + 35 * int(index), 6), viewImages[index], true);
        m_viewGroup->addButton(m_viewButtons[index]);
    }
    m_viewButtons[0]->setChecked(true);
    m_manual =
        new PushButtonController(this, QPoint(455, 3), QStringLiteral(":/images/lx_btn_question.png"), false);

    m_storeTimer.setSingleShot(true);
    m_storeTimer.setInterval(kStoreTimeoutMs);
    connect(&m_storeTimer, &QTimer::timeout, this, &ToolArea::finishStore);

    connect(m_close, qOverload<>(&PushButtonController::clicked), this, &ToolArea::slotCloseButtonClicked);
    connect(m_minimize, qOverload<>(&PushButtonController::clicked), this,
            &ToolArea::slotMinimizeButtonClicked);
    connect(m_file, qOverload<>(&PushButtonController::clicked), this, &ToolArea::slotMenuButtonClicked);
    connect(m_store, qOverload<>(&PushButtonController::clicked), this,
            &ToolArea::slotSceneStoreButtonClicked);
    connect(m_manual, qOverload<>(&PushButtonController::clicked), this,
            &ToolArea::slotQuestionButtonClicked);
    connect(m_viewGroup, &ButtonGroup::buttonChanged, this, &ToolArea::slotViewButtonChanged);
    if (setupData != nullptr) {
        connect(setupData, &SetupData::blindEnabled, this, &ToolArea::slotBlindEnabled);
        // A view chosen elsewhere (the settings file, a test) shows on the buttons too.
        connect(setupData, &SetupData::viewTypeChanged, this, [this](int type) {
            if (type >= 0 && type < int(m_viewButtons.size())) {
                const QSignalBlocker blocker(m_viewGroup);
                m_viewButtons[size_t(type)]->setChecked(true);
            }
        });
    }

    const auto shortcut = [this](const QKeySequence& keys, void (ToolArea::*slot)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &ToolArea::slotFileOpen);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &ToolArea::slotFileSave);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), &ToolArea::slotImportScene);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_T), &ToolArea::slotSceneStoreButtonClicked);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &ToolArea::slotSceneListOpen);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_F), &ToolArea::slotMenuButtonClicked);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_M), &ToolArea::slotMixerViewSelected);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_S), &ToolArea::slotSetupViewSelected);
    shortcut(QKeySequence(Qt::ALT | Qt::Key_A), &ToolArea::slotAboutViewSelected);

    showCurrentScene();
}

SceneMemory* ToolArea::scenes() const
{
    return setupData() != nullptr ? setupData()->sceneMemory() : nullptr;
}

bool ToolArea::isBlind() const
{
    return setupData() != nullptr && setupData()->isBlind();
}

void ToolArea::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

int ToolArea::runDialog(QDialog* dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog->exec();
}

void ToolArea::resizeEvent(QResizeEvent* event)
{
    BaseArea::resizeEvent(event);
    m_manual->move(width() - 27, 3);
}

bool ToolArea::confirmSave()
{
    SceneMemory* memory = scenes();
    if (memory == nullptr || !memory->isModified()) {
        return true;
    }
    const bool unnamed = memory->fileName().isEmpty();
    const QString name = unnamed ? QStringLiteral("Untitled") : memory->filePath();
    switch (MyMessageBox::question(this, tr("Save changes to %1").arg(name),
                                   MyMessageBox::Yes | MyMessageBox::No | MyMessageBox::Cancel)) {
    case MyMessageBox::Yes:
        return memory->saveFile(this, unnamed ? QStringLiteral("Untitled") : QString());
    case MyMessageBox::No:
        return true;
    default:
        return false;
    }
}

void ToolArea::slotCloseButtonClicked()
{
    QWidget* mainWindow = window();
    if (mainWindow == this || mainWindow->close()) {
        QCoreApplication::quit();
    }
}

void ToolArea::slotMinimizeButtonClicked()
{
    window()->showMinimized();
}

void ToolArea::slotMenuButtonClicked()
{
    if (!m_sceneList->isEnabled()) {
        return;
    }
    CMenuStyle style; // outlives the menu that uses it
    QMenu menu(this);
    menu.setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Expanded));
    menu.setStyle(&style);
    const auto entry = [&menu, this](const QString& text, const QString& keys, void (ToolArea::*slot)()) {
        QAction* action = menu.addAction(text, this, slot);
        if (!keys.isEmpty()) {
            action->setShortcut(QKeySequence(keys));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
    };
    entry(tr("&Open"), QStringLiteral("Ctrl+O"), &ToolArea::slotFileOpen);
    entry(tr("&Save"), QStringLiteral("Ctrl+S"), &ToolArea::slotFileSave);
    menu.addSeparator();
    entry(tr("&Import Scene"), QStringLiteral("Ctrl+I"), &ToolArea::slotImportScene);
    menu.addSeparator();
    entry(tr("Initialize &All Scenes"), QString(), &ToolArea::slotInitializeScene);
    menu.exec(mapToGlobal(QPoint(54, 23)));
}

void ToolArea::slotViewButtonChanged(int id)
{
    if (setupData() != nullptr) {
        setupData()->setViewType(id);
    }
}

void ToolArea::selectView(int id)
{
    if (m_sceneList->isEnabled()) {
        m_viewGroup->checkButton(id);
    }
}

void ToolArea::slotMixerViewSelected()
{
    selectView(0);
}

void ToolArea::slotSetupViewSelected()
{
    selectView(1);
}

void ToolArea::slotAboutViewSelected()
{
    selectView(2);
}

void ToolArea::slotSceneListOpen()
{
    if (m_sceneList->isEnabled()) {
        m_sceneList->slotOpenPopup();
    }
}

void ToolArea::slotFileOpen()
{
    SceneMemory* memory = scenes();
    if (memory == nullptr || !m_sceneList->isEnabled() || !confirmSave()) {
        return;
    }
    memory->openFile(this, false);
    slotUpdateSceneList();
}

void ToolArea::slotFileSave()
{
    if (SceneMemory* memory = scenes(); memory != nullptr && m_sceneList->isEnabled()) {
        memory->saveFile(this, QString());
    }
}

void ToolArea::slotImportScene()
{
    SceneMemory* memory = scenes();
    if (memory == nullptr || !m_sceneList->isEnabled() || !memory->openFile(this, true)) {
        return;
    }
    if (setupData()->isReleased() || setupData()->isBlind()) {
        return;
    }
    auto* dialog = new ImportSceneDlg(nullptr, setupData());
    connect(dialog, &ImportSceneDlg::sceneStoreCompleted, this, &ToolArea::slotUpdateSceneList);
    connect(dialog, &ImportSceneDlg::sendStoreSceneCommand, this, &ToolArea::slotSendStoreSceneCommand);
    m_importDialog = dialog;
    runDialog(dialog);
    m_importDialog = nullptr;
}

void ToolArea::slotInitializeScene()
{
    SceneMemory* memory = scenes();
    if (memory == nullptr) {
        return;
    }
    if (MyMessageBox::question(this, tr("Initialize all scenes?"), MyMessageBox::Yes | MyMessageBox::No,
                               MyMessageBox::Yes) == MyMessageBox::Yes) {
        memory->initializeAllScenes();
        slotUpdateSceneList();
    }
}

void ToolArea::slotSceneStoreButtonClicked()
{
    if (scenes() == nullptr || !m_sceneList->isEnabled()) {
        return;
    }
    auto* dialog = new SceneStoreDlg(nullptr, setupData());
    connect(dialog, &SceneStoreDlg::sceneStoreCompleted, this, &ToolArea::slotUpdateSceneList);
    connect(dialog, &SceneStoreDlg::sendStoreSceneCommand, this, &ToolArea::slotSendStoreSceneCommand);
    m_storeDialog = dialog;
    runDialog(dialog);
    m_storeDialog = nullptr;
}

void ToolArea::slotSceneListSelected(int index)
{
    SceneMemory* memory = scenes();
    if (memory == nullptr || index < 0 || index >= kSceneCount) {
        return;
    }
    m_sceneList->editable = memory->hasSceneData(index);
    m_sceneNumber->setText(QString::number(index));
    if (memory->recallScene(index)) {
        memory->setCurrentSceneNumber(index);
        slotSendStoreSceneCommand();
    } else if (memory->isSceneEmpty(index, false)) {
        memory->setCurrentSceneNumber(index);
    } else {
        MyMessageBox::warning(this, tr("Failed to recall scene"), MyMessageBox::Ok);
        showCurrentScene();
    }
}

void ToolArea::slotSceneNameEditTextChanged(const QString& text)
{
    if (SceneMemory* memory = scenes()) {
        memory->setSceneName(memory->currentSceneNumber(), text);
    }
}

void ToolArea::slotSendStoreSceneCommand()
{
    if (NS_LXUtilities::isDriverSettingOff()) {
        return;
    }
    if (!m_storeTimer.isActive()) {
        m_storeTimer.start();
    }
    m_sceneList->setEnabled(false);
    m_store->setEnabled(false);
    // Greyed for up to ten seconds when the device is slow to answer: the person is told why.
    const QString why = tr("Waiting for the device to confirm the scene store.");
    m_sceneList->setToolTip(why);
    m_store->setToolTip(why);
}

void ToolArea::finishStore()
{
    if (NS_LXUtilities::isDriverSettingOff()) {
        return;
    }
    m_storeTimer.stop();
    m_sceneList->setToolTip(QString());
    m_store->setToolTip(QString());
    // While the window is masked the controls stay disabled; lifting the blind enables them.
    if (!isBlind()) {
        m_sceneList->setEnabled(true);
        m_store->setEnabled(true);
    }
}

void ToolArea::slotBlindEnabled(bool blind)
{
    if (NS_LXUtilities::isDriverSettingOff()) {
        return;
    }
    m_file->setEnabled(!blind);
    for (ToggleButtonController* button : m_viewButtons) {
        button->setEnabled(!blind);
    }
    // A store still waiting for the device keeps its two controls disabled.
    const bool editing = !blind && !m_storeTimer.isActive();
    m_store->setEnabled(editing);
    m_sceneList->setEnabled(editing);
}

void ToolArea::slotQuestionButtonClicked()
{
    NS_LXUtilities::openModuleDocument(nullptr, QStringLiteral("LX62_OperationManual.pdf"),
                                       QStringLiteral("Panorel_LX62"));
}

void ToolArea::showCurrentScene()
{
    SceneMemory* memory = scenes();
    const int current = memory != nullptr ? memory->currentSceneNumber() : 1;
    if (memory != nullptr) {
        m_sceneList->setItemText(current, memory->sceneName(current));
    }
    // A mix no scene holds (another program's) is named by none.
    const bool named = memory == nullptr || memory->devicePlaysCurrentScene();
    m_sceneList->setCurrentIndex(named ? current : -1, false);
    m_sceneList->editable = named && memory != nullptr && memory->hasSceneData(current);
    m_sceneList->update();
    m_sceneNumber->setText(named ? QString::number(current) : QString());
}

void ToolArea::slotUpdateSceneList()
{
    SceneMemory* memory = scenes();
    if (memory == nullptr) {
        return;
    }
    for (int index = 1; index < kSceneCount; ++index) {
        m_sceneList->setItemText(index, memory->sceneName(index));
    }
    showCurrentScene();
}
