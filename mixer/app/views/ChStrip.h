// The channel strips of the mixer: the mix controls every channel and the DAW strip share
// (ChStripBase), the input channel's own controls (ChStrip), the send knob with its mask
// (SendModule) and the +48V indicator (P48VModule).
#pragma once

#include "mixer/app/binding/NotificationController.h"
#include "mixer/app/views/BaseStrip.h"

#include <QPoint>

class DialController;
class EffectModule;
class FaderController;
class IgnoreMouseWidget;
class LabelController;
class MeterController;
class PopupMenuBoxController2;
class SimpleToggleButtonController;
class TextSliderController;
class ToggleButtonController;

// The send knob of a channel and the half-transparent mask that covers it while the reverb takes
// its send from the other mix.
class SendModule : public QWidget
{
    Q_OBJECT

public:
    class MaskWindow : public QWidget
    {
    public:
        explicit MaskWindow(QWidget* parent);

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    SendModule(QWidget* parent, int inputChannel, SetupData* setupData);

    void bind(uint16_t param, uint16_t element, ILXParmlink* provider);
    // Active hides the mask, inactive shows it.
    void setActive(bool active);
    bool isMasked() const { return !m_mask->isHidden(); }
    DialController* knob() const { return m_knob; }
    TextSliderController* field() const { return m_field; }

private:
    DialController* m_knob;
    TextSliderController* m_field;
    MaskWindow* m_mask;
    uint16_t m_param = 0;
};

// The +48V indicator of a phantom-power group: it only shows the device's switch.
class P48VModule : public QWidget
{
    Q_OBJECT

public:
    P48VModule(QWidget* parent, int group, SetupData* setupData);
    bool isOn() const { return m_on; }

public slots:
    void slotParamChanged(UINT32 value);

private:
    LabelController* m_led;
    bool m_on = false;
};

// Mute, solo, pan, fader, their fields and the name: the controls shared by channel and DAW strips.
// GUI thread only.
class ChStripBase : public BaseStrip
{
    Q_OBJECT

public:
    ChStripBase(QWidget* parent, int stripIndex, SetupData* setupData);
    ChStripBase(QWidget* parent, int stripIndex, int inputChannel, int element, SetupData* setupData);

    SimpleToggleButtonController* muteButton() const { return m_mute; }
    SimpleToggleButtonController* soloButton() const { return m_solo; }
    DialController* panKnob() const { return m_pan; }
    TextSliderController* panField() const { return m_panField; }
    FaderController* fader() const { return m_fader; }
    TextSliderController* levelField() const { return m_levelField; }
    LabelController* nameLabel() const { return m_name; }
    SendModule* sendModule() const { return m_send; }

public slots:
    void slotKnobMouseControlChanged(int control);
    void slotSliderMouseControlChanged(int control);
    void slotMuteButtonClicked(bool checked);
    void slotSoloButtonClicked(bool checked);
    void slotFaderValueChanged(int value);
    void slotPanValueChanged(int value);
    void slotFaderDoubleClicked();

protected:
    // Binds mute, solo, pan and level to mix m (0 or 1): the channel's or the DAW's parameters.
    void bindMix(int mix);

private:
    void build();

    SimpleToggleButtonController* m_mute = nullptr;
    SimpleToggleButtonController* m_solo = nullptr;
    SendModule* m_send = nullptr;
    DialController* m_pan = nullptr;
    TextSliderController* m_panField = nullptr;
    FaderController* m_fader = nullptr;
    TextSliderController* m_levelField = nullptr;
    LabelController* m_name = nullptr;
};

// One input channel's strip.
class ChStrip : public ChStripBase
{
    Q_OBJECT

public:
    ChStrip(QWidget* parent, int stripIndex, SetupData* setupData);

    // Strip B of a linked pair takes strip A's insert point and effect type and hides its slot.
    void setPaired(bool paired);

    LabelController* inputIcon() const { return m_icon; }
    ToggleButtonController* hpfButton() const { return m_hpf; }
    ToggleButtonController* phaseButton() const { return m_phase; }
    PopupMenuBoxController2* insertPointBox() const { return m_insertPoint; }
    MeterController* meter() const { return m_meter; }
    EffectModule* effectModule() const { return m_effect; }
    P48VModule* phantomModule() const { return m_p48v; }

public slots:
    void slotDigitalLayoutChanged() {}
    void slotReassignPrmCh() {}
    void slotOutputChannelChanged(int channel);
    void slotUpdateReverbSend();
    void slotChFxInsPrePatchChanged(UINT32 value);
    void slotChFxInsPostPatchChanged(UINT32 value);
    void slotChGtrFxInsPrePatchChanged(UINT32 value);
    void slotChGtrFxInsPostPatchChanged(UINT32 value);
    void slotEffectInsertPointChanged(int index);
    void slotUpdateEffectInsertPoint(int channel, int value);

private:
    void insertPatchChanged(UINT32 value, int insertPoint, bool guitar);
    void setInsertPoint(int channel, int value);

    LabelController* m_icon = nullptr;
    ToggleButtonController* m_hpf = nullptr;
    ToggleButtonController* m_phase = nullptr;
    PopupMenuBoxController2* m_insertPoint = nullptr;
    MeterController* m_meter = nullptr;
    EffectModule* m_effect = nullptr;
    P48VModule* m_p48v = nullptr;
};

// A pair of channel strips with the link button between them.
class ChUnit : public QWidget
{
    Q_OBJECT

public:
    ChUnit(QWidget* parent, int firstStrip, SetupData* setupData, const QRect& geometry,
           const QString& backgroundImage);

    ChStrip* stripA() const { return m_stripA; }
    ChStrip* stripB() const { return m_stripB; }
    ToggleButtonController* linkButton() const { return m_link; }
    // Whether the gap between the strips is drawn (an unlinked pair).
    bool showsGap() const;

public slots:
    void slotLinkBtnClicked(bool on);
    void slotReassignPrmCh() {}
    void slotChPair(UINT32 value);
    void slotDigitalLayoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetupData* m_setupData;
    int m_firstStrip;
    QPixmap m_gap;
    ChStrip* m_stripA;
    ChStrip* m_stripB;
    ToggleButtonController* m_link;
    int m_inputChannel;
};
