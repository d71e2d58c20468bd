// The 27-pixel bar at the top of the main window: window buttons, the file menu, the scene number
// and list, the store button, the view buttons and the manual. It also waits for the device to
// confirm a scene store.
#pragma once

#include "mixer/app/views/BaseArea.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

class ButtonGroup;
class ComboBoxController;
class LabelController;
class PushButtonController;
class QDialog;
class SceneMemory;
class ToggleButtonController;

// GUI thread only.
class ToolArea : public BaseArea
{
    Q_OBJECT

public:
    static constexpr int kStoreTimeoutMs = 10000;
    static constexpr int kSceneCount = 21;

    ToolArea(QWidget* parent, SetupData* setupData);

    // Asks whether to save changed scenes before they are replaced: true to go on.
    bool confirmSave();
    // The store or import dialog while it runs; null otherwise.
    QDialog* storeDialog() const { return m_storeDialog; }
    QDialog* importDialog() const { return m_importDialog; }

    ComboBoxController* sceneList() const { return m_sceneList; }
    LabelController* sceneNumber() const { return m_sceneNumber; }
    PushButtonController* closeButton() const { return m_close; }
    PushButtonController* minimizeButton() const { return m_minimize; }
    PushButtonController* fileButton() const { return m_file; }
    PushButtonController* storeButton() const { return m_store; }
    PushButtonController* manualButton() const { return m_manual; }
    ToggleButtonController* viewButton(int index) const { return m_viewButtons.at(size_t(index)); }
    QTimer& storeTimer() { return m_storeTimer; }
    bool isWaitingForStore() const { return m_storeTimer.isActive(); }

    // How the store and import dialogs run modally; tests put their own in. Empty restores exec().
    using DialogRunner = std::function<int(QDialog* dialog)>;
    static void setDialogRunner(DialogRunner runner);

public slots:
    void slotCloseButtonClicked();
    void slotMinimizeButtonClicked();
    void slotMenuButtonClicked();
    void slotViewButtonChanged(int id);
    void slotFileOpen();
    void slotFileSave();
    void slotImportScene();
    void slotInitializeScene();
    void slotSceneStoreButtonClicked();
    void slotSceneListSelected(int index);
    void slotSceneNameEditTextChanged(const QString& text);
    void slotSendStoreSceneCommand();
    void finishStore();
    void slotUpdateSceneList();
    void slotBlindEnabled(bool blind);
    void slotQuestionButtonClicked();
    void slotSceneListOpen();
    void slotMixerViewSelected();
    void slotSetupViewSelected();
    void slotAboutViewSelected();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SceneMemory* scenes() const;
    bool isBlind() const;
    void selectView(int id);
    void showCurrentScene();
    int runDialog(QDialog* dialog);

    PushButtonController* m_close;
    PushButtonController* m_minimize;
    PushButtonController* m_file;
    LabelController* m_sceneNumber;
    ComboBoxController* m_sceneList;
    PushButtonController* m_store;
    std::array<ToggleButtonController*, 3> m_viewButtons{};
    ButtonGroup* m_viewGroup;
    PushButtonController* m_manual;
    QTimer m_storeTimer;
    QPointer<QDialog> m_storeDialog;
    QPointer<QDialog> m_importDialog;
};
