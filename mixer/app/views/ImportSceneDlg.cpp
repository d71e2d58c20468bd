#include "mixer/app/views/ImportSceneDlg.h"

#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/widgets/ListBox.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QShortcut>

#include <algorithm>

namespace {

constexpr int kSceneCount = 20;

void addShortcut(ImportSceneDlg* dialog, QKeyCombination key, void (ImportSceneDlg::*slot)())
{
    auto* shortcut = new QShortcut(QKeySequence(key), dialog);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog, slot);
}

// The row of the current scene, -1 when no scene is current.
int currentRow(const SceneMemory* scenes)
{
    const int current = scenes != nullptr ? scenes->currentSceneNumber() : 0;
    return current >= 1 && current <= kSceneCount ? current - 1 : -1;
}

} // namespace

ImportSceneDlg::ImportSceneDlg(QWidget* parent, SetupData* setupData)
    : SceneDialogFrame(parent, QSize(462, 433), QStringLiteral(":/images/lx_back_import.png"),
                       QRect(0, 0, 460, 32)),
      m_setupData(setupData), m_sceneMemory(setupData != nullptr ? setupData->sceneMemory() : nullptr),
      m_fileList(
          makeSceneList(this, QRect(28, 64, 189, 319), QStringLiteral(":/images/lx_back_textbox.png"))),
      m_memoryList(makeSceneList(this, QRect(245, 64, 189, 319),
                                 QStringLiteral(":/images/lx_back_textbox.png"), currentRow(m_sceneMemory))),
      m_okButton(
          new PushButtonController(this, QPoint(323, 396), QStringLiteral(":/images/lx_btn_ok.png"), false))
{
    setFocusPolicy(Qt::NoFocus);
    auto* import =
        new PushButtonController(this, QPoint(221, 214), QStringLiteral(":/images/lx_btn_import.png"), false);
    auto* file =
        new PushButtonController(this, QPoint(197, 41), QStringLiteral(":/images/lx_btn_folder.png"), false);
    auto* cancel =
        new PushButtonController(this, QPoint(385, 396), QStringLiteral(":/images/lx_btn_cancel.png"), false);
    auto* close =
        new PushButtonController(this, QPoint(7, 7), QStringLiteral(":/images/lx_btn_close.png"), true);
    connect(import, qOverload<>(&PushButtonController::clicked), this,
            &ImportSceneDlg::slotImportButtonClicked);
    connect(file, qOverload<>(&PushButtonController::clicked), this, &ImportSceneDlg::slotFileButtonClicked);
    connect(m_okButton, qOverload<>(&PushButtonController::clicked), this,
            &ImportSceneDlg::slotOkButtonClicked);
    connect(cancel, qOverload<>(&PushButtonController::clicked), this,
            &ImportSceneDlg::slotCloseButtonClicked);
    connect(close, qOverload<>(&PushButtonController::clicked), this,
            &ImportSceneDlg::slotCloseButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Escape), &ImportSceneDlg::slotCloseButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Enter), &ImportSceneDlg::slotOkButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Return), &ImportSceneDlg::slotOkButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Left), &ImportSceneDlg::slotLeftKeyPressed);
    addShortcut(this, QKeyCombination(Qt::Key_Right), &ImportSceneDlg::slotRightKeyPressed);
    addShortcut(this, QKeyCombination(Qt::ControlModifier, Qt::Key_R),
                &ImportSceneDlg::slotFileButtonClicked);
    m_okButton->setEnabled(false);

    fillFileList();
    m_fileList->setCurrentIndex(0);
    for (int i = 0; i < kSceneCount; ++i) {
        m_memoryList->setItemText(i, m_sceneMemory != nullptr ? m_sceneMemory->sceneName(i + 1) : QString());
    }
    m_memoryList->setCurrentIndex(std::max(currentRow(m_sceneMemory), 0));
    m_fileList->setFocus();
}

ImportSceneDlg::~ImportSceneDlg()
{
    if (m_sceneMemory != nullptr) {
        m_sceneMemory->discardImport();
    }
}

void ImportSceneDlg::fillFileList()
{
    for (int i = 0; i < kSceneCount; ++i) {
        m_fileList->setItemText(i,
                                m_sceneMemory != nullptr ? m_sceneMemory->importSceneName(i + 1) : QString());
    }
    m_fileList->update();
}

void ImportSceneDlg::slotImportButtonClicked()
{
    const int left = m_fileList->currentIndex();
    const int right = m_memoryList->currentIndex();
    if (m_sceneMemory == nullptr || left < 0 || left >= kSceneCount || right < 0 || right >= kSceneCount) {
        return;
    }
    m_sceneMemory->stageImport(left + 1, right + 1);
    m_memoryList->setItemText(right, m_sceneMemory->importSceneName(left + 1));
    m_memoryList->repaint();
    m_okButton->setEnabled(true);
}

void ImportSceneDlg::slotFileButtonClicked()
{
    if (m_sceneMemory == nullptr) {
        return;
    }
    const QPointer<QWidget> focused = focusWidget();
    const QPointer<ImportSceneDlg> alive(this);
    m_sceneMemory->openFile(this, true);
    if (alive.isNull()) {
        return;
    }
    // The device may have gone to the host extension, or the mixer been blinded, meanwhile.
    if (m_setupData != nullptr && (m_setupData->isReleased() || m_setupData->isBlind())) {
        QCoreApplication::postEvent(this, new QCloseEvent);
        return;
    }
    fillFileList();
    if (!focused.isNull()) {
        focused->setFocus();
    }
}

void ImportSceneDlg::slotOkButtonClicked()
{
    if (m_done || m_sceneMemory == nullptr || !m_okButton->isEnabled()) {
        return;
    }
    m_done = true;
    if (m_sceneMemory->importOverwritesModified()) {
        const QPointer<ImportSceneDlg> alive(this);
        const auto answer = MyMessageBox::question(this, tr("Parameter is modified.\nOK?"),
                                                   MyMessageBox::Yes | MyMessageBox::No, MyMessageBox::Yes);
        if (alive.isNull()) {
            return;
        }
        if (answer != MyMessageBox::Yes) {
            m_done = false;
            return;
        }
    }
    if (m_sceneMemory->applyImport()) {
        emit sendStoreSceneCommand();
    }
    emit sceneStoreCompleted();
    close();
}

void ImportSceneDlg::slotCloseButtonClicked()
{
    close();
}

void ImportSceneDlg::slotLeftKeyPressed()
{
    if (!m_fileList->hasFocus()) {
        m_fileList->setFocus();
    }
}

void ImportSceneDlg::slotRightKeyPressed()
{
    if (!m_memoryList->hasFocus()) {
        m_memoryList->setFocus();
    }
}
