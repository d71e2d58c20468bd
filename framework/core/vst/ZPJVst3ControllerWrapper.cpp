#include "framework/core/vst/ZPJVst3ControllerWrapper.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/Truncate.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/KVPPJMeterParameter.h"
#include "framework/core/vst/KVPPJParameter.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZEffectEditor.h"
#include "framework/core/vst/ZHostClassInstance.h"
#include "framework/core/vst/ZPJControllerRegistry.h"
#include "framework/core/vst/ZPJVst3EffectWrapper.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/kvp/ZVuBuffer.h"

namespace Korvat::Vst {

ZPJVst3ControllerWrapper::ZPJVst3ControllerWrapper(std::function<uint32_t()> clock)
    : ZVst3ControllerWrapper(std::move(clock))
{
    ZPJControllerRegistry::add(static_cast<IZelvanePluginController*>(this));
}

ZPJVst3ControllerWrapper::~ZPJVst3ControllerWrapper()
{
    ZPJControllerRegistry::remove(static_cast<IZelvanePluginController*>(this));
    if (memObserver) {
        memObserver->setOwner(nullptr);
    }
}

tresult ZPJVst3ControllerWrapper::queryInterface(const TUID iid, void** obj)
{
    if (obj != nullptr && (answerInterface<IExternalEffectUsingHXP>(this, iid, obj) ||
                           answerInterface<IZelvanePluginController>(this, iid, obj))) {
        return kResultOk;
    }
    return ZVst3ControllerWrapper::queryInterface(iid, obj);
}

tresult ZPJVst3ControllerWrapper::initialize(FUnknown* context)
{
    const tresult result = ZVst3ControllerWrapper::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    if (!memObserver) {
        memObserver = lx62::com::make<ZPJMemObserver>();
        if (memObserver) {
            memObserver->setOwner(this);
        }
    }
    return kResultOk;
}

tresult ZPJVst3ControllerWrapper::terminate()
{
    // Detaches the storage first, which takes the observer off the device memory.
    const tresult result = ZVst3ControllerWrapper::terminate();
    if (memObserver) {
        memObserver->setOwner(nullptr);
        memObserver.reset();
    }
    ZDeviceChange dropped;
    while (changes.pop(dropped)) {
    }
    changes.takeOverflow();
    return result;
}

// --- IEditController ---------------------------------------------------------------------------

tresult ZPJVst3ControllerWrapper::setComponentState(IBStream*)
{
    // The processor has read the state into the shared storage; the device gets it here, the
    // plug-in's lead id first.
    ZK2XParameterStorage* source = linkedStorage;
    if (source == nullptr) {
        return kResultOk;
    }
    const ZDeviceLinkRules& rules = source->getDeviceLinkRules();
    const uint16_t lead = rules.hasLead() ? rules.leadId : kNoDeviceId;
    if (const int32_t first = lead != kNoDeviceId ? source->deviceIdToIndex(lead) : -1; first >= 0) {
        source->setDeviceValue(lead, roundedPlain(first));
    }
    for (const ZDeviceIdMapEntry& entry : source->getDeviceIdMap()) {
        const uint16_t deviceId = static_cast<uint16_t>(entry.deviceId & 0xFFFF);
        if (rules.isDeviceParameter(deviceId) && deviceId != lead) {
            source->setDeviceValue(deviceId, roundedPlain(entry.index));
        }
    }
    return kResultOk;
}

ParamValue ZPJVst3ControllerWrapper::getParamNormalized(ParamID id)
{
    ZParameterStorageBase* source = getStorage();
    if (source == nullptr || id > kMaxParameterId || static_cast<int32>(id) >= source->getParameterCount()) {
        return 0.0;
    }
    return source->getNormalized(static_cast<int32_t>(id));
}

tresult ZPJVst3ControllerWrapper::setParamNormalized(ParamID id, ParamValue value)
{
    if (!limitHostValue(value)) {
        return kResultFalse;
    }
    const float old = static_cast<float>(getParamNormalized(id));
    setParamNormalizedGeneric(id, value);
    if (id > kMaxParameterId) {
        if (id < kMidiControllerBase) {
            Korvat::ZVuBuffer* target = nullptr;
            if (linkedStorage != nullptr && linkedStorage->getDeviceLinkRules().metersToControllerBuffer) {
                target = getMeterBuffer();
            } else if (getEffect() != nullptr) {
                getEffect()->getProperty(kZPropertyMeterBuffer, &target);
            }
            if (target != nullptr) {
                target->write(static_cast<int32>(id - kMeterParameterBase), static_cast<float>(value), 0);
                target->advanceAll();
            }
        }
        return kResultOk;
    }
    if (linkedStorage == nullptr || !isStorageIndex(id)) {
        return kResultOk;
    }
    const int32_t index = static_cast<int32_t>(id);
    const uint16_t deviceId = static_cast<uint16_t>(linkedStorage->indexToDeviceId(index));
    linkedStorage->setDeviceValue(
        deviceId, plainToDeviceValue(linkedStorage->fromNormalized(index, static_cast<float>(value))));
    if (old == static_cast<float>(value)) {
        return kResultOk;
    }
    applyLinkedRules(deviceId);
    return kResultOk;
}

int32_t ZPJVst3ControllerWrapper::roundedPlain(int32_t index) const
{
    return plainToDeviceValue(linkedStorage->getPlain(index));
}

void ZPJVst3ControllerWrapper::applyLinkedRules(uint16_t deviceId)
{
    const ZDeviceLinkRules& rules = linkedStorage->getDeviceLinkRules();
    const uint16_t combined = rules.combinedSwitch;
    if (!rules.hasLinkedSwitches() ||
        (deviceId != combined && deviceId != rules.linkedSwitchA && deviceId != rules.linkedSwitchB)) {
        return;
    }
    const int32_t iC = linkedStorage->deviceIdToIndex(combined);
    const int32_t iA = linkedStorage->deviceIdToIndex(rules.linkedSwitchA);
    const int32_t iB = linkedStorage->deviceIdToIndex(rules.linkedSwitchB);
    // A plug-in whose map lacks one of them has no such rule.
    if (iC < 0 || iA < 0 || iB < 0) {
        return;
    }
    const int32_t sC = roundedPlain(iC);
    const int32_t sA = roundedPlain(iA);
    const int32_t sB = roundedPlain(iB);
    if (sC == (sA & sB)) {
        return;
    }
    const auto follow = [this](int32_t index, uint16_t followerId, int32_t plain) {
        beginAutoEdit(static_cast<ParamID>(index));
        applyLinkedValue(static_cast<ParamID>(index),
                         linkedStorage->toNormalized(index, static_cast<float>(plain)));
        // The combined switch lies above the device-id bound: the storage writes nothing for it.
        linkedStorage->setDeviceValue(followerId, plain);
    };
    if (deviceId == combined) {
        if (sC != sA) {
            follow(iA, rules.linkedSwitchA, sC);
        }
        if (sC != sB) {
            follow(iB, rules.linkedSwitchB, sC);
        }
        return;
    }
    follow(iC, combined, sA & sB);
}

// --- Connection --------------------------------------------------------------------------------

tresult ZPJVst3ControllerWrapper::connect(IConnectionPoint* other)
{
    const tresult result = ZVst3ControllerWrapper::connect(other);
    if (result != kResultOk) {
        return result;
    }
    void* self = nullptr;
    if (queryInterface(IZelvanePluginController::iid, &self) != kResultOk || self == nullptr) {
        return kResultFalse;
    }
    // The reference travels with the message; a processor that did not take it cannot give it back.
    const tresult sent =
        sendBinaryMessage("IZelvanePluginController", kPointerAttribute, &self, kPointerAttributeSize);
    if (sent != kResultOk) {
        static_cast<IZelvanePluginController*>(self)->release();
    }
    return sent;
}

tresult ZPJVst3ControllerWrapper::disconnect(IConnectionPoint* other)
{
    pluginLink = nullptr;
    return ZVst3ControllerWrapper::disconnect(other);
}

tresult ZPJVst3ControllerWrapper::notify(IMessage* message)
{
    const tresult handled = ZVst3ControllerWrapper::notify(message);
    if (handled != kResultFalse || !isMessage(message, "IZelvanePlugin")) {
        return handled;
    }
    void* pointer = nullptr;
    if (!readPointerAttribute(message, &pointer) || pointer == nullptr) {
        return kResultFalse;
    }
    // Only the device link of the processor whose hub this controller is connected to.
    ZEffect* connected = getEffect();
    auto* processor = connected != nullptr && ZEffect::isLive(connected)
                          ? dynamic_cast<ZPJVst3EffectWrapper*>(connected->getEffectWrapper())
                          : nullptr;
    if (processor == nullptr || pointer != static_cast<IZelvanePlugin*>(processor)) {
        return kResultFalse;
    }
    pluginLink.adopt(static_cast<IZelvanePlugin*>(pointer));
    return kResultOk;
}

// --- IExternalEffectUsingHXP, IZelvanePluginController -----------------------------------------

tresult ZPJVst3ControllerWrapper::registerWithService()
{
    char8 classText[FUID::kTextSize] = {};
    kZelvaneServiceGetterClassId.toString(classText);
    ZHostClassInstance found;
    if (!found.find(getHostContext(), kZelvaneServiceGetterAttribute, classText)) {
        return kResultFalse;
    }
    IZelvaneService* service = found.getInstance()->getService();
    if (service == nullptr || !pluginLink) {
        return kResultFalse;
    }
    return service->registerController(pluginLink);
}

tresult ZPJVst3ControllerWrapper::getInterfaceVersion(float* version)
{
    if (version == nullptr) {
        return kInvalidArgument;
    }
    *version = 1.0f;
    return kResultOk;
}

IComponentHandler* ZPJVst3ControllerWrapper::getComponentHandler()
{
    return hostHandler.get();
}

// --- Device changes ----------------------------------------------------------------------------

int32_t ZPJVst3ControllerWrapper::onMemChanged(uint16_t deviceId, uint16_t element, int32_t value,
                                               LPCOLESTR text)
{
    // A full queue is noticed by the timer, which then reads every value again. A storage's own
    // write is told on the writing thread: the change is marked with it.
    changes.push(deviceId, element, value, reinterpret_cast<const char16_t*>(text),
                 ZK2XParameterStorage::currentWriter());
    return 0;
}

void ZPJVst3ControllerWrapper::onTimer()
{
    ZDeviceChange change;
    while (changes.pop(change)) {
        applyDeviceChange(change.deviceId, change.channel, change.value, change.text,
                          change.writer != nullptr && change.writer == linkedStorage);
    }
    if (changes.takeOverflow()) {
        resyncFromDevice();
    }
    ZVst3ControllerWrapper::onTimer();
}

void ZPJVst3ControllerWrapper::applyDeviceChange(uint16_t deviceId, uint16_t channel, int32_t value,
                                                 const char16_t* text, bool own)
{
    if (linkedStorage == nullptr || !linkedStorage->hasDeviceAccess()) {
        return;
    }
    ZDeviceChangeRecord record{deviceId, channel, value, text};
    for (const RegisteredView& entry : views) {
        if (entry.editor != nullptr) {
            entry.editor->setProperty(kDeviceChangeProperty, &record);
        }
    }
    // What the plug-in wrote itself (an edit, a linked switch, a restored state) is no user
    // gesture: only changes from elsewhere, the device's panel above all, reach the host.
    if (own) {
        return;
    }
    const int32_t index = linkedStorage->deviceIdToIndex(deviceId);
    if (index < 0 || index >= linkedStorage->getParameterCount()) {
        return;
    }
    // The storage's value stands for the device integer it is written as (rounded half up): a
    // value of 31.75 is the device's 32, not a change to it.
    if (roundedPlain(index) == value) {
        return;
    }
    // Changes arrive here late: one the device has since overtaken (the user's own edits echoed
    // back while dragging, or a run of panel moves) would write the old value back to the device.
    // The newer change is queued behind it.
    if (linkedStorage->getDeviceValue(deviceId) != value) {
        return;
    }
    const ParamID id = static_cast<ParamID>(index);
    const float normalized = linkedStorage->toNormalized(index, static_cast<float>(value));
    beginAutoEdit(id);
    applyDeviceValue(id, normalized);
}

void ZPJVst3ControllerWrapper::resyncFromDevice()
{
    if (linkedStorage == nullptr || !linkedStorage->hasDeviceAccess()) {
        return;
    }
    const ZDeviceLinkRules& rules = linkedStorage->getDeviceLinkRules();
    for (const ZDeviceIdMapEntry& entry : linkedStorage->getDeviceIdMap()) {
        const uint16_t deviceId = static_cast<uint16_t>(entry.deviceId & 0xFFFF);
        if (rules.isDeviceParameter(deviceId)) {
            applyDeviceChange(deviceId, linkedStorage->getChannel(), linkedStorage->getDeviceValue(deviceId),
                              u"", false);
        }
    }
}

tresult ZPJVst3ControllerWrapper::applyGuiValue(ParamID id, ParamValue value)
{
    if (linkedStorage != nullptr && isStorageIndex(id) && limitHostValue(value)) {
        const ParamValue onStep =
            linkedStorage->normalizedOnStep(static_cast<int32_t>(id), static_cast<float>(value));
        // A move within the step the parameter holds changes nothing on the device or the host,
        // nor does one onto the step the gesture has just performed.
        const bool held = static_cast<float>(getParamNormalized(id)) == static_cast<float>(onStep);
        const auto performed = guiSteps.find(id);
        const bool repeated = performed != guiSteps.end() && performed->second == static_cast<float>(onStep);
        if (held && (static_cast<float>(onStep) != static_cast<float>(value) || repeated)) {
            return kResultOk;
        }
        value = onStep;
        if (hasGuiEdit(id)) {
            guiSteps[id] = static_cast<float>(onStep);
        }
    }
    return ZVst3ControllerWrapper::applyGuiValue(id, value);
}

tresult ZPJVst3ControllerWrapper::applyDeviceValue(ParamID id, ParamValue value)
{
    return applyGuiValue(id, value);
}

tresult ZPJVst3ControllerWrapper::applyLinkedValue(ParamID id, ParamValue value)
{
    setParamNormalizedGeneric(id, value);
    return performEdit(id, value);
}

// --- Parameters and gestures -------------------------------------------------------------------

void ZPJVst3ControllerWrapper::attachStorage(ZParameterStorageBase* source)
{
    if (linkedStorage != nullptr && memObserver) {
        linkedStorage->removeMemObserver(memObserver.get());
    }
    linkedStorage = dynamic_cast<ZK2XParameterStorage*>(source);
    ZVst3ControllerWrapper::attachStorage(source);
    if (linkedStorage != nullptr && memObserver) {
        linkedStorage->addMemObserver(memObserver.get());
    }
}

void ZPJVst3ControllerWrapper::refreshParameters(ZParameterStorageBase* source)
{
    if (source == nullptr) {
        return;
    }
    const bool replaced = source != getStorage();
    if (replaced) {
        // The effect owns its storage: one it no longer answers is already deleted (and the
        // processor took every observer off the device before), so it is not touched again.
        linkedStorage = nullptr;
    }
    ZVst3ControllerWrapper::refreshParameters(source);
    if (!replaced && linkedStorage != nullptr && memObserver) {
        // A new storage at the old address looks unchanged: registering again covers both.
        linkedStorage->removeMemObserver(memObserver.get());
        linkedStorage->addMemObserver(memObserver.get());
    }
}

void ZPJVst3ControllerWrapper::buildParameters(ZParameterStorageBase* source)
{
    parameters.clear();
    auto* linked = dynamic_cast<ZK2XParameterStorage*>(source);
    if (linked == nullptr) {
        return;
    }
    const int32 count = linked->getParameterCount();
    for (const ZDeviceIdMapEntry& entry : linked->getDeviceIdMap()) {
        // A map row naming no parameter of the storage would make a parameter without storage.
        if ((entry.deviceId & 0xFFFF) == kNoDeviceId || entry.index < 0 || entry.index >= count) {
            continue;
        }
        parameters.add(new KVPPJParameter(entry.index, linked));
    }
    const int32 meters = static_cast<int32>(linked->getMeterDescriptors().size());
    for (int32 i = 0; i < meters; ++i) {
        parameters.add(new KVPPJMeterParameter(i, linked));
    }
}

std::vector<int32_t> ZPJVst3ControllerWrapper::linkedIndices(ParamID id) const
{
    std::vector<int32_t> indices;
    if (linkedStorage == nullptr || !isStorageIndex(id)) {
        return indices;
    }
    const uint16_t deviceId = static_cast<uint16_t>(linkedStorage->indexToDeviceId(static_cast<int32_t>(id)));
    const ZDeviceLinkRules& rules = linkedStorage->getDeviceLinkRules();
    const auto add = [&](uint16_t linked) {
        const int32_t index = linkedStorage->deviceIdToIndex(linked);
        if (index >= 0) {
            indices.push_back(index);
        }
    };
    if (deviceId == kNoDeviceId) {
        return indices;
    }
    if (rules.hasLead() && deviceId == rules.leadId) {
        for (uint16_t follower : rules.leadFollowers) {
            add(follower);
        }
    } else if (rules.hasLinkedSwitches()) {
        if (deviceId == rules.linkedSwitchA || deviceId == rules.linkedSwitchB) {
            add(rules.combinedSwitch);
        } else if (deviceId == rules.combinedSwitch) {
            add(rules.linkedSwitchA);
            add(rules.linkedSwitchB);
        }
    }
    return indices;
}

void ZPJVst3ControllerWrapper::beginGuiEdit(ParamID id)
{
    if (!hasGuiEdit(id)) {
        guiSteps.erase(id);
    }
    ZVst3ControllerWrapper::beginGuiEdit(id);
    // The linked parameters join the gesture only when they move: the linked-id rules and the
    // device's notifications begin each change (beginAutoEdit) before they perform it, so the
    // host never sees a gesture without a value.
    for (int32_t index : linkedIndices(id)) {
        expectGuiEdit(static_cast<ParamID>(index));
    }
}

} // namespace Korvat::Vst
