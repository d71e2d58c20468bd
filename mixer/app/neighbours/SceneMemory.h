// The mixer's scene memories (twenty scenes, "Initial Data" and "Current Scene"), the scene-file
// operations and the view state the shell keeps next to them in its settings file.
//
// A scene is the device memory's "CurrentScene" chunk (opaque here) with the mute, insert-point and
// effect-type statuses the mixer keeps itself. Files and the settings section are parsed into
// scratch and committed only when the whole read succeeded; saves go through a temporary file.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "mixer/app/neighbours/SceneDelivery.h"
#include "mixer/scenes/SceneFile.h"
#include "mixer/scenes/SceneRecord.h"
#include "platform/com/ComPtr.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class ChannelFxStatus;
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
    static constexpr int kInitialData = 0;
    static constexpr int kCurrentScene = 21;

    // The parmlink (the model hub's reference), the mute/solo logic and the channel effect status
    // may be null (no device).
    SceneMemory(ILXParmlink* parmlink, MuteSolo* muteSolo, const ChannelFxStatus* fxStatus = nullptr);
    ~SceneMemory() override;

    SceneViewState& viewState() { return m_viewState; }
    const SceneViewState& viewState() const { return m_viewState; }
    int currentSceneNumber() const { return m_currentScene; }
    void setCurrentSceneNumber(int number);
    QString fileName() const { return m_fileName; }
    // The whole path of the file last saved or loaded into the memories, which may lie outside the
    // working folder (a file handed over or dropped); empty while there is none.
    QString filePath() const;

    // The folder the scene file dialogs start in: "WorkingFolder" when it names an existing
    // absolute folder, else the documents folder.
    QString workingFolder() const;
    void storeWorkingFolder(const QString& filePath);

    // Reads a scene file into the memories (or the import list). Anything that is not a complete,
    // well-formed scene file gets the "Invalid file." warning and changes nothing. Current settings
    // that cannot go to the device (no device, an empty, damaged or too large block) get a warning
    // that says which; the memories load and the device keeps what it has.
    bool importFile(QWidget* parent, const QString& path, bool toImportList);
    bool openFile(QWidget* parent, bool toImportList);
    bool saveFile(QWidget* parent, const QString& name);
    // Writes the scene file to path through a temporary file; the old file stays on any failure.
    bool writeFile(const QString& path, QString* error);
    // Whether the first element of the file is "LX62File" (regular files of bounded size only).
    static bool isSceneFile(const QString& path);

    bool isModified() const;
    bool importOverwritesModified() const;
    // The device is asked for its whole state again after a silence: what it changed meanwhile is
    // a change of the current scene like one it reported at once, although the state it sends
    // replaces the device memory's as on a first hand-shake, which counts nothing as changed.
    void deviceAskedAgain();
    // A new session's hand-shake reads the device afresh: nothing it changed before counts.
    void forgetDeviceChanges();
    // Saved, or the program closing: the device memory's changes are no longer unsaved.
    void clearDeviceModified();
    QString sceneName(int index) const;
    QString importSceneName(int index) const;
    static QString defaultSceneName(int index);
    void setSceneName(int index, const QString& name);
    bool hasSceneData(int index) const;
    bool isSceneEmpty(int index, bool importList) const;
    int firstEmptyScene() const;
    bool hasEmptyScene() const { return firstEmptyScene() != -1; }
    const SceneRecord& scene(int index) const;

    bool storeScene(int index, const QString& name);
    // What became of a recall: done, or why nothing reached the device.
    enum class Recall
    {
        Done,
        Empty,    // no scene in the memory
        Damaged,  // not a scene chunk, or one the device memory refused
        TooLarge, // more than the device takes in one write
        NoDevice, // no LX62 connected
    };
    // Nothing is sent, and no effect released, unless the block is a scene chunk the device can
    // take and the device is there.
    Recall recall(int index);
    bool recallScene(int index) { return recall(index) == Recall::Done; }

    // A recall is sent when its scene has reached the device, which the device's answer to the
    // recall's store request tells. A session with the device begins; the device answered a store
    // request.
    void sessionStarted();
    void storeAnswered();
    // The session ended with the device gone (unplugged, or ended): a recall it had not answered
    // yet is kept, as what the mixer shows, to be sent whole once the device is back. True while a
    // scene is kept.
    bool deviceGone();
    bool hasKeptScene() const { return m_keptScene.has_value(); }
    // In the next session's hand-shake, before the device's state is read: the kept scene goes to
    // the device (effects released first, as a recall does). Done when there was none; NoDevice
    // when the device went again, which keeps it for the next return.
    Recall sendKeptScene();
    // The device is handed over to another program: a kept scene will not reach it from here.
    // True when one was kept.
    bool dropKeptScene();
    // The device was handed over to another program, which leaves it playing a mix of its own: no
    // scene names what it plays until one is recalled or stored.
    void deviceMixChangedElsewhere() { m_playsCurrentScene = false; }
    // Whether the current scene is what the device plays (changes made after it aside).
    bool devicePlaysCurrentScene() const { return m_playsCurrentScene; }
    void initializeAllScenes();
    void stageImport(int importIndex, int memoryIndex);
    bool applyImport();
    void discardImport();
    // Positions of the effect windows of slots 0..4; other indexes are ignored.
    void setEffectWindowPos(int index, const QPoint& pos);

    // The scene section of the settings file, inside the element the caller has opened; the
    // reader stands on that element's start and is left on its end. Without `withUnknown` the
    // writer leaves out the elements it does not know (a scene part kept as it came stays).
    void readSceneData(QXmlStreamReader& reader);
    void writeSceneData(QXmlStreamWriter& writer, bool withUnknown = true) const;
    // Elements of the section read last that are written back as they came (unknown ones, and a
    // scene part that could not be read, until the memories take scenes of their own: stored,
    // initialised, imported or loaded from a file).
    const QStringList& preservedSceneData() const { return m_preserved; }
    // What the section read last held that the memories did not take: a scene part refused as a
    // whole (why), or scenes of numbers no memory has. The shell tells the person.
    struct LeftOut
    {
        QString refusedBecause;
        std::vector<QString> passedOver;
        bool any() const { return !refusedBecause.isEmpty() || !passedOver.empty(); }
    };
    const LeftOut& sceneDataLeftOut() const { return m_leftOut; }
    // The passed-over scenes as the person reads them, by the numbers the file gives them:
    // "scenes numbered 0, 21, "abc"", "scenes without a number", or both joined.
    static QString passedOverScenes(const std::vector<QString>& numbers);

    // The file choosers of saveFile and openFile; tests put their own in.
    std::function<QString(QWidget*, const QString& title, const QString& path)> chooseSavePath;
    std::function<QString(QWidget*, const QString& title, const QString& folder)> chooseOpenPath;

signals:
    void sceneRecall();
    // The memories or their unsaved mark changed: stored, initialised, imported, loaded from a file
    // or saved to one. The shell writes them at once, so they outlive any way the program ends.
    void memoriesChanged();
    // The channel statuses of a recalled scene: with clear every channel gets 0; an empty array
    // leaves that status as it is.
    void channelStatusRecalled(const QByteArray& insPoints, const QByteArray& types, bool clear);

private:
    static bool isEntry(int index) { return index >= 0 && index < kEntryCount; }
    std::optional<QByteArray> currentSceneBlock() const;
    // The device's current scene changed since it was last stored, recalled or saved.
    bool isDeviceModified() const;
    // The memories no longer hold what a scene part kept as it came stood for.
    void dropKeptScenePart();
    lx62::scenes::SceneFileContent currentContent() const;
    // Done unless the file's current settings did not reach the device.
    Recall commit(const lx62::scenes::SceneFileContent& content, bool toImportList);
    bool isDevicePresent() const;
    // The warning for current settings of a file that did not reach the device.
    static QString notRestoredText(Recall reason);
    // Releases every input's effects and sends the block to the device with a store request.
    Recall sendScene(const QByteArray& block);

    ILXParmlink* const m_parmlink;
    lx62::com::ComPtr<IModelService> m_modelService;
    MuteSolo* const m_muteSolo;
    const ChannelFxStatus* const m_fxStatus;
    std::array<SceneRecord, kEntryCount> m_memories;
    std::array<SceneRecord, kEntryCount> m_importList;
    std::array<std::optional<SceneRecord>, kEntryCount> m_staging;
    int m_currentScene = 1;
    bool m_modified = false;
    // Changes of the device's current scene that its state read again after a silence hid.
    bool m_deviceChangedUnheard = false;
    std::optional<QByteArray> m_sceneBeforeAskingAgain;
    SceneDelivery m_delivery;
    // A recall the device went away before answering: sent again when it is back.
    std::optional<QByteArray> m_keptScene;
    bool m_playsCurrentScene = true;
    QString m_fileName;
    QString m_fileFolder;
    SceneViewState m_viewState;
    QStringList m_preserved;
    LeftOut m_leftOut;
};
