#include "mixer/app/views/SceneStoreDlg.h"

#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/ListBox.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QShortcut>

namespace {

constexpr int kSceneCount = 20;

void addShortcut(SceneStoreDlg* dialog, QKeyCombination key, void (SceneStoreDlg::*slot)())
{
    auto* shortcut = new QShortcut(QKeySequence(key), dialog);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog, slot);
}

} // namespace

SceneStoreDlg::SceneStoreDlg(QWidget* parent, SetupData* setupData)
    : SceneDialogFrame(parent, QSize(247, 472), QStringLiteral(":/images/lx_back_store.png"),
                       QRect(0, 0, 247, 32)),
      m_setupData(setupData), m_sceneMemory(setupData != nullptr ? setupData->sceneMemory() : nullptr),
      m_list(makeSceneList(this, QRect(28, 103, 189, 320),
                           QStringLiteral(":/images/iom_bak_textbox_store.png"))),
      m_name(new LabelController(this, QRect(51, 63, 166, 15))),
      m_okButton(
          new PushButtonController(this, QPoint(106, 435), QStringLiteral(":/images/lx_btn_ok.png"), false))
{
    setFocusPolicy(Qt::ClickFocus);
    m_name->setTextColor(QColor(16, 155, 190));
    m_name->setBackgroundColor(QColor(Qt::black));
    auto* cancel =
        new PushButtonController(this, QPoint(168, 435), QStringLiteral(":/images/lx_btn_cancel.png"), false);
    auto* close =
        new PushButtonController(this, QPoint(7, 7), QStringLiteral(":/images/lx_btn_close.png"), true);
    connect(m_okButton, qOverload<>(&PushButtonController::clicked), this,
            &SceneStoreDlg::slotOkButtonClicked);
    connect(cancel, qOverload<>(&PushButtonController::clicked), this,
            &SceneStoreDlg::slotCloseButtonClicked);
    connect(close, qOverload<>(&PushButtonController::clicked), this, &SceneStoreDlg::slotCloseButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Escape), &SceneStoreDlg::slotCloseButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Enter), &SceneStoreDlg::slotOkButtonClicked);
    addShortcut(this, QKeyCombination(Qt::Key_Return), &SceneStoreDlg::slotOkButtonClicked);

    // The proposed scene: the current one, or else the first empty memory. A current number outside
    // the twenty scenes never points the store at "Initial Data" or past the list.
    int scene = 1;
    QString name;
    const int current = m_sceneMemory != nullptr ? m_sceneMemory->currentSceneNumber() : 0;
    if (current >= 1 && current <= kSceneCount) {
        scene = current;
        name = m_sceneMemory->isSceneEmpty(scene, false) ? SceneMemory::defaultSceneName(scene)
                                                         : m_sceneMemory->sceneName(scene);
    } else {
        const int empty = m_sceneMemory != nullptr ? m_sceneMemory->firstEmptyScene() : -1;
        scene = empty >= 1 ? empty : 1;
        name = SceneMemory::defaultSceneName(scene);
    }
    m_name->setText(name);
    m_name->setEditable(true);
    // One click in the name edits it again once the first edit has ended (a click in the list).
    m_name->installEventFilter(this);
    for (int i = 0; i < kSceneCount; ++i) {
        m_list->setItemText(i, m_sceneMemory != nullptr ? m_sceneMemory->sceneName(i + 1) : QString());
    }
    m_list->setCurrentIndex(scene - 1);
    m_okButton->setEnabled(m_sceneMemory != nullptr);
}

SceneStoreDlg::~SceneStoreDlg() = default;

void SceneStoreDlg::showEvent(QShowEvent* event)
{
    SceneDialogFrame::showEvent(event);
    if (!m_editStarted) {
        m_editStarted = true;
        m_list->setFocus();
        m_name->beginEdit();
    }
}

bool SceneStoreDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_name->beginEdit();
        return true;
    }
    return SceneDialogFrame::eventFilter(watched, event);
}

void SceneStoreDlg::focusInEvent(QFocusEvent* event)
{
    SceneDialogFrame::focusInEvent(event);
    m_list->setFocus();
}

bool SceneStoreDlg::isEditingName() const
{
    return qobject_cast<NS_LXUtilities::CustomLineEdit*>(focusWidget()) != nullptr;
}

void SceneStoreDlg::slotOkButtonClicked()
{
    if (m_done || m_sceneMemory == nullptr) {
        return;
    }
    const int row = m_list->currentIndex();
    if (row < 0 || row >= kSceneCount) {
        return;
    }
    // Return (or OK) right after typing a name stores that name: the edit ends here.
    if (isEditingName()) {
        m_name->slotEditingFinished();
    }
    m_done = true;
    if (m_sceneMemory->storeScene(row + 1, m_name->text())) {
        emit sendStoreSceneCommand();
    }
    emit sceneStoreCompleted();
    close();
}

void SceneStoreDlg::slotCloseButtonClicked()
{
    // Also while the name is being edited: one Escape leaves the dialog, storing nothing.
    close();
}
