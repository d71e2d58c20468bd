#include "mixer/app/views/ToolArea.h"

#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/widgets/MyMessageBox.h"

#include <QDir>

ToolArea::ToolArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    setFixedSize(481, 27);
}

bool ToolArea::confirmSave()
{
    SceneMemory* scenes = setupData() != nullptr ? setupData()->sceneMemory() : nullptr;
    if (scenes == nullptr || !scenes->isModified()) {
        return true;
    }
    const QString fileName = scenes->fileName();
    const bool unnamed = fileName.isEmpty();
    const QString name =
        unnamed ? QStringLiteral("Untitled") : QDir(scenes->workingFolder()).filePath(fileName);
    switch (MyMessageBox::question(this, tr("Save changes to %1").arg(name),
                                   MyMessageBox::Yes | MyMessageBox::No | MyMessageBox::Cancel)) {
    case MyMessageBox::Yes:
        return scenes->saveFile(this, unnamed ? QStringLiteral("Untitled") : QString());
    case MyMessageBox::No:
        return true;
    default:
        return false;
    }
}

void ToolArea::finishStore() {}

void ToolArea::slotUpdateSceneList() {}
