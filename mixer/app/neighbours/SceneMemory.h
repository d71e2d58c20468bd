// The mixer's scene memories (twenty scenes, "Initial Data" and "Current Scene"), the scene-file
// operations and the view state the shell keeps next to them in its settings file.
//
// Scenes are not stored yet in this application: every memory stays empty ("---"), recalls and
// file saves fail, and a scene file is recognised but not read. Names, the current number, the
// working folder and the view state are kept. Of the settings section it reads the view state and
// keeps every other element ("SceneData", "CurrentScene", "CurrentData", ...) as it came, to write
// it back unchanged: the scene memories a file holds outlive a run of this program.
#pragma once

#include "interfaces/ILXParmlink.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>

class MuteSolo;
class QWidget;
class QXmlStreamReader;
class QXmlStreamWriter;

// What the shell keeps in the settings file beside the scenes.
struct SceneViewState
{
    static constexpr int kEffectWindowCount = 5;

    int viewMode = 3;
    int outputChannel = 0;
    int knobMouseControl = 0;
    int sliderMouseControl = 0;
    int digitalMode = 0;
    int sampleRateIndex = 0;
    std::array<QPoint, kEffectWindowCount> effectWindowPos{QPoint(-1, -1), QPoint(-1, -1), QPoint(-1, -1),
                                                           QPoint(-1, -1), QPoint(-1, -1)};
    QPoint reverbWindowPos{-1, -1};
};

// GUI thread only.
class SceneMemory : public QObject
{
    Q_OBJECT

public:
    static constexpr int kEntryCount = 22; // 0 "Initial Data", 1..20 scenes, 21 "Current Scene"

    // The parmlink (the model hub's reference) and the mute/solo logic may be null.
    SceneMemory(ILXParmlink* parmlink, MuteSolo* muteSolo);

    SceneViewState& viewState() { return m_viewState; }
    const SceneViewState& viewState() const { return m_viewState; }
    int currentSceneNumber() const { return m_currentScene; }
    void setCurrentSceneNumber(int number) { m_currentScene = number; }
    QString fileName() const { return m_fileName; }

    // The folder the scene file dialogs start in: "WorkingFolder" when it names an existing
    // absolute folder, else the documents folder.
    QString workingFolder() const;
    void storeWorkingFolder(const QString& filePath);

    // Checks the file; anything but a scene file gets the "Invalid file." warning. False: scene
    // files are not read yet.
    bool importFile(QWidget* parent, const QString& path, bool toImportList);
    bool openFile(QWidget* parent, bool toImportList);
    bool saveFile(QWidget* parent, const QString& name);
    // Whether the first element of the file is "LX62File".
    static bool isSceneFile(const QString& path);

    bool isModified() const;
    QString sceneName(int index) const;
    void setSceneName(int index, const QString& name);
    bool hasSceneData(int index) const;
    bool isSceneEmpty(int index, bool importList) const;
    bool recallScene(int index);
    void initializeAllScenes();
    // Positions of the effect windows of slots 0..4; other indexes are ignored.
    void setEffectWindowPos(int index, const QPoint& pos);

    // The scene section of the settings file, inside the element the caller has opened; the
    // reader stands on that element's start and is left on its end.
    void readSceneData(QXmlStreamReader& reader);
    void writeSceneData(QXmlStreamWriter& writer) const;
    // The elements of the section read last that are written back as they came.
    const QStringList& preservedSceneData() const { return m_preserved; }

signals:
    void sceneRecall();

private:
    ILXParmlink* const m_parmlink;
    MuteSolo* const m_muteSolo;
    std::array<QString, kEntryCount> m_names;
    int m_currentScene = 1;
    bool m_modified = false;
    QString m_fileName;
    SceneViewState m_viewState;
    QStringList m_preserved;
};
