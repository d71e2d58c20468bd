#include "framework/core/vst/ZVst3ControllerWrapper.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/KVPMidiParameter.h"
#include "framework/core/vst/KVPParameter.h"
#include "framework/core/vst/KVPVuParameter.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/WideText.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korvat::Vst {

namespace {

// Restores the re-entry flag on every exit.
class InSetParamScope
{
public:
    explicit InSetParamScope(uint8& flag) : flag(flag) { flag = 1; }
    ~InSetParamScope() { flag = 0; }
    InSetParamScope(const InSetParamScope&) = delete;
    InSetParamScope& operator=(const InSetParamScope&) = delete;

private:
    uint8& flag;
};

} // namespace

ZVst3ControllerWrapper::ZVst3ControllerWrapper(std::function<uint32_t()> clock)
    : factory(ZKvpFactory::getInstance()),
      meterBuffer(std::make_unique<Korvat::ZVuBuffer>(std::max<int32>(getMeterCount(), 0), 0.0f)),
      gestures(gestureSink, std::move(clock))
{
}

ZVst3ControllerWrapper::~ZVst3ControllerWrapper()
{
    meterBuffer.reset();
    if (factory != nullptr) {
        factory->release();
    }
}

tresult ZVst3ControllerWrapper::queryInterface(const TUID iid, void** obj)
{
    if (obj != nullptr && (answerInterface<IMidiMapping>(this, iid, obj) ||
                           answerInterface<IXmlRepresentationController>(this, iid, obj) ||
                           answerInterface<IControllerTimer>(this, iid, obj) ||
                           answerInterface<IEffectProperties>(this, iid, obj))) {
        return kResultOk;
    }
    return EditControllerEx1::queryInterface(iid, obj);
}

tresult ZVst3ControllerWrapper::initialize(FUnknown* context)
{
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    // Without a GUI framework's timer the host drives onTimer through IControllerTimer.
    editTimer = VSTGUI::EditorTimer::create(this, kTimerPeriodMs);
    if (editTimer) {
        editTimer->start();
    }
    return kResultOk;
}

tresult ZVst3ControllerWrapper::terminate()
{
    if (editTimer) {
        editTimer->stop();
        editTimer.reset();
    }
    endAllAutoEdits();
    endAllGuiEdits();
    attachStorage(nullptr);
    setEffect(nullptr);
    views.clear();
    attachedView = nullptr;
    return EditControllerEx1::terminate();
}

// --- IEditController ---------------------------------------------------------------------------

tresult ZVst3ControllerWrapper::setComponentState(IBStream*)
{
    // The processor has read the state into the storage both share.
    if (storage != nullptr) {
        const int32 count = storage->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            if (Parameter* parameter = parameters.findById(static_cast<ParamID>(i))) {
                parameter->setNormalizedValue(storage->getNormalized(i));
            }
        }
    }
    return kResultOk;
}

tresult ZVst3ControllerWrapper::setState(IBStream*)
{
    return kResultOk;
}

tresult ZVst3ControllerWrapper::getState(IBStream*)
{
    return kResultOk;
}

bool ZVst3ControllerWrapper::isStorageIndex(ParamID id) const
{
    return storage != nullptr && id <= kMaxParameterId &&
           static_cast<int32>(id) < storage->getParameterCount();
}

tresult ZVst3ControllerWrapper::setParamNormalized(ParamID id, ParamValue value)
{
    if (!limitHostValue(value)) {
        return kResultFalse;
    }
    return setParamNormalizedGeneric(id, value);
}

bool ZVst3ControllerWrapper::limitHostValue(ParamValue& value)
{
    if (std::isnan(value)) {
        return false;
    }
    value = std::clamp(value, 0.0, 1.0);
    return true;
}

tresult ZVst3ControllerWrapper::setParamNormalizedGeneric(ParamID id, ParamValue value)
{
    // Compared as the float the storage keeps: a host value such as 0.1 is otherwise never equal
    // and would echo a gesture back to the host on every call. A meter reading always goes to the
    // meter buffer: the linked controller answers 0 for every meter, which would swallow a drop to 0.
    const bool meter = id > kMaxParameterId && id < kMidiControllerBase;
    if (!meter && static_cast<float>(getParamNormalized(id)) == static_cast<float>(value)) {
        return kResultOk;
    }
    tresult r = EditControllerEx1::setParamNormalized(id, value);
    if (inSetParam != 0) {
        return kResultFalse;
    }
    InSetParamScope scope(inSetParam);

    if (id <= kMaxParameterId) {
        if (effect == nullptr || !isStorageIndex(id)) {
            return r;
        }
        snapshot = storage->getCurrentValues();
        effect->setParameter(static_cast<int32_t>(id), static_cast<float>(value));
        // The effect may have coupled other parameters to this one.
        const std::vector<float>& current = storage->getCurrentValues();
        for (size_t i = 0; i < current.size(); ++i) {
            const float stored = current[i];
            const bool changed = i == id ? stored != static_cast<float>(value)
                                         : (i >= snapshot.size() || stored != snapshot[i]);
            if (changed) {
                const ParamID changedId = static_cast<ParamID>(i);
                beginAutoEdit(changedId);
                performEdit(changedId, stored);
                r = EditControllerEx1::setParamNormalized(changedId, stored);
            }
            if (r != kResultOk) {
                return r;
            }
        }
        return r;
    }
    if (id < kMidiControllerBase) {
        meterBuffer->write(static_cast<int32>(id - kMeterParameterBase), static_cast<float>(value), 0);
        meterBuffer->advanceAll();
    }
    return r;
}

tresult ZVst3ControllerWrapper::setComponentHandler(IComponentHandler* handler)
{
    if (handler != hostHandler.get()) {
        endAllAutoEdits();
        endAllGuiEdits();
    }
    return EditControllerEx1::setComponentHandler(handler);
}

namespace {
ZVst3ControllerWrapper::EditorViewMaker editorViewMaker = nullptr;
ZVst3ControllerWrapper::HostTimerHook hostTimerHook = nullptr;
} // namespace

IPlugView* ZVst3ControllerWrapper::createView(FIDString name)
{
    if (name == nullptr || std::strcmp(name, "editor") != 0) {
        return nullptr;
    }
    // The editor view comes with the GUI framework, when the module carries it.
    return editorViewMaker ? editorViewMaker(*this) : nullptr;
}

void ZVst3ControllerWrapper::setEditorViewMaker(EditorViewMaker maker)
{
    editorViewMaker = maker;
}

void ZVst3ControllerWrapper::setHostTimerHook(HostTimerHook hook)
{
    hostTimerHook = hook;
}

// --- IConnectionPoint --------------------------------------------------------------------------

bool ZVst3ControllerWrapper::storageOfEffect(IMessage* message, ZParameterStorageBase** out)
{
    void* pointer = nullptr;
    // Only the hub this controller is connected to, and only while it lives.
    if (!readPointerAttribute(message, &pointer) || pointer == nullptr || pointer != effect ||
        !ZEffect::isLive(static_cast<ZEffect*>(pointer))) {
        return false;
    }
    ZParameterStorageBase* found = nullptr;
    if (!effect->getProperty(kZPropertyParameterStorage, &found)) {
        return false;
    }
    *out = found;
    return true;
}

tresult ZVst3ControllerWrapper::notify(IMessage* message)
{
    const tresult handled = EditControllerEx1::notify(message);
    if (handled != kResultFalse || message == nullptr) {
        return handled;
    }
    if (isMessage(message, "ConnectEffectPointer")) {
        void* pointer = nullptr;
        if (!readPointerAttribute(message, &pointer) || !ZEffect::isLive(static_cast<ZEffect*>(pointer))) {
            return kResultFalse;
        }
        ZEffect* connected = static_cast<ZEffect*>(pointer);
        ZParameterStorageBase* found = nullptr;
        connected->getProperty(kZPropertyParameterStorage, &found);
        setEffect(connected);
        attachStorage(found);
        return kResultOk;
    }
    if (isMessage(message, "DisconnectEffectPointer")) {
        attachStorage(nullptr);
        setEffect(nullptr);
        return kResultOk;
    }
    const bool stereo = isMessage(message, "STEREO");
    if (stereo || isMessage(message, "MONO")) {
        channelCount = stereo ? 2 : 1;
        ZParameterStorageBase* found = nullptr;
        if (!storageOfEffect(message, &found)) {
            return kResultFalse;
        }
        refreshParameters(found);
        return kResultOk;
    }
    if (isMessage(message, "NUMCHANNEL")) {
        ZParameterStorageBase* found = nullptr;
        if (!storageOfEffect(message, &found)) {
            return kResultFalse;
        }
        int32_t channels = channelCount;
        if (effect->getProperty(kZPropertyInputChannelCount, &channels)) {
            channelCount = channels;
        }
        refreshParameters(found);
        return kResultOk;
    }
    if (isMessage(message, "Active")) {
        IAttributeList* attributes = message->getAttributes();
        const void* data = nullptr;
        uint32 size = 0;
        if (attributes != nullptr && attributes->getBinary(kPointerAttribute, data, size) == kResultOk &&
            data != nullptr && size > 0) {
            setProcessingActive(static_cast<const uint8*>(data)[0]);
        }
        return kResultFalse;
    }
    return kResultFalse;
}

// --- IMidiMapping, IXmlRepresentationController ------------------------------------------------

tresult ZVst3ControllerWrapper::getMidiControllerAssignment(int32, int16, CtrlNumber midiControllerNumber,
                                                            ParamID& id)
{
    const uint16 number = static_cast<uint16>(midiControllerNumber);
    if (!hasMidiInput() || number >= KVPMidiParameter::kCount) {
        return kResultFalse;
    }
    id = kMidiControllerBase + number;
    return kResultOk;
}

tresult ZVst3ControllerWrapper::getXmlRepresentationStream(RepresentationInfo& info, IBStream*)
{
    if (effect == nullptr || !effect->hasRepresentation() ||
        std::strncmp(info.name, "Generic", sizeof(info.name)) != 0) {
        return kResultFalse;
    }
    // The vstXML writer belongs to the GUI framework, which this build does not have.
    return kResultFalse;
}

// --- Timer -------------------------------------------------------------------------------------

void ZVst3ControllerWrapper::onTimer()
{
    // The framework's own timer runs inside the windows' work already.
    if (hostTimerHook && !inFrameworkTimer) {
        hostTimerHook();
    }
    gestures.onTimer();
}

VSTGUI::CMessageResult ZVst3ControllerWrapper::notify(VSTGUI::CBaseObject*, const char* message)
{
    if (message != VSTGUI::kMsgTimer) {
        return VSTGUI::kMessageUnknown;
    }
    inFrameworkTimer = true;
    onTimer();
    inFrameworkTimer = false;
    return VSTGUI::kMessageNotified;
}

void ZVst3ControllerWrapper::viewAttached(EditorView* view)
{
    attachedView = view;
}

void ZVst3ControllerWrapper::viewRemoved(EditorView* view)
{
    if (attachedView == view) {
        attachedView = nullptr;
    }
}

// --- Own operations ----------------------------------------------------------------------------

tresult ZVst3ControllerWrapper::sendBinaryMessage(FIDString messageId, FIDString attributeId,
                                                  const void* data, uint32 size)
{
    return sendBinaryAttributeMessage(messageId, attributeId, data, size);
}

void ZVst3ControllerWrapper::registerView(EditorView* view, ZEffectEditor* editor)
{
    views.push_back({view, editor});
}

void ZVst3ControllerWrapper::unregisterView(EditorView* view)
{
    views.erase(std::remove_if(views.begin(), views.end(),
                               [view](const RegisteredView& entry) { return entry.view == view; }),
                views.end());
}

void ZVst3ControllerWrapper::publishUnits(ZParameterStorageBase* source)
{
    unitList.removeAll();
    const int32 count = source->getUnitCount();
    for (int32 i = 0; i < count; ++i) {
        ZUnitRecord record;
        source->getUnitInfo(i, &record);
        if (record.id == kRootUnitId) {
            continue;
        }
        UnitInfo info{};
        info.id = record.id;
        info.parentUnitId = record.parent;
        widenText(record.name.c_str(), info.name, 128);
        info.programListId = kNoProgramListId;
        appendUnit(new Unit(info));
    }
}

void ZVst3ControllerWrapper::buildParameters(ZParameterStorageBase* source)
{
    parameters.clear();
    if (source == nullptr) {
        return;
    }
    publishUnits(source);
    const int32 count = source->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        parameters.add(new KVPParameter(i, source));
    }
    for (int32 i = 0; i < getMeterCount(); ++i) {
        parameters.add(new KVPVuParameter(i));
    }
    if (hasMidiInput()) {
        for (int32 n = 0; n < KVPMidiParameter::kCount; ++n) {
            parameters.add(new KVPMidiParameter(n));
        }
    }
}

void ZVst3ControllerWrapper::refreshParameters(ZParameterStorageBase* source)
{
    if (source == nullptr) {
        return;
    }
    // A processor that rebuilt its storage for the new layout: the parameters (and whatever the
    // storage carries, such as observers) move to the new one instead of pointing at the old.
    if (source != storage) {
        attachStorage(source);
    }
    const int32 count = parameters.count();
    for (int32 i = 0; i < count; ++i) {
        if (auto* parameter = dynamic_cast<KVPParameter*>(parameters.at(i))) {
            parameter->fillFromStorage();
            parameter->setNormalizedValue(storage->getNormalized(parameter->getIndex()));
        }
    }
    if (hostHandler) {
        hostHandler->restartComponent(kParamTitlesChanged);
        hostHandler->restartComponent(kParamValuesChanged);
    }
    if (hostHandler2) {
        hostHandler2->setDirty(false);
    }
}

tresult ZVst3ControllerWrapper::applyGuiValue(ParamID id, ParamValue value)
{
    setParamNormalized(id, value);
    return performEdit(id, value);
}

void ZVst3ControllerWrapper::setEffect(ZEffect* connected)
{
    effect = connected;
}

void ZVst3ControllerWrapper::attachStorage(ZParameterStorageBase* source)
{
    storage = source;
    buildParameters(source);
}

void ZVst3ControllerWrapper::beginGuiEdit(ParamID id)
{
    gestures.beginGuiEdit(id);
}

void ZVst3ControllerWrapper::expectGuiEdit(ParamID id)
{
    gestures.expectGuiEdit(id);
}

void ZVst3ControllerWrapper::endGuiEdit(ParamID id)
{
    gestures.endGuiEdit(id);
}

void ZVst3ControllerWrapper::endAllGuiEdits()
{
    gestures.endAllGuiEdits();
}

void ZVst3ControllerWrapper::beginAutoEdit(ParamID id)
{
    gestures.beginAutoEdit(id);
}

void ZVst3ControllerWrapper::endAutoEdit(ParamID id)
{
    gestures.endAutoEdit(id);
}

void ZVst3ControllerWrapper::endAllAutoEdits()
{
    gestures.endAllAutoEdits();
}

void ZVst3ControllerWrapper::setProcessingActive(uint8 flag)
{
    // The editor view of the GUI framework reads it when it attaches.
    active = flag;
}

uint8 ZVst3ControllerWrapper::isProcessingActive() const
{
    return active;
}

void ZVst3ControllerWrapper::pushToHost(int32 id)
{
    if (storage == nullptr) {
        return;
    }
    const auto push = [this](int32 index) {
        const ParamID parameterId = static_cast<ParamID>(index);
        const ParamValue value = storage->getNormalized(index);
        beginEdit(parameterId);
        performEdit(parameterId, value);
        EditControllerEx1::setParamNormalized(parameterId, value);
        endEdit(parameterId);
    };
    if (id != -1) {
        if (isStorageIndex(static_cast<ParamID>(id))) {
            push(id);
        }
        return;
    }
    const int32 count = storage->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        if (static_cast<ParamValue>(storage->getNormalized(i)) != EditControllerEx1::getParamNormalized(i)) {
            push(i);
        }
    }
}

bool ZVst3ControllerWrapper::putEffectProperty(int32 type, void* value)
{
    return effect != nullptr && effect->setProperty(type, value);
}

bool ZVst3ControllerWrapper::getEffectProperty(int32 type, void* out)
{
    if (type == kZPropertyMeterBuffer && out != nullptr) {
        *static_cast<Korvat::ZVuBuffer**>(out) = meterBuffer.get();
        return true;
    }
    return effect != nullptr && effect->getProperty(type, out);
}

} // namespace Korvat::Vst
