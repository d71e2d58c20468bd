// The 27-pixel bar at the top of the main window.
//
// Its buttons, scene list and file menu do not exist yet in this application; the bar answers the
// shell's calls: the save question before scenes are replaced, the end of a store wait, the
// refresh of the scene list, and the dialogs it may have open.
#pragma once

#include "mixer/app/views/BaseArea.h"

class QDialog;

// GUI thread only.
class ToolArea : public BaseArea
{
    Q_OBJECT

public:
    ToolArea(QWidget* parent, SetupData* setupData);

    // Asks whether to save changed scenes before they are replaced: true to go on.
    bool confirmSave();
    // The store or import dialog while it runs; null otherwise.
    QDialog* storeDialog() const { return nullptr; }
    QDialog* importDialog() const { return nullptr; }

public slots:
    void finishStore();
    void slotUpdateSceneList();
};
