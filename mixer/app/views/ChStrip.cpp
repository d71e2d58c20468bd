#include "mixer/app/views/ChStrip.h"

#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/MeterController.h"
#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/StripParts.h"
#include "mixer/app/widgets/CDial.h"
#include "mixer/app/widgets/IgnoreMouseWidget.h"

#include "protocol/ParamIds.h"

#include <QPainter>
#include <QSignalBlocker>

namespace param = lx62::protocol::param;
using namespace StripParts;

// --- SendModule ----------------------------------------------------------------------------------

SendModule::MaskWindow::MaskWindow(QWidget* parent) : QWidget(parent) {}

void SendModule::MaskWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 60, 60, 127));
}

SendModule::SendModule(QWidget* parent, int, SetupData*) : QWidget(parent)
{
    resize(48, 51);
    new IgnoreMouseWidget(this, QRect(4, -1, 43, 38), QColor());
    m_knob = makeDial(this, QRect(QPoint(10, 5), QPoint(37, 32)), kKnob, 0, 127, -150, 150,
                      QStringLiteral("Reverb Send"));
    m_field = makeField(this, QRect(QPoint(1, 38), QPoint(46, 47)), QColor(60, 60, 60), 0, 127, true);
    m_mask = new MaskWindow(this);
    m_mask->setGeometry(0, 0, width(), height());
    m_mask->hide();
}

void SendModule::bind(uint16_t param, uint16_t element, ILXParmlink* provider)
{
    m_param = param;
    m_knob->bind(param, element, provider);
    bindField(m_field, param, element, provider);
}

void SendModule::setActive(bool active)
{
    if (active == m_mask->isHidden()) {
        return;
    }
    if (active) {
        m_mask->hide();
    } else {
        m_mask->show();
        m_mask->raise();
    }
}

// --- P48VModule ----------------------------------------------------------------------------------

P48VModule::P48VModule(QWidget* parent, int group, SetupData* setupData) : QWidget(parent)
{
    resize(15, 21);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/images/lx_back_48v.png"))));
    setPalette(palette);
    setAutoFillBackground(true);
    m_led = makeImageLabel(this, QPoint(3, 10), QStringLiteral(":/images/lx_led_48v_on.png"), false);
    m_led->hide();
    new NotificationController(setupData != nullptr ? setupData->parmlink() : nullptr, this, param::HaP48VOnf,
                               static_cast<uint16_t>(group), SLOT(slotParamChanged(UINT32)),
                               Qt::AutoConnection);
}

void P48VModule::slotParamChanged(UINT32 value)
{
    const bool on = value != 0;
    if (on == m_on) {
        return;
    }
    m_on = on;
    m_led->setVisible(on);
    update();
}

// --- ChStripBase ---------------------------------------------------------------------------------

ChStripBase::ChStripBase(QWidget* parent, int stripIndex, SetupData* setupData)
    : BaseStrip(parent, stripIndex, setupData)
{
    build();
}

ChStripBase::ChStripBase(QWidget* parent, int stripIndex, int inputChannel, int element, SetupData* setupData)
    : BaseStrip(parent, stripIndex, inputChannel, element, setupData)
{
    build();
}

void ChStripBase::build()
{
    m_mute = new SimpleToggleButtonController(this, QPoint(4, 272),
                                              QStringLiteral(":/images/lx_btn_mute.png"), false);
    m_mute->setInverted(true);
    m_solo = new SimpleToggleButtonController(this, QPoint(4, 298),
                                              QStringLiteral(":/images/lx_btn_solo.png"), false);
    const bool input = inputChannel() >= 0 && inputChannel() < SetupData::kInputChannelCount;
    if (input) {
        m_send = new SendModule(this, inputChannel(), setupData());
        m_send->move(1, 149);
    }
    new IgnoreMouseWidget(this, QRect(QPoint(6, 203), QPoint(45, 242)), QColor());
    m_pan = makeDial(this, QRect(QPoint(12, 209), QPoint(39, 236)), kKnob, -16, 16, -90, 90,
                     QStringLiteral("Pan"));
    m_panField = makeField(this, QRect(QPoint(4, 244), QPoint(45, 253)), QColor(38, 38, 38), -16, 16, false);
    new IgnoreMouseWidget(this, QRect(QPoint(26, 257), QPoint(49, 422)), QColor());
    m_fader = new FaderController(this, QRect(QPoint(32, 261), QPoint(47, 423)), QString(),
                                  QStringLiteral(":/images/lx_fdr_silver.png"));
    m_levelField = makeField(this, QRect(QPoint(1, 424), QPoint(48, 433)), QColor(38, 38, 38), 0, 127, false);
    m_name =
        makeNameLabel(this, QRect(QPoint(1, 437), QPoint(48, 446)), SetupData::stripName(inputChannel()));

    if (setupData() != nullptr) {
        if (m_send != nullptr) {
            m_send->bind(param::ChSendFxBusLevel, static_cast<uint16_t>(element()), setupData()->parmlink());
        }
        bindMix(0);
        connect(setupData(), &SetupData::knobMouseControlChanged, this,
                &ChStripBase::slotKnobMouseControlChanged);
        connect(setupData(), &SetupData::sliderMouseControlChanged, this,
                &ChStripBase::slotSliderMouseControlChanged);
        slotKnobMouseControlChanged(setupData()->knobMouseControl());
        slotSliderMouseControlChanged(setupData()->sliderMouseControl());
    }
    connect(m_mute, &ToggleButtonController::toggled, this, &ChStripBase::slotMuteButtonClicked);
    connect(m_solo, &ToggleButtonController::toggled, this, &ChStripBase::slotSoloButtonClicked);
    connect(m_fader, &FaderController::valueChanged, this, &ChStripBase::slotFaderValueChanged);
    connectField(m_levelField, this, SLOT(slotFaderValueChanged(int)));
    connect(m_fader, &FaderController::doubleClicked, this, &ChStripBase::slotFaderDoubleClicked);
    connect(m_pan, &DialController::valueChanged, this, &ChStripBase::slotPanValueChanged);
    connectField(m_panField, this, SLOT(slotPanValueChanged(int)));
}

void ChStripBase::bindMix(int mix)
{
    ILXParmlink* provider = setupData() != nullptr ? setupData()->parmlink() : nullptr;
    const auto element = static_cast<uint16_t>(this->element());
    const bool daw = inputChannel() == 6;
    const auto id = [mix](int base) { return static_cast<uint16_t>(base + mix); };
    m_mute->bind(id(daw ? param::DawSendMixBus1Onf : param::ChSendMixBus1Onf), element, provider);
    m_solo->bind(id(daw ? param::DawSendMixBus1SoloOnf : param::ChSendMixBus1SoloOnf), element, provider);
    const uint16_t pan = id(daw ? param::DawSendMixBus1Bal : param::ChSendMixBus1Pan);
    m_pan->bind(pan, element, provider);
    bindField(m_panField, pan, element, provider);
    const uint16_t level = id(daw ? param::DawSendMixBus1Level : param::ChSendMixBus1Level);
    m_fader->bind(level, element, provider);
    bindField(m_levelField, level, element, provider);
}

void ChStripBase::slotKnobMouseControlChanged(int control)
{
    const int mode = control != 0 ? CDial::Linear : CDial::AbsoluteAngle;
    m_pan->dial()->setDragMode(mode);
    if (m_send != nullptr) {
        m_send->knob()->dial()->setDragMode(mode);
    }
}

void ChStripBase::slotSliderMouseControlChanged(int control)
{
    m_fader->setMouseControl(control);
}

void ChStripBase::slotMuteButtonClicked(bool checked)
{
    if (setupData() != nullptr && setupData()->muteSolo() != nullptr) {
        setupData()->muteSolo()->muteClicked(inputChannel(), !checked);
    }
}

void ChStripBase::slotSoloButtonClicked(bool checked)
{
    if (setupData() != nullptr && setupData()->muteSolo() != nullptr) {
        setupData()->muteSolo()->soloClicked(inputChannel(), checked, m_solo);
    }
}

void ChStripBase::slotFaderValueChanged(int value)
{
    setLevelBothMixes(m_fader->element(), value);
    setLevelAllChannels(false, inputChannel(), value,
                        setupData() != nullptr ? setupData()->outputChannel() : 0);
}

void ChStripBase::slotPanValueChanged(int value)
{
    setPanBothMixes(m_pan->element(), value);
}

void ChStripBase::slotFaderDoubleClicked()
{
    m_fader->setValue(103, true);
}

// --- ChStrip -------------------------------------------------------------------------------------

ChStrip::ChStrip(QWidget* parent, int stripIndex, SetupData* setupData)
    : ChStripBase(parent, stripIndex, setupData)
{
    const int channel = inputChannel();
    ILXParmlink* provider = setupData != nullptr ? setupData->parmlink() : nullptr;
    const auto element = static_cast<uint16_t>(this->element());

    const int kind = SetupData::inputKind(channel);
    if (kind == 0 || kind == 1) {
        m_icon = makeImageLabel(this, QPoint(24, 18),
                                kind == 0 ? QStringLiteral(":/images/lx_icon_analog.png")
                                          : QStringLiteral(":/images/lx_icon_line.png"),
                                false);
    }
    if (SetupData::hasHpfSwitch(channel)) {
        m_hpf = new ToggleButtonController(this, QPoint(25, 42), QStringLiteral(":/images/lx_btn_hpf.png"),
                                           false);
        m_hpf->setToolTip(QStringLiteral("HPF"));
        m_hpf->bind(param::ChHpfOnf, element, provider);
    }
    if (SetupData::hasPhaseSwitch(channel)) {
        m_phase = new ToggleButtonController(this, QPoint(25, 64),
                                             QStringLiteral(":/images/lx_btn_phase.png"), false);
        m_phase->setToolTip(QStringLiteral("Phase"));
        m_phase->bind(param::ChPhaseOnf, element, provider);
    }
    m_insertPoint = makeInsertPointBox(this, QRect(QPoint(3, 88), QPoint(45, 98)));
    connectBox(m_insertPoint, this, SLOT(slotEffectInsertPointChanged(int)));
    m_meter = new MeterController(this, QPoint(10, 20), QStringLiteral(":/images/lx_38_meter_led_on.png"),
                                  QString(), 0);
    m_meter->setMeterChannel(channel, setupData != nullptr ? setupData->modelService() : nullptr);
    m_effect = new EffectModule(this, QRect(QPoint(2, 103), QPoint(46, 144)), stripIndex, setupData,
                                QStringLiteral(":/images/lx_38_back_effect.png"), QPoint(1, 2));
    int group = 0;
    if (SetupData::phantomGroup(channel, &group)) {
        m_p48v = new P48VModule(this, group, setupData);
        m_p48v->move(8, 333);
    }

    if (setupData != nullptr) {
        new NotificationController(provider, this, param::PatchFxSend, 0, SLOT(slotUpdateReverbSend()),
                                   Qt::AutoConnection);
        new NotificationController(provider, this, param::ChFxInsPrePatch, element,
                                   SLOT(slotChFxInsPrePatchChanged(UINT32)), Qt::AutoConnection);
        new NotificationController(provider, this, param::ChFxInsPostPatch, element,
                                   SLOT(slotChFxInsPostPatchChanged(UINT32)), Qt::AutoConnection);
        new NotificationController(provider, this, param::ChGtrFxInsPrePatch, element,
                                   SLOT(slotChGtrFxInsPrePatchChanged(UINT32)), Qt::AutoConnection);
        new NotificationController(provider, this, param::ChGtrFxInsPostPatch, element,
                                   SLOT(slotChGtrFxInsPostPatchChanged(UINT32)), Qt::AutoConnection);
        connect(setupData, &SetupData::fxInsPointChanged, this, &ChStrip::slotUpdateEffectInsertPoint);
        connect(setupData, &SetupData::outputChannelChanged, this, &ChStrip::slotOutputChannelChanged);
        if (setupData->outputChannel() != 0) {
            slotOutputChannelChanged(setupData->outputChannel());
        }
    }
}

void ChStrip::slotOutputChannelChanged(int channel)
{
    // Only the two mixes have mute, solo, pan and level ids: a third would bind the effect bus's.
    if (channel < 0 || channel > 1 || inputChannel() == -1) {
        return;
    }
    bindMix(channel);
    slotUpdateReverbSend();
}

void ChStrip::slotUpdateReverbSend()
{
    ILXParmlink* parmlink = setupData() != nullptr ? setupData()->parmlink() : nullptr;
    if (parmlink == nullptr || sendModule() == nullptr) {
        return;
    }
    int32_t value = -1;
    if (FAILED(parmlink->getValue(param::PatchFxSend, 0, &value, 0))) {
        return;
    }
    sendModule()->setActive(value == setupData()->outputChannel());
}

void ChStrip::setInsertPoint(int channel, int value)
{
    if (setupData() == nullptr || channel < 0 || channel >= SetupData::kInputChannelCount) {
        return;
    }
    QByteArray points = setupData()->fxInsPointStatus();
    points[channel] = static_cast<char>(value);
    setupData()->setFxInsPointStatus(reinterpret_cast<const uint8_t*>(points.constData()), false);
}

void ChStrip::slotEffectInsertPointChanged(int index)
{
    const int channel = inputChannel();
    if (channel == -1 || setupData() == nullptr) {
        return;
    }
    const int value = index != 0 ? 1 : 0;
    setInsertPoint(channel, value);
    EffectManager* effects = setupData()->effectManager();
    if (effects != nullptr && effects->isEffectInserted(channel)) {
        effects->setInsertPoint(channel, value != 0);
    } else if (setupData()->isPaired(channel)) {
        setInsertPoint(channel ^ 1, value);
    }
}

void ChStrip::slotUpdateEffectInsertPoint(int channel, int value)
{
    if (channel == inputChannel()) {
        setBoxIndex(m_insertPoint, value);
    }
}

void ChStrip::insertPatchChanged(UINT32 value, int insertPoint, bool guitar)
{
    const int channel = inputChannel();
    if (channel == -1) {
        return;
    }
    if (insertPoint == 0) {
        m_effect->slotChFxInsPrePatchChanged(value);
    } else {
        m_effect->slotChFxInsPostPatchChanged(value);
    }
    if (value == 0 || setupData() == nullptr) {
        return;
    }
    setInsertPoint(channel, insertPoint);
    if (!guitar) {
        setupData()->setChFxType(channel, 0);
        return;
    }
    int32_t type = 0;
    ILXParmlink* parmlink = setupData()->parmlink();
    if (parmlink != nullptr && SUCCEEDED(parmlink->getValue(param::GtrFxType, 0, &type, 0))) {
        setupData()->slotChGtrFxTypeChanged(static_cast<UINT32>(type));
    }
}

void ChStrip::slotChFxInsPrePatchChanged(UINT32 value)
{
    insertPatchChanged(value, 0, false);
}

void ChStrip::slotChFxInsPostPatchChanged(UINT32 value)
{
    insertPatchChanged(value, 1, false);
}

void ChStrip::slotChGtrFxInsPrePatchChanged(UINT32 value)
{
    insertPatchChanged(value, 0, true);
}

void ChStrip::slotChGtrFxInsPostPatchChanged(UINT32 value)
{
    insertPatchChanged(value, 1, true);
}

void ChStrip::setPaired(bool paired)
{
    const int channel = inputChannel();
    if (channel == -1 || setupData() == nullptr) {
        return;
    }
    if (!paired) {
        m_effect->show();
        return;
    }
    m_effect->hide();
    const int even = channel & ~1;
    const int odd = even + 1;
    setInsertPoint(odd, setupData()->fxInsPoint(even));
    setupData()->setChFxType(odd, static_cast<uint8_t>(setupData()->chFxTypeStatus().at(even)));
}

// --- ChUnit --------------------------------------------------------------------------------------

ChUnit::ChUnit(QWidget* parent, int firstStrip, SetupData* setupData, const QRect& geometry,
               const QString& backgroundImage)
    : QWidget(parent), m_setupData(setupData), m_firstStrip(firstStrip),
      m_gap(QStringLiteral(":/images/lx_38_back_gap.png"))
{
    setGeometry(geometry);
    if (!backgroundImage.isEmpty()) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap(backgroundImage)));
        setPalette(palette);
        setAutoFillBackground(true);
    }
    m_stripA = new ChStrip(this, firstStrip, setupData);
    m_stripA->setGeometry(QRect(QPoint(0, 0), QPoint(50, height() - 1)));
    m_stripB = new ChStrip(this, firstStrip + 1, setupData);
    m_stripB->setGeometry(QRect(QPoint(51, 0), QPoint(99, height() - 1)));
    m_link =
        new ToggleButtonController(this, QPoint(38, 0), QStringLiteral(":/images/lx_btn_link.png"), false);
    m_link->setToolTip(QStringLiteral("Link Channels"));
    m_inputChannel = m_stripA->inputChannel();
    new NotificationController(setupData != nullptr ? setupData->parmlink() : nullptr, this, param::ChPairOnf,
                               static_cast<uint16_t>(m_stripA->element()), SLOT(slotChPair(UINT32)),
                               Qt::AutoConnection);
    connect(m_link, &ToggleButtonController::toggled, this, &ChUnit::slotLinkBtnClicked);
}

bool ChUnit::showsGap() const
{
    return m_stripA->inputChannel() != -1 && !m_link->isChecked();
}

void ChUnit::slotLinkBtnClicked(bool on)
{
    EffectManager* effects = m_setupData != nullptr ? m_setupData->effectManager() : nullptr;
    const int channel = m_stripA->inputChannel();
    if (effects != nullptr) {
        effects->checkPairLink(channel, on);
    }
    m_stripB->setPaired(on);
    update();
    if (ILXParmlink* parmlink = m_setupData != nullptr ? m_setupData->parmlink() : nullptr) {
        parmlink->setValue(param::ChPairOnf, static_cast<uint16_t>(m_stripA->element()), on ? 1 : 0, 0, 0,
                           true);
    }
    if (effects != nullptr) {
        effects->applyPairLink(channel, on);
    }
}

void ChUnit::slotChPair(UINT32 value)
{
    const bool paired = value != 0;
    {
        const QSignalBlocker blocker(m_link);
        m_link->setChecked(paired);
    }
    m_stripA->effectModule()->setTypeItems(paired);
    m_stripB->setPaired(paired);
    if (EffectManager* effects = m_setupData != nullptr ? m_setupData->effectManager() : nullptr) {
        effects->followPairWindow(m_stripA->inputChannel(), paired);
    }
    update();
}

void ChUnit::slotDigitalLayoutChanged()
{
    m_inputChannel = SetupData::inputChannelOf(m_firstStrip);
    m_link->setVisible(m_inputChannel != -1);
}

void ChUnit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_stripA->inputChannel() == -1) {
        painter.fillRect(rect(), QColor(38, 38, 38));
    } else if (!m_link->isChecked()) {
        painter.drawPixmap(49, 13, m_gap);
    }
}
