// The dialog that copies chosen scenes of a scene file (the import list) into chosen scene
// memories: each Import stages one copy, OK applies them all at once, any other way out drops
// them. The tool area runs it modally after reading the file; it deletes itself when closed.
#pragma once

#include "mixer/app/views/SceneDialogParts.h"

class ListBox;
class PushButtonController;
class SceneMemory;
class SetupData;

// GUI thread only.
class ImportSceneDlg : public SceneDialogFrame
{
    Q_OBJECT

public:
    explicit ImportSceneDlg(QWidget* parent = nullptr, SetupData* setupData = nullptr);
    // Drops what was staged and not applied, and clears the import list.
    ~ImportSceneDlg() override;

    ListBox* fileList() const { return m_fileList; }
    ListBox* memoryList() const { return m_memoryList; }
    PushButtonController* okButton() const { return m_okButton; }

signals:
    void sceneStoreCompleted();
    void sendStoreSceneCommand();

public slots:
    void slotImportButtonClicked();
    void slotOkButtonClicked();
    void slotCloseButtonClicked();
    void slotFileButtonClicked();
    void slotLeftKeyPressed();
    void slotRightKeyPressed();

private:
    void fillFileList();

    SetupData* m_setupData;
    SceneMemory* m_sceneMemory;
    ListBox* m_fileList;
    ListBox* m_memoryList;
    PushButtonController* m_okButton;
    bool m_done = false;
};
