#include "framework/core/vst/ZPJVst3EffectWrapper.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZPluginCore.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZHostClassInstance.h"
#include "framework/core/vst/ZPJControllerRegistry.h"
#include "framework/core/vst/ZPJStateChunk.h"
#include "sdk/vst/IParameterChanges.h"

namespace Korvat::Vst {

namespace {

// Device parameter id that tells the editor the device memory was switched.
constexpr uint16_t kDeviceSwitchId = 82;
constexpr int32_t kPropertyDeviceChange = 20000;

// The editor's record of a device change (property 20000).
struct DeviceChangeRecord
{
    uint16_t deviceId;
    uint16_t element;
    int32_t value;
    const char16_t* text;
};

} // namespace

ZPJVst3EffectWrapper::ZPJVst3EffectWrapper() = default;

ZPJVst3EffectWrapper::~ZPJVst3EffectWrapper()
{
    // A host that never called terminate.
    unlink();
}

tresult ZPJVst3EffectWrapper::queryInterface(const TUID iid, void** obj)
{
    if (obj != nullptr && answerInterface<IZelvanePlugin>(this, iid, obj)) {
        return kResultOk;
    }
    return ZVst3EffectWrapper::queryInterface(iid, obj);
}

ZK2XParameterStorage* ZPJVst3EffectWrapper::getLinkedStorage() const
{
    return dynamic_cast<ZK2XParameterStorage*>(getParameterStorage());
}

// --- Link and unlink ---------------------------------------------------------------------------

tresult ZPJVst3EffectWrapper::initialize(FUnknown* context)
{
    if (tresult result = ZVst3EffectWrapper::initialize(context); result != kResultOk) {
        return result;
    }
    ZK2XParameterStorage* storage = getLinkedStorage();
    if (storage == nullptr) {
        terminate();
        return kResultFalse;
    }
    meterTableSize = getMeterCount() > 0 ? getMeterCount() : 0;
    meterTable = std::make_unique<MeterEntry[]>(static_cast<size_t>(meterTableSize));
    memObserver = lx62::com::make<ZPJMemObserver>();
    if (memObserver) {
        memObserver->setOwner(this);
    }
    if (meterTableSize > 0) {
        meterObserver = lx62::com::make<ZPJMeterObserver>();
        if (meterObserver) {
            meterObserver->setOwner(this);
        }
    }

    char8 classText[FUID::kTextSize] = {};
    kZelvaneServiceGetterClassId.toString(classText);
    ZHostClassInstance found;
    if (found.find(context, kZelvaneServiceGetterAttribute, classText)) {
        service = found.getInstance()->getService(); // a reference of our own
        if (service) {
            ILXParmlink* memory = nullptr;
            if (service->createParmlink(&memory) == kResultOk && memory != nullptr) {
                ownMemory = lx62::com::ComPtr<ILXParmlink>::adopt(memory);
            }
        }
    }
    found.release();
    attachStorage(storage);
    if (!service) {
        terminate();
        return kResultFalse;
    }
    service->registerPlugin(this);
    return kResultOk;
}

void ZPJVst3EffectWrapper::attachStorage(ZK2XParameterStorage* storage)
{
    storage->setListener(effect != nullptr ? effect->getCore() : nullptr);
    storage->setLinkMode(isSupported());
    storage->addMemObserver(memObserver.get());
    if (meterObserver) {
        storage->addMeterObserver(meterObserver.get());
    }
    meterStorage.store(storage, std::memory_order_release);
    if (ownMemory) {
        storage->setFallbackProvider(ownMemory.get());
    }
}

void ZPJVst3EffectWrapper::detachStorage(ZK2XParameterStorage* storage)
{
    meterStorage.store(nullptr, std::memory_order_release);
    // Clearing the fallback takes the observers off the device memory under the server's lock,
    // so no notification is running once this returns.
    storage->setFallbackProvider(nullptr);
    if (meterObserver) {
        storage->removeMeterObserver(meterObserver.get());
    }
    if (memObserver) {
        storage->removeMemObserver(memObserver.get());
    }
}

void ZPJVst3EffectWrapper::unlink()
{
    ZK2XParameterStorage* storage = getLinkedStorage();
    if (storage != nullptr && (memObserver || meterObserver)) {
        detachStorage(storage);
    }
    meterStorage.store(nullptr, std::memory_order_release);
    if (service) {
        // The service takes its device memory back with the reference it gave.
        service->releaseParmlink(ownMemory.detach());
        service->unregisterPlugin(this);
        service = nullptr;
    }
    ownMemory.reset();
    // The server may still hold references: the observers live on, but tell no one.
    if (meterObserver) {
        meterObserver->setOwner(nullptr);
        meterObserver.reset();
    }
    if (memObserver) {
        memObserver->setOwner(nullptr);
        memObserver.reset();
    }
    peerController = nullptr;
}

tresult ZPJVst3EffectWrapper::terminate()
{
    unlink();
    return ZVst3EffectWrapper::terminate();
}

void ZPJVst3EffectWrapper::rebuildParameterStorage(int32 channelCount)
{
    ZK2XParameterStorage* old = getLinkedStorage();
    if (old == nullptr || !memObserver) {
        ZVst3EffectWrapper::rebuildParameterStorage(channelCount);
        return;
    }
    // Where the host extension attached the plug-in, if elsewhere than its own device memory.
    lx62::com::ComPtr<ILXParmlink> attached(old->getProvider());
    const bool elsewhere = attached && attached.get() != ownMemory.get();
    const uint16_t channel = old->getChannel();
    const uint8_t deviceFlag = old->getDeviceFlag();
    if (elsewhere) {
        old->setProvider(nullptr, 0, 0);
    }
    detachStorage(old);

    ZVst3EffectWrapper::rebuildParameterStorage(channelCount);

    ZK2XParameterStorage* rebuilt = getLinkedStorage();
    if (rebuilt == nullptr) {
        return;
    }
    attachStorage(rebuilt);
    if (elsewhere) {
        rebuilt->setProvider(attached.get(), channel, 0);
    }
    rebuilt->setDeviceFlag(deviceFlag);
}

// --- State -------------------------------------------------------------------------------------

tresult ZPJVst3EffectWrapper::setState(IBStream* state)
{
    const tresult result = ZPJStateChunk::read(state, effect, getLinkedStorage());
    if (result == kResultOk) {
        // Later channel changes replay the restored values into the new storage.
        setStateLoaded(true);
    }
    return result;
}

tresult ZPJVst3EffectWrapper::getState(IBStream* state)
{
    return ZPJStateChunk::write(state, effect, getLinkedStorage());
}

// --- Processing --------------------------------------------------------------------------------

tresult ZPJVst3EffectWrapper::setupProcessing(ProcessSetup& setup)
{
    const tresult result = ZVst3EffectWrapper::setupProcessing(setup);
    if (result == kResultOk) {
        sampleRate = setup.sampleRate;
    }
    return result;
}

tresult ZPJVst3EffectWrapper::process(ProcessData& data)
{
    // A block without an output list is no failure: there is just nowhere to put meters.
    if (data.outputParameterChanges == nullptr) {
        return kResultOk;
    }
    ZK2XParameterStorage* storage = getLinkedStorage();
    if (storage == nullptr || !meterTable) {
        return kResultOk;
    }
    const int32 meters = static_cast<int32>(storage->getMeterDescriptors().size());
    const int32 offset = static_cast<int32>(-(sampleRate / 20.0 + data.numSamples));
    for (int32 i = 0; i < meters && i < meterTableSize; ++i) {
        const MeterEntry& entry = meterTable[static_cast<size_t>(i)];
        if (!entry.present.load(std::memory_order_acquire)) {
            continue;
        }
        int32 queueIndex = 0;
        IParamValueQueue* points = data.outputParameterChanges->addParameterData(
            kMeterParameterBase + static_cast<ParamID>(i), queueIndex);
        if (points != nullptr) {
            int32 pointIndex = 0;
            points->addPoint(offset, entry.value.load(std::memory_order_relaxed), pointIndex);
        }
    }
    return kResultOk;
}

int32_t ZPJVst3EffectWrapper::onMemChanged(uint16_t, uint16_t, int32_t, LPCOLESTR)
{
    return 0;
}

int32_t ZPJVst3EffectWrapper::onMeterData(const int32_t* values, uint32_t count)
{
    ZK2XParameterStorage* storage = meterStorage.load(std::memory_order_acquire);
    if (storage == nullptr || values == nullptr || !meterTable) {
        return 0;
    }
    const int32 meters = static_cast<int32>(storage->getMeterDescriptors().size());
    for (int32 i = 0; i < meters && i < meterTableSize; ++i) {
        const uint16_t position = static_cast<uint16_t>(storage->meterDeviceIndex(i));
        if (position >= count) {
            continue;
        }
        const float plain = static_cast<float>(static_cast<uint32_t>(values[position]));
        MeterEntry& entry = meterTable[static_cast<size_t>(i)];
        entry.value.store(storage->meterToNormalized(i, plain), std::memory_order_relaxed);
        entry.present.store(true, std::memory_order_release);
    }
    return 0;
}

// --- Connection --------------------------------------------------------------------------------

tresult ZPJVst3EffectWrapper::connect(IConnectionPoint* other)
{
    const tresult result = ZVst3EffectWrapper::connect(other);
    if (result != kResultOk) {
        return result;
    }
    void* self = nullptr;
    if (queryInterface(IZelvanePlugin::iid, &self) == kResultOk && self != nullptr) {
        // The reference travels with the message; a controller that did not take it cannot
        // give it back.
        if (sendBinaryMessage("IZelvanePlugin", kPointerAttribute, &self, kPointerAttributeSize) !=
            kResultOk) {
            static_cast<IZelvanePlugin*>(self)->release();
        }
    }
    return result;
}

tresult ZPJVst3EffectWrapper::disconnect(IConnectionPoint* other)
{
    peerController = nullptr;
    return ZVst3EffectWrapper::disconnect(other);
}

tresult ZPJVst3EffectWrapper::notify(IMessage* message)
{
    const tresult handled = ZVst3EffectWrapper::notify(message);
    if (handled != kResultFalse || !isMessage(message, "IZelvanePluginController")) {
        return handled;
    }
    void* pointer = nullptr;
    // Only a live controller of this module is adopted and ever called.
    if (!readPointerAttribute(message, &pointer) ||
        !ZPJControllerRegistry::isLive(static_cast<IZelvanePluginController*>(pointer))) {
        return kResultFalse;
    }
    peerController.adopt(static_cast<IZelvanePluginController*>(pointer));
    return kResultOk;
}

// --- IZelvanePlugin ----------------------------------------------------------------------------

int32_t ZPJVst3EffectWrapper::getEffectNumber()
{
    ZK2XParameterStorage* storage = getLinkedStorage();
    return storage != nullptr ? storage->getEffectType() : -1;
}

int32_t ZPJVst3EffectWrapper::setDeviceFlag(bool flag)
{
    ZK2XParameterStorage* storage = getLinkedStorage();
    if (storage == nullptr) {
        return 1;
    }
    const bool wasAttached = storage->getDeviceFlag() != 0;
    storage->setDeviceFlag(flag ? 1 : 0);
    if (!flag || !wasAttached) {
        // A device that is no longer attached measures nothing: its meters fall to rest (0, where a
        // meter shows nothing: no level, no gain reduction) rather than keep its last reading. One
        // attached again starts from rest too, until it measures: a reading that was still on its
        // way when it went came after the meters fell, and is no measure of it now.
        for (int32 i = 0; i < meterTableSize; ++i) {
            meterTable[static_cast<size_t>(i)].value.store(0.0f, std::memory_order_relaxed);
        }
    }
    return 0;
}

int32_t ZPJVst3EffectWrapper::attachDeviceMemory(ILXParmlink* memory, uint16_t element, uint8_t flag)
{
    ZK2XParameterStorage* storage = getLinkedStorage();
    if (storage == nullptr) {
        return 1;
    }
    storage->setProvider(memory, element, flag);
    const int32 count = storage->getParameterCount();
    if (ZPluginCore* core = effect != nullptr ? effect->getCore() : nullptr) {
        for (int32 i = 0; i < count; ++i) {
            core->setParameter(i, storage->getPlain(i));
        }
    }
    for (int32 i = 0; i < count; ++i) {
        int32 index = i;
        ZVst3EffectWrapper::notify(kZPropertyParameterAnnounced, &index);
    }
    DeviceChangeRecord record{kDeviceSwitchId, storage->getChannel(), 0, nullptr};
    ZVst3EffectWrapper::notify(kPropertyDeviceChange, &record);
    return 0;
}

IComponentHandler* ZPJVst3EffectWrapper::queryController()
{
    return peerController ? peerController->getComponentHandler() : nullptr;
}

} // namespace Korvat::Vst
