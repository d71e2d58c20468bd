// The mixer application's top-level window: the frameless frame around the AreaManager, the
// device hand-over with the host extension (events 1003, 1004) and the start-up in the released
// state (event 1008), the cannot-use message, the settings file and scene paths from a second start.
#pragma once

#include "mixer/app/effects/KeptClear.h"
#include "platform/com/ComTypes.h"

#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

class AreaManager;
class CMySwitchHandler;
class CPJSwitcherLow;

class SceneNameReceiver;

// GUI thread, except the hand-over callback, which runs on the switcher's thread and only posts.
class MainWindow : public QFrame, public IKeptClear
{
    Q_OBJECT

public:
    static constexpr int kCannotUseDelayMs = 4000;
    // How long a termination request waits for the window to close before the program ends anyway.
    static constexpr int kTerminationWaitMs = 5000;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reads the settings file, enters the released state and starts the hand-over thread.
    bool start(const QString& scenePath);
    // The settings file "lx62_setting.xml"; false (reason in error) when it could not be written.
    bool writeSettingsFile(QString* error = nullptr);
    // A file that cannot be used is kept aside under another name, and the user is told once the
    // event loop runs; when it cannot be moved, no settings are written over it in this run.
    void readSettingsFile();
    // Closes without writing the settings file.
    void closeQuietly();

    AreaManager* areaManager() const { return m_areaManager; }
    SceneNameReceiver* sceneNameReceiver() const { return m_sceneNameReceiver; }
    const QString& startupScenePath() const { return m_startupScenePath; }
    bool isReleased() const { return m_released; }
    QMessageBox* cannotUseMessageBox() const { return m_cannotUseBox; }
    // Whether the device-memory component and its model objects exist.
    bool hasDeviceComponent() const;
    // What creating the component answered (see SetupData::componentResult).
    HRESULT deviceComponentResult() const;
    // IKeptClear: the output selector (MIX 1, MIX 2).
    QList<QRect> keptClear() const override;

    // The name prefix of the hand-over objects: LX62_HANDOVER_PREFIX when set (tests), else the
    // one shared with the host extension.
    static std::string handoverPrefix();

public slots:
    void slotLoadScene(const QString& path);
    void showCannotUseMsg();
    // Brings the window to the front (restored when minimized).
    void slotRaise();
    // Takes the size the area manager asks for; fixed: no resizing.
    void slotWindowSize(const QSize& size, bool fixed);
    // A session end or an interrupt: every open box is dismissed and the window closes without
    // asking anything; should that not end the program in kTerminationWaitMs, it ends anyway.
    void slotTerminate();

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void handoverCallback(int32_t code, void* window);
    // Loads the handed-over paths in turn; with a modal window up or the device handed over they
    // wait until it has gone or the device is back.
    void loadPendingScenes();
    // Says once what the settings file's scene part held that the memories did not take.
    void tellSceneDataLeftOut(const QString& path);
    // Every effect window closes the way its close button closes it (posted).
    void closeEffectWindows();
    void enterReleasedState(bool releaseRequested);
    void restorePosition();
    void storePosition();
    // What a failed write of the settings store lost.
    static QString storeLostText();
    // Writes the settings file at once when the scene memories or a window's place changed; a
    // failure is said once until a write succeeds again.
    void keepSettingsFile();
    // Says that `path` could not be written, why and what was `lost`: a box, or a line on stderr at
    // a session end.
    void tellWriteFailed(const QString& path, const QString& reason, const QString& lost);

    QPointer<QMessageBox> m_cannotUseBox;
    std::unique_ptr<CPJSwitcherLow> m_switcher;
    CMySwitchHandler* m_switchHandler = nullptr; // owned by the switcher
    bool m_released = false;
    QRecursiveMutex m_mutex;
    bool m_writeSettingsOnClose = true;
    AreaManager* m_areaManager = nullptr;
    QString m_startupScenePath;
    SceneNameReceiver* m_sceneNameReceiver = nullptr;
    bool m_started = false;
    bool m_terminating = false;
    QStringList m_pendingScenes;
    bool m_loadingScenes = false;
    QPointer<QWidget> m_watchedModal;
    // The settings file's elements this program does not know, written back as they came.
    QStringList m_preservedSettings;
    // An unusable settings file stayed where it is: nothing may be written over it.
    bool m_settingsFileBlocked = false;
    // A write of the settings file during the run failed and was said.
    bool m_keepFailureTold = false;
    // The window's position went to the store at the close.
    bool m_positionStored = false;
};
