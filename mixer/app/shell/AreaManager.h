// The main window's central widget: holds the areas and the views, drives the connection to the
// device (hand-shake, masks, giving the device up), turns device status events into actions,
// loads scene files and carries the "Dev" section of the settings file.
#pragma once

#include "mixer/app/binding/NotificationController.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class DawMasterArea;
class DeviceSilence;
class MaskWidget;
class MixerArea;

class QXmlStreamReader;
class QXmlStreamWriter;
class SceneMemory;
class SetupData;
class StatusObserver;
class ToolArea;

// It talks to the main window only through its signals; the main window calls into it.
// GUI thread only; the status observer it owns posts its events from the server's threads.
class AreaManager : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 485;
    static constexpr int kHeight = 504;
    static constexpr int kMaskTop = 29;
    static constexpr int kDisableDelayMs = 100;

    // A child of the main window, which also carries the masks.
    explicit AreaManager(QWidget* mainWindow);
    ~AreaManager() override;

    SetupData* setupData() const { return m_setupData; }
    ToolArea* toolArea() const { return m_toolArea; }
    MixerArea* mixerArea() const { return m_mixerArea; }
    DawMasterArea* dawMasterArea() const { return m_dawMasterArea; }
    MaskWidget* maskWidget() const { return m_mask; }
    // True: the "No device found." kind; false: the blank kind.
    bool maskKind() const { return m_maskKind; }
    // The scene file loaded on the device's first version reply.
    void setStartupScenePath(const QString& path) { m_startupScenePath = path; }

    // The hand-shake with the device; false when it did not run or failed.
    bool connectDevice();
    void releaseDevice();
    // Covers the mixer (unless there is no device) and, with showMessage, warns of a failed link.
    void showDisable(bool showMessage = true);
    void loadSceneFile(const QString& path);
    // The device goes to another program: a scene kept for its return is dropped, with a word.
    void dropKeptScene();
    void closeStoreDialog();
    void closeImportDialog();
    // Shows (or removes) the mask of the kind: true "No device found.", false blank.
    void setMask(bool show, bool noDeviceKind);

    // The "Dev" section; without `withUnknown`, without the elements it does not know.
    void writeSettings(QXmlStreamWriter& writer, bool withUnknown = true);
    void readSettings(QXmlStreamReader& reader);

public slots:
    void slotViewTypeChanged(int type);
    void slotChGtrFxTypeChanged(UINT32 type);

signals:
    // The main window is to take this size; fixed: it may not be resized.
    void windowSizeRequested(const QSize& size, bool fixed);
    // The main window is to close without writing the settings file.
    void closeQuietlyRequested();

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool isSceneFilePath(const QString& path);
    void closeDialogPolitely(QWidget* dialog);
    void closeEffectWindows();
    void createMask(bool noDeviceKind);
    void readDeviceAgain();
    // A recall the device went away before taking, sent in the hand-shake of its return.
    void sendKeptScene(SceneMemory& scenes);
    void tellSceneNotRestored(const QString& text);
    void traceMask() const;

    QWidget* const m_mainWindow;
    QPointer<QWidget> m_aboutView;
    QPointer<QWidget> m_setupView;
    ToolArea* m_toolArea = nullptr;
    MixerArea* m_mixerArea = nullptr;
    DawMasterArea* m_dawMasterArea = nullptr;
    SetupData* m_setupData = nullptr;
    MaskWidget* m_mask = nullptr;
    QPointer<QMessageBox> m_pendingQuestion;
    std::unique_ptr<StatusObserver> m_statusObserver;
    std::unique_ptr<DeviceSilence> m_deviceSilence;
    bool m_maskKind = true;
    QString m_startupScenePath;
    bool m_startupSceneHandled = false;
};
