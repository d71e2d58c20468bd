#include "mixer/app/views/MasterUnit.h"

#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/MeterController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/views/StripParts.h"
#include "mixer/app/widgets/CDial.h"
#include "mixer/app/widgets/IgnoreMouseWidget.h"
#include "mixer/scenes/effects/IEffectWindow.h"
#include "mixer/scenes/effects/MasterEffectManager.h"

#include "protocol/ParamIds.h"

#include <QSignalBlocker>

namespace param = lx62::protocol::param;
using namespace StripParts;

namespace {

const QString kMeterImage = QStringLiteral(":/images/lx_38_meter_led_on.png");

int32_t readParam(SetupData* setupData, uint16_t id, bool* ok)
{
    int32_t value = 0;
    ILXParmlink* parmlink = setupData != nullptr ? setupData->parmlink() : nullptr;
    *ok = parmlink != nullptr && SUCCEEDED(parmlink->getValue(id, 0, &value, 0));
    return value;
}

void writeParam(SetupData* setupData, uint16_t id, int32_t value)
{
    if (ILXParmlink* parmlink = setupData != nullptr ? setupData->parmlink() : nullptr) {
        parmlink->setValue(id, 0, value, 0, 0, true);
    }
}

} // namespace

// --- DawUnit -------------------------------------------------------------------------------------

DawUnit::DawUnit(QWidget* parent, SetupData* setupData) : ChStripBase(parent, 0, 6, 0, setupData)
{
    IModelService* service = setupData != nullptr ? setupData->modelService() : nullptr;
    m_meterL = new MeterController(this, QPoint(15, 20), kMeterImage, QString(), 0);
    m_meterL->setMeterChannel(6, service);
    m_meterR = new MeterController(this, QPoint(31, 20), kMeterImage, QString(), 0);
    m_meterR->setMeterChannel(7, service);
    if (setupData != nullptr) {
        connect(setupData, &SetupData::outputChannelChanged, this, &DawUnit::slotOutputChannelChanged);
        if (setupData->outputChannel() != 0) {
            bindMix(setupData->outputChannel());
        }
    }
}

void DawUnit::slotOutputChannelChanged(int channel)
{
    if (channel < 0 || channel > 1) {
        return;
    }
    bindMix(channel);
    writeParam(setupData(), param::PatchDawMeter, channel);
}

// --- MasterUnit ----------------------------------------------------------------------------------

MasterUnit::MasterUnit(QWidget* parent, SetupData* setupData) : BaseStrip(parent, 0, 8, 0, setupData)
{
    IModelService* service = setupData != nullptr ? setupData->modelService() : nullptr;
    ILXParmlink* provider = setupData != nullptr ? setupData->parmlink() : nullptr;
    m_meterL = new MeterController(this, QPoint(25, 20), kMeterImage, QString(), 0);
    m_meterL->setMeterChannel(8, service);
    m_meterR = new MeterController(this, QPoint(41, 20), kMeterImage, QString(), 0);
    m_meterR->setMeterChannel(9, service);
    m_send =
        new ToggleButtonController(this, QPoint(12, 106), QStringLiteral(":/images/lx_btn_send.png"), false);
    m_edit = new ToggleButtonController(this, QPoint(34, 106), QStringLiteral(":/images/lx_btn_e.png"), true);
    m_type = makeReverbTypeBox(this, QRect(QPoint(12, 132), QPoint(54, 142)));
    new IgnoreMouseWidget(this, QRect(QPoint(1, 153), QPoint(35, 187)), QColor());
    m_time = makeDial(this, QRect(QPoint(6, 158), QPoint(30, 182)), kSmallKnob, 0, 69, -150, 150,
                      QStringLiteral("Reverb Time"));
    m_timeField = makeField(this, QRect(QPoint(1, 189), QPoint(32, 198)), QColor(60, 60, 60), 0, 69, false);
    new IgnoreMouseWidget(this, QRect(QPoint(34, 153), QPoint(68, 187)), QColor());
    m_return = makeDial(this, QRect(QPoint(39, 158), QPoint(63, 182)), kSmallKnob, 0, 127, -150, 150,
                        QStringLiteral("Reverb Return"));
    m_returnField =
        makeField(this, QRect(QPoint(34, 189), QPoint(65, 198)), QColor(60, 60, 60), 0, 127, false);
    new IgnoreMouseWidget(this, QRect(QPoint(15, 203), QPoint(54, 242)), QColor());
    m_pan = makeDial(this, QRect(QPoint(21, 209), QPoint(48, 236)), kKnob, -16, 16, -90, 90,
                     QStringLiteral("Pan"));
    m_panField = makeField(this, QRect(QPoint(1, 244), QPoint(68, 253)), QColor(38, 38, 38), -16, 16, false);
    m_mute = new SimpleToggleButtonController(this, QPoint(14, 272),
                                              QStringLiteral(":/images/lx_btn_mute.png"), false);
    m_mute->setInverted(true);
    new IgnoreMouseWidget(this, QRect(QPoint(36, 257), QPoint(62, 428)), QColor());
    m_fader = new FaderController(this, QRect(QPoint(42, 261), QPoint(57, 423)), QString(),
                                  QStringLiteral(":/images/lx_fdr_red.png"));
    m_levelField = makeField(this, QRect(QPoint(1, 424), QPoint(68, 433)), QColor(38, 38, 38), 0, 127, false);
    m_name = makeNameLabel(this, QRect(QPoint(1, 437), QPoint(68, 446)), SetupData::stripName(8));

    m_time->bind(param::FxRevTime, 0, provider);
    bindField(m_timeField, param::FxRevTime, 0, provider);
    // Shown at item 0 without writing: the device's own type arrives once its state is read, and a
    // write before that would overwrite it and mark the scene modified.
    bindBox(m_type, param::FxRevType, 0, provider);
    bindMix(setupData != nullptr ? setupData->outputChannel() : 0);

    new NotificationController(provider, this, param::PatchFxSend, 0, SLOT(updateReverbSendButton()),
                               Qt::AutoConnection);
    if (setupData != nullptr) {
        connect(setupData, &SetupData::outputChannelChanged, this, &MasterUnit::slotOutputChannelChanged);
        connect(setupData, &SetupData::knobMouseControlChanged, this,
                &MasterUnit::slotKnobMouseControlChanged);
        connect(setupData, &SetupData::sliderMouseControlChanged, this,
                &MasterUnit::slotSliderMouseControlChanged);
        connect(setupData, &SetupData::viewTypeChanged, this, &MasterUnit::slotViewTypeChanged);
        if (MasterEffectManager* master = setupData->masterEffectManager()) {
            connect(master, &MasterEffectManager::effectEditValueChanged, this,
                    &MasterUnit::slotEffectEditValueChanged);
        }
        slotKnobMouseControlChanged(setupData->knobMouseControl());
        slotSliderMouseControlChanged(setupData->sliderMouseControl());
    }
    connect(m_send, &ToggleButtonController::toggled, this, &MasterUnit::slotReverbSendButtonClicked);
    connect(m_mute, &ToggleButtonController::toggled, this, &MasterUnit::slotMuteButtonClicked);
    connect(m_fader, &FaderController::valueChanged, this, &MasterUnit::slotFaderValueChanged);
    connectField(m_levelField, this, SLOT(slotFaderValueChanged(int)));
    connect(m_fader, &FaderController::doubleClicked, this, &MasterUnit::slotFaderDoubleClicked);
    connect(m_pan, &DialController::valueChanged, this, &MasterUnit::slotPanValueChanged);
    connectField(m_panField, this, SLOT(slotPanValueChanged(int)));
    connect(m_edit, &ToggleButtonController::toggled, this, &MasterUnit::slotEffectButtonClicked);
    connect(m_return, &DialController::valueChanged, this, &MasterUnit::slotReverbReturnValueChanged);
    connectField(m_returnField, this, SLOT(slotReverbReturnValueChanged(int)));
}

void MasterUnit::bindMix(int mix)
{
    ILXParmlink* provider = setupData() != nullptr ? setupData()->parmlink() : nullptr;
    const auto id = [mix](int base) { return static_cast<uint16_t>(base + mix); };
    m_fader->bind(id(param::MasterMixBus1Level), 0, provider);
    bindField(m_levelField, id(param::MasterMixBus1Level), 0, provider);
    m_return->bind(id(param::FxRevBus1Level), 0, provider);
    // The return level in dB, as the reverb window reads it.
    bindField(m_returnField, id(param::FxRevBus1Level), 0, provider, "dB");
    m_mute->bind(id(param::MasterMixBus1Onf), 0, provider);
    m_pan->bind(id(param::MasterMixBus1Bal), 0, provider);
    bindField(m_panField, id(param::MasterMixBus1Bal), 0, provider);
}

void MasterUnit::slotOutputChannelChanged(int channel)
{
    if (channel < 0 || channel > 1) {
        return;
    }
    bindMix(channel);
    updateReverbSendButton();
    writeParam(setupData(), param::PatchMasterMeter, channel);
}

void MasterUnit::updateReverbSendButton()
{
    bool ok = false;
    const int32_t target = readParam(setupData(), param::PatchFxSend, &ok);
    if (!ok) {
        return;
    }
    const QSignalBlocker blocker(m_send);
    m_send->setChecked(target == setupData()->outputChannel());
}

void MasterUnit::slotReverbSendButtonClicked(bool on)
{
    if (setupData() != nullptr) {
        writeParam(setupData(), param::PatchFxSend, setupData()->outputChannel());
    }
    if (!on) {
        updateReverbSendButton();
    }
}

void MasterUnit::slotMuteButtonClicked(bool checked)
{
    ILXParmlink* parmlink = setupData() != nullptr ? setupData()->parmlink() : nullptr;
    if (parmlink != nullptr && onlyHeld(Qt::AltModifier)) {
        parmlink->setValuePair(param::MasterMixBus1Onf, m_mute->element(), checked ? 0 : 1, true);
    }
}

void MasterUnit::slotFaderValueChanged(int value)
{
    setLevelBothMixes(m_fader->element(), value);
}

void MasterUnit::slotPanValueChanged(int value)
{
    setPanBothMixes(m_pan->element(), value);
}

void MasterUnit::slotReverbReturnValueChanged(int value)
{
    ILXParmlink* parmlink = setupData() != nullptr ? setupData()->parmlink() : nullptr;
    if (parmlink != nullptr && onlyHeld(Qt::AltModifier)) {
        parmlink->setValuePair(param::FxRevBus1Level, 0, value, true);
    }
}

void MasterUnit::slotFaderDoubleClicked()
{
    m_fader->setValue(103, true);
}

void MasterUnit::slotKnobMouseControlChanged(int control)
{
    const int mode = control != 0 ? CDial::Linear : CDial::AbsoluteAngle;
    m_time->dial()->setDragMode(mode);
    m_return->dial()->setDragMode(mode);
    m_pan->dial()->setDragMode(mode);
}

void MasterUnit::slotSliderMouseControlChanged(int control)
{
    m_fader->setMouseControl(control);
}

void MasterUnit::slotEffectButtonClicked(bool on)
{
    MasterEffectManager* master = setupData() != nullptr ? setupData()->masterEffectManager() : nullptr;
    if (master == nullptr) {
        return;
    }
    // E for a minimised window brings it back, as for the channels' effects.
    const IEffectWindow* window = master->window();
    if (!on && window != nullptr && window->isMinimizedWindow()) {
        const QSignalBlocker blocker(m_edit);
        m_edit->setChecked(true);
        on = true;
    }
    master->setWindowState(MasterEffectManager::kMasterChannel, on ? 2 : 1);
}

void MasterUnit::slotEffectEditValueChanged(int channel, int state)
{
    if (channel != 8) {
        return;
    }
    const QSignalBlocker blocker(m_edit);
    m_edit->setEnabled(state != 0);
    m_edit->setChecked(state == 2);
    m_edit->update();
}

// --- HeadPhoneUnit -------------------------------------------------------------------------------

HeadPhoneUnit::HeadPhoneUnit(QWidget* parent, SetupData* setupData) : QWidget(parent), m_setupData(setupData)
{
    m_icon = makeImageLabel(this, QPoint(3, 295), QStringLiteral(":/images/lx_38_btn_hp.png"), true);
    m_button =
        new ToggleButtonController(this, QPoint(26, 295), QStringLiteral(":/images/lx_btn_hp.png"), false);
    new NotificationController(setupData != nullptr ? setupData->parmlink() : nullptr, this,
                               param::PatchAuxPhoneOutput, 0, SLOT(updateHeadPhone2Button()),
                               Qt::AutoConnection);
    if (setupData != nullptr) {
        connect(setupData, &SetupData::outputChannelChanged, this, &HeadPhoneUnit::slotOutputChannelChanged);
        slotOutputChannelChanged(setupData->outputChannel());
    }
    connect(m_button, &ToggleButtonController::toggled, this, &HeadPhoneUnit::slotHeadPhone2Changed);
}

void HeadPhoneUnit::updateHeadPhone2Button()
{
    bool ok = false;
    const int32_t output = readParam(m_setupData, param::PatchAuxPhoneOutput, &ok);
    if (!ok) {
        return;
    }
    const QSignalBlocker blocker(m_button);
    m_button->setChecked(output == m_outputChannel);
    m_button->update();
}

void HeadPhoneUnit::slotOutputChannelChanged(int channel)
{
    if (channel >= 0 && channel <= 1) {
        m_outputChannel = channel;
        updateHeadPhone2Button();
    }
    m_icon->setEnabled(channel == 0);
}

void HeadPhoneUnit::slotHeadPhone2Changed(bool on)
{
    writeParam(m_setupData, param::PatchAuxPhoneOutput, m_outputChannel);
    if (!on) {
        updateHeadPhone2Button();
    }
}
