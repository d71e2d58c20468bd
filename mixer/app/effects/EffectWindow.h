// The effect window: a small frameless window with a toolbar (close, minimise, file menu, channel
// list, preset list) over an effect-editor panel loaded from the "fx" folder beside the program.
// Channel windows edit the channel strip or one guitar amp of one input channel at a time; the
// reverb window follows the device's reverb type. Presets are ".vstpreset" files of the panel's
// component: listed in the preset list, opened and saved from the file menu, or dropped on the
// window.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "mixer/scenes/effects/IEffectWindow.h"
#include "platform/com/ComPtr.h"
#include "sdk/base/FUID.h"

#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class ComboBoxController;
class CustomComboBoxController;
class EffectManager;
class FxMemObserver;
class IEffectHub;
class ILXEffect;
class ILXEffectChFx;
class ILXEffectSonaris;
class MySettings;
class PushButtonController;
class QMimeData;

// GUI thread only; the memory observer's notify (server threads) only posts an FxEvent.
class EffectWindow : public QMainWindow, public IEffectWindow
{
    Q_OBJECT

public:
    // A channel window (reverb 0) or the reverb window (reverb 1, channel 8). `manager` answers
    // fxUnitOf and isEffectInserted for channel windows (null for the reverb window);
    // The window opens at its saved position or below `mainWindow` (may be null), moved clear of
    // the main window and the other effect windows where the screen has room.
    EffectWindow(IEffectHub* hub, EffectManager* manager, ILXParmlink* link, int reverb, int kind,
                 int reverbType, int channel, const QWidget* mainWindow);
    ~EffectWindow() override;

    // The factory the managers use: places the window below the main window (the top-level window
    // of the hub's parent widget).
    static IEffectWindow* create(const EffectWindowRequest& request);
    // Where panels are looked for: "fx" beside the program unless a test set another folder.
    static void setPanelFolder(const QString& folder);
    static QString panelFolder();
    // The file dialogs (open, save): (parent, title, folder, filter) -> path; tests put their own.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setFileChoosers(FileChooser open, FileChooser save);

    // IEffectWindow
    QObject* object() override { return this; }
    void setChannel(int channel) override;
    int channel() const override { return m_channel; }
    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    void raiseWindow() override;
    bool isMinimizedWindow() const override { return isMinimized(); }
    void closeWindow() override { close(); }
    void postClose() override;
    void deleteWindow() override;
    QPoint position() const override { return pos(); }

    // Presets.
    QString workingFolder() const;
    void setWorkingFolder(const QString& filePath);
    void scanFactoryPresets();
    void scanPresetFolder(const QString& folder, bool clear);
    bool loadPresetFile(const QString& path);
    void selectPresetFile(const QString& path);
    // The reverb's factory preset folder of a reverb type.
    static QString factoryPresetFolder(int reverbType);

    // What tests look at.
    QWidget* currentEditor() const;
    QObject* currentPanel() const;
    ComboBoxController* channelList() const { return m_chCombo; }
    CustomComboBoxController* presetList() const { return m_presetCombo; }
    int reverbType() const { return m_reverbType; }
    bool isBusy() const { return m_busy; }

public slots:
    void clicked_closeButton();
    void clicked_minimizeButton();
    void clicked_menuButton();
    void fileOpen();
    void fileSave();
    void selected_chCombo(int index);
    void selected_presetCombo(int index);
    void slotDigitalLayoutChanged();
    void samplingFrequencyChanged(int);
    void samplingFrequencyChanged();

signals:
    void closed(int channel, int state, int type);
    void closed(int channel, int state);
    void changedCh(int channel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct Panel
    {
        QPointer<QWidget> editor;
        ILXEffect* effect = nullptr;
        ILXEffectChFx* chFx = nullptr;
        ILXEffectSonaris* sonaris = nullptr;
        QPointer<QObject> root;
    };

    void buildToolbar();
    void fitToPanel();
    bool loadPanel();
    void showReverbType(int type);
    void refreshChannelList();
    void passSampleRate();
    void placeWindow(const QWidget* mainWindow);
    void emitClosed(int channel);
    // Keeps the window's place when the person put it there.
    void keepPersonsPlace();
    void watch(bool add);
    std::vector<Korvat::FUID> acceptedIds() const;
    ILXEffect* effect() const { return m_current != nullptr ? m_current->effect : nullptr; }
    int type() const { return m_reverb ? m_reverbType : m_kind; }
    void warn(const QString& text);
    // The preset box names the preset last loaded or saved on `channel`, or none.
    void showPresetOfChannel(int channel);
    // The local path of a drag's first URL when it names an existing ".vstpreset" file.
    static QString presetPathOf(const QMimeData* mime);

    bool m_dragging = false;
    QPoint m_pressPos;
    // The window stands where the person put it (dragged there, or brought back to where they had
    // put it): only such a place is kept at a close. One the program chose is chosen again next time.
    bool m_placeIsPersons = false;
    int m_channel;
    std::vector<std::unique_ptr<Panel>> m_panels;
    lx62::com::ComPtr<ILXParmlink> m_link;
    std::unique_ptr<FxMemObserver> m_observer;
    Panel* m_current = nullptr;
    ComboBoxController* m_chCombo = nullptr;
    CustomComboBoxController* m_presetCombo = nullptr;
    std::unique_ptr<MySettings> m_settings;
    QMap<int, QString> m_presetOfChannel;
    IEffectHub* const m_hub;
    QPointer<EffectManager> m_manager;
    const int m_reverb;
    const int m_kind;
    int m_reverbType;
    QImage m_toolbarLeft;
    QImage m_toolbarRight;
    QImage m_toolbarCenter;
    int m_panelWidth = 417;
    int m_panelHeight = 30;
    bool m_closePending = false;
    bool m_busy = false;
    bool m_shownBefore = false;
    int m_variant = 0;
};
