// The units beside the channel strips: the DAW return strip, the master strip with the reverb's
// controls, and the headphone-2 source button.
#pragma once

#include "mixer/app/views/ChStrip.h"

// The DAW return: a strip on the DAW's parameters (input channel 6) with its two meters.
class DawUnit : public ChStripBase
{
    Q_OBJECT

public:
    DawUnit(QWidget* parent, SetupData* setupData);

    MeterController* meterLeft() const { return m_meterL; }
    MeterController* meterRight() const { return m_meterR; }

public slots:
    void slotOutputChannelChanged(int channel);

private:
    MeterController* m_meterL;
    MeterController* m_meterR;
};

// The master strip (input channel 8) with reverb send target, edit, type, time and return.
// GUI thread only.
class MasterUnit : public BaseStrip
{
    Q_OBJECT

public:
    MasterUnit(QWidget* parent, SetupData* setupData);

    ToggleButtonController* reverbSendButton() const { return m_send; }
    ToggleButtonController* reverbEditButton() const { return m_edit; }
    PopupMenuBoxController2* reverbTypeBox() const { return m_type; }
    DialController* reverbTimeKnob() const { return m_time; }
    DialController* reverbReturnKnob() const { return m_return; }
    TextSliderController* reverbTimeField() const { return m_timeField; }
    TextSliderController* reverbReturnField() const { return m_returnField; }
    DialController* panKnob() const { return m_pan; }
    SimpleToggleButtonController* muteButton() const { return m_mute; }
    FaderController* fader() const { return m_fader; }
    TextSliderController* levelField() const { return m_levelField; }
    LabelController* nameLabel() const { return m_name; }

public slots:
    void slotViewTypeChanged(int) {}
    void slotReverbSendButtonClicked(bool on);
    void slotOutputChannelChanged(int channel);
    void updateReverbSendButton();
    void slotMuteButtonClicked(bool checked);
    void slotFaderValueChanged(int value);
    void slotPanValueChanged(int value);
    void slotEffectButtonClicked(bool on);
    void slotKnobMouseControlChanged(int control);
    void slotSliderMouseControlChanged(int control);
    void slotEffectEditValueChanged(int channel, int state);
    void slotFaderDoubleClicked();
    void slotReverbReturnValueChanged(int value);

private:
    void bindMix(int mix);

    MeterController* m_meterL;
    MeterController* m_meterR;
    ToggleButtonController* m_send;
    ToggleButtonController* m_edit;
    PopupMenuBoxController2* m_type;
    DialController* m_time;
    TextSliderController* m_timeField;
    DialController* m_return;
    TextSliderController* m_returnField;
    DialController* m_pan;
    TextSliderController* m_panField;
    SimpleToggleButtonController* m_mute;
    FaderController* m_fader;
    TextSliderController* m_levelField;
    LabelController* m_name;
};

// The headphone-2 output: follows the mix shown when its button is checked.
class HeadPhoneUnit : public QWidget
{
    Q_OBJECT

public:
    HeadPhoneUnit(QWidget* parent, SetupData* setupData);

    LabelController* icon() const { return m_icon; }
    ToggleButtonController* button() const { return m_button; }

public slots:
    void slotHeadPhone2Changed(bool on);
    void slotOutputChannelChanged(int channel);
    void updateHeadPhone2Button();

private:
    SetupData* m_setupData;
    LabelController* m_icon;
    ToggleButtonController* m_button;
    int m_outputChannel = 0;
};
