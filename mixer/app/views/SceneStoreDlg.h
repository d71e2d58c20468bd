// The dialog that stores the mixer's current state into one of the twenty scene memories under a
// name the user types. The tool area runs it modally; it deletes itself when closed.
#pragma once

#include "mixer/app/views/SceneDialogParts.h"

class LabelController;
class ListBox;
class PushButtonController;
class SceneMemory;
class SetupData;

// GUI thread only.
class SceneStoreDlg : public SceneDialogFrame
{
    Q_OBJECT

public:
    explicit SceneStoreDlg(QWidget* parent = nullptr, SetupData* setupData = nullptr);
    ~SceneStoreDlg() override;

    ListBox* sceneList() const { return m_list; }
    LabelController* nameField() const { return m_name; }

signals:
    // The scene memories may have changed: the scene list is to be refreshed.
    void sceneStoreCompleted();
    // A store request is on its way to the device; its answer ends the wait.
    void sendStoreSceneCommand();

public slots:
    void slotOkButtonClicked();
    void slotCloseButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isEditingName() const;

    SetupData* m_setupData;
    SceneMemory* m_sceneMemory;
    ListBox* m_list;
    LabelController* m_name;
    PushButtonController* m_okButton;
    bool m_done = false;
    bool m_editStarted = false;
};
