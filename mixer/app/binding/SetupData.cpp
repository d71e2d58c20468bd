#include "mixer/app/binding/SetupData.h"

#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"

#include "platform/com/ComApi.h"
#include "protocol/ParamIds.h"

namespace param = lx62::protocol::param;

namespace {

constexpr int kMixCount = 2;

SetupData::ComponentFactory& componentFactory()
{
    static SetupData::ComponentFactory factory;
    return factory;
}

HRESULT createParmlink(REFIID iid, void** object)
{
    const SetupData::ComponentFactory& factory = componentFactory();
    if (factory) {
        return factory(iid, object);
    }
    return CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, iid,
                            object);
}

} // namespace

SetupData::SetupData(QObject* parent) : QObject(parent), m_editorVersion(QStringLiteral("2.1.1"))
{
    createComponent();
}

SetupData::~SetupData()
{
    m_muteSolo.reset();
    m_effectManager.reset();
    m_masterEffectManager.reset();
    m_sceneMemory.reset();
    m_modelService = nullptr;
    m_parmlink = nullptr;
}

void SetupData::setComponentFactory(SetupData::ComponentFactory factory)
{
    componentFactory() = std::move(factory);
}

void SetupData::createComponent()
{
    lx62::com::ComPtr<IUnknown> created;
    m_componentResult = createParmlink(IID_ILXParmlink, created.putVoid());
    if (FAILED(m_componentResult) || !created) {
        m_componentResult = FAILED(m_componentResult) ? m_componentResult : E_NOINTERFACE;
        return;
    }
    if (FAILED(created.as(m_parmlink)) || !m_parmlink) {
        m_componentResult = E_NOINTERFACE;
        m_parmlink = nullptr;
        return;
    }
    created = nullptr;
    m_parmlink->initialize();
    if (FAILED(m_parmlink.as(m_modelService)) || !m_modelService) {
        m_componentResult = E_NOINTERFACE;
        m_modelService = nullptr;
        return;
    }
    // The objects below learn what they need of the hub as arguments, never the hub itself.
    m_muteSolo = std::make_unique<MuteSolo>(m_parmlink.get());
    m_effectManager = std::make_unique<EffectManager>(&m_effectHub);
    m_masterEffectManager = std::make_unique<MasterEffectManager>(&m_effectHub);
    // Direct: the message is answered before the refusing switch returns.
    connect(
        m_effectManager.get(), &EffectManager::notEnoughResources, this,
        [] { MyMessageBox::warning(nullptr, tr("Not enough FX resources.")); }, Qt::DirectConnection);
    m_sceneMemory = std::make_unique<SceneMemory>(m_parmlink.get(), m_muteSolo.get(), &m_fxStatus);
    connect(m_sceneMemory.get(), &SceneMemory::sceneRecall, m_muteSolo.get(), &MuteSolo::slotSceneRecall);
    connect(m_sceneMemory.get(), &SceneMemory::channelStatusRecalled, this,
            [this](const QByteArray& insPoints, const QByteArray& types, bool clear) {
                const auto bytes = [](const QByteArray& status) {
                    return status.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(status.constData());
                };
                setFxInsPointStatus(bytes(insPoints), clear);
                setChFxTypeStatus(bytes(types), clear);
            });
    m_muteSolo->setCurrentMix(m_outputChannel);
    connect(this, &SetupData::outputChannelChanged, m_muteSolo.get(), &MuteSolo::setCurrentMix);
}

void SetupData::write(uint16_t paramId, uint16_t element, int32_t value)
{
    if (m_parmlink) {
        m_parmlink->setValue(paramId, element, value, 0, 0, true);
    }
}

int32_t SetupData::read(uint16_t paramId, uint16_t element) const
{
    int32_t value = 0;
    if (m_parmlink) {
        m_parmlink->getValue(paramId, element, &value, 0);
    }
    return value;
}

void SetupData::setViewType(int type)
{
    if (type < 0 || type > 2 || type == m_viewType) {
        return;
    }
    m_viewType = type;
    emit viewTypeChanged(type);
}

void SetupData::setSampleRateIndex(int index)
{
    if (index < 0 || index > 5 || index == m_sampleRateIndex) {
        return;
    }
    m_sampleRateIndex = index;
    emit samplingFrequencyChanged(index);
}

void SetupData::setKnobMouseControl(int control)
{
    if (control < 0 || control > 1) {
        return;
    }
    m_knobMouseControl = control;
    emit knobMouseControlChanged(control);
}

void SetupData::setSliderMouseControl(int control)
{
    if (control < 0 || control > 1) {
        return;
    }
    m_sliderMouseControl = control;
    emit sliderMouseControlChanged(control);
}

void SetupData::setOutputChannel(int channel)
{
    // Only the two mixes exist: every mix control binds its mix-1 parameter id plus this value.
    if (channel < 0 || channel >= kMixCount || channel == m_outputChannel) {
        return;
    }
    m_outputChannel = channel;
    write(param::PatchMasterMeter, 0, channel);
    write(param::PatchDawMeter, 0, channel);
    emit outputChannelChanged(channel);
}

void SetupData::setBlind(bool blind)
{
    if (m_blindLocked) {
        return;
    }
    emit blindEnabled(blind);
    m_blind = blind;
}

void SetupData::setHpfAll(int value)
{
    for (uint16_t element = 0; element < kInputChannelCount; ++element) {
        write(param::ChHpfFreq, element, value);
    }
}

bool SetupData::isPaired(int strip) const
{
    if (!StripLayout::isInputChannel(strip)) {
        return false;
    }
    return read(param::ChPairOnf, elementOf(strip)) != 0;
}

void SetupData::copyMix(int from, int to)
{
    if (from < 0 || from >= kMixCount || to < 0 || to >= kMixCount) {
        return;
    }
    static constexpr std::array<uint16_t, 8> kStripParams{
        param::ChSendMixBus1Onf,      param::DawSendMixBus1Onf,  param::ChSendMixBus1SoloOnf,
        param::DawSendMixBus1SoloOnf, param::ChSendMixBus1Pan,   param::DawSendMixBus1Bal,
        param::ChSendMixBus1Level,    param::DawSendMixBus1Level};
    static constexpr std::array<uint16_t, 4> kMasterParams{
        param::MasterMixBus1Onf, param::FxRevBus1Level, param::MasterMixBus1Bal, param::MasterMixBus1Level};
    // The server refuses the elements that a parameter does not have.
    for (const uint16_t mix1 : kStripParams) {
        for (uint16_t element = 0; element < kInputChannelCount; ++element) {
            write(static_cast<uint16_t>(mix1 + to), element,
                  read(static_cast<uint16_t>(mix1 + from), element));
        }
    }
    for (const uint16_t mix1 : kMasterParams) {
        write(static_cast<uint16_t>(mix1 + to), 0, read(static_cast<uint16_t>(mix1 + from), 0));
    }
    if (m_muteSolo) {
        m_muteSolo->copyMuteStatus(from, to);
    }
}

QByteArray SetupData::fxInsPointStatus() const
{
    QByteArray bytes;
    appendFxInsPointStatus(bytes);
    return bytes;
}

QByteArray SetupData::chFxTypeStatus() const
{
    QByteArray bytes;
    appendChFxTypeStatus(bytes);
    return bytes;
}

void SetupData::appendFxInsPointStatus(QByteArray& bytes) const
{
    m_fxStatus.appendInsPoints(bytes);
}

void SetupData::appendChFxTypeStatus(QByteArray& bytes) const
{
    m_fxStatus.appendTypes(bytes);
}

void SetupData::setFxInsPointStatus(const uint8_t* data, bool clear)
{
    if (!clear && data == nullptr) {
        return;
    }
    for (int channel = 0; channel < kInputChannelCount; ++channel) {
        const int point = clear ? 0 : data[channel];
        m_fxStatus.setInsPoint(channel, point);
        emit fxInsPointChanged(channel, point);
    }
}

void SetupData::setChFxTypeStatus(const uint8_t* data, bool clear)
{
    if (!clear && data == nullptr) {
        return;
    }
    for (int channel = 0; channel < kInputChannelCount; ++channel) {
        setChFxType(channel, clear ? 0 : data[channel]);
    }
}

void SetupData::setChFxType(int channel, int type)
{
    if (!StripLayout::isInputChannel(channel)) {
        return;
    }
    m_fxStatus.setType(channel, type);
    emit chFxTypeChanged(channel, type);
}

int SetupData::chFxType(int channel) const
{
    return m_fxStatus.type(channel);
}

int SetupData::chFxKind(int channel) const
{
    return m_fxStatus.kind(channel);
}

int SetupData::fxInsPoint(int channel) const
{
    return m_fxStatus.insPoint(channel);
}

void SetupData::slotChGtrFxTypeChanged(UINT32 type)
{
    for (int strip = 0; strip < kStripCount; ++strip) {
        const uint16_t element = elementOf(strip);
        if (read(param::ChGtrFxInsPrePatch, element) != 0 || read(param::ChGtrFxInsPostPatch, element) != 0) {
            setChFxType(strip, static_cast<int>(type) + 1);
            return;
        }
    }
}
