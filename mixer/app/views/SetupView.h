// The setup view: the device-wide settings (high-pass frequency, input 3/4 level, loopback), how
// knobs and faders follow the mouse, and the driver's control panel.
#pragma once

#include "mixer/app/views/BaseArea.h"

#include <QPointer>

#include <array>
#include <functional>

class ComboBoxController;
class PushButtonController;
class ToggleButtonController;

// GUI thread only.
class SetupView : public BaseArea
{
    Q_OBJECT

public:
    enum PullDown
    {
        HpfFrequency,
        KnobMouseControl,
        SliderMouseControl,
        Input34Level,
        PullDownCount
    };

    // The drop target (the area manager) gets the scene files dropped here; it may be null.
    SetupView(QWidget* parent, SetupData* setupData, QWidget* dropTarget);

    ComboBoxController* pullDown(PullDown which) const { return m_pullDowns.at(size_t(which)); }
    PushButtonController* controlPanelButton() const { return m_controlPanel; }
    ToggleButtonController* loopbackButton() const { return m_loopback; }

    // The driver's control panel: "Path" of the machine-wide driver settings followed by
    // "zkusb_cp.exe"; only an absolute path to an executable file is started.
    static QString controlPanelProgram();
    // How a program is started (without a shell); tests put their own in. Empty restores it.
    using Launcher = std::function<bool(const QString& program)>;
    static void setLauncher(Launcher launcher);

public slots:
    void slotSelectedHpf(int index);
    void slotSelectedKnobMouseControl(int index);
    void slotSelectedSliderMouseControl(int index);
    void slotSelectedInput34Level(int) {}
    void slotControlPanelButtonClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::array<ComboBoxController*, PullDownCount> m_pullDowns{};
    QPointer<QWidget> m_dropTarget;
    PushButtonController* m_controlPanel;
    ToggleButtonController* m_loopback;
};
