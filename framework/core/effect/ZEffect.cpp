#include "framework/core/effect/ZEffect.h"

#include "framework/core/effect/ZEffectWrapper.h"
#include "framework/core/effect/ZPluginCore.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "sdk/kvp/ZMidiEvent.h"
#include "sdk/kvp/ZStream.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The hubs alive in this module, so that an address arriving in a connection message is used
// only when it names one of them.
struct LiveEffects
{
    std::mutex lock;
    std::vector<const ZEffect*> effects;
};

LiveEffects& liveEffects()
{
    static LiveEffects registry;
    return registry;
}

} // namespace

ZEffect::ZEffect(ZEffectWrapper* host) : host_(host)
{
    LiveEffects& registry = liveEffects();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.effects.push_back(this);
}

bool ZEffect::isLive(const ZEffect* effect)
{
    if (effect == nullptr) {
        return false;
    }
    LiveEffects& registry = liveEffects();
    std::lock_guard<std::mutex> guard(registry.lock);
    return std::find(registry.effects.begin(), registry.effects.end(), effect) != registry.effects.end();
}

ZEffect::~ZEffect()
{
    {
        LiveEffects& registry = liveEffects();
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.effects.erase(std::remove(registry.effects.begin(), registry.effects.end(), this),
                               registry.effects.end());
    }
    // The order of close, without notifications: the binding may already be gone.
    core_.reset();
    storage_.reset();
    meterBuffer_.reset();
    midiEvent_.reset();
}

ZEffectWrapper* ZEffect::getEffectWrapper()
{
    return host_;
}

void ZEffect::open()
{
    onOpen();
}

void ZEffect::close()
{
    onClose();
    setCore(nullptr);
    replaceParameterStorage(nullptr);
    setMeterBuffer(nullptr);
    setMidiEvent(nullptr);
}

void ZEffect::installCore(ZPluginCore* core)
{
    if (core == core_.get()) {
        return;
    }
    setCore(core);
    if (core == nullptr) {
        return;
    }
    core->setMeterBuffer(meterBuffer_.get());
    core->setMidiEvent(midiEvent_.get());
    core->setChannelCount(inputChannels_, outputChannels_);
    core->setSampleRate(sampleRate_);
    core->setBlockSize(blockSize_);
    core->setBypass(bypass_ != 0);
    if (storage_ != nullptr) {
        core->setProgram(storage_->getCurrentProgram());
        const int32_t count = storage_->getParameterCount();
        for (int32_t i = 0; i < count; ++i) {
            core->setParameter(i, storage_->getPlain(i));
        }
    }
}

void ZEffect::installParameterStorage(ZParameterStorageBase* storage, const ZParameterInfo* params,
                                      const ZProgramInfo* programs, int32_t programCount, int32_t paramCount)
{
    if (storage == storage_.get()) {
        return;
    }
    if (storage != nullptr) {
        storage->initialize(params, programs, programCount, paramCount);
        storage->copyCurrentValues(programValues_);
        storage->copyCurrentValues(currentValues_);
    }
    replaceParameterStorage(storage);
    setProgram(0);
}

void ZEffect::createMeterBuffer(int32_t channels)
{
    setMeterBuffer(newMeterBuffer(channels));
}

void ZEffect::removeMeterBuffer()
{
    setMeterBuffer(nullptr);
}

void ZEffect::createMidiEvent()
{
    setMidiEvent(newMidiEvent());
}

void ZEffect::removeMidiEvent()
{
    setMidiEvent(nullptr);
}

bool ZEffect::setProperty(int32_t, void*)
{
    return false;
}

bool ZEffect::getProperty(int32_t type, void* out)
{
    if (out == nullptr) {
        return false;
    }
    switch (type) {
    case kZPropertyEffect:
        *static_cast<ZEffect**>(out) = this;
        return true;
    case kZPropertyCore:
        *static_cast<ZPluginCore**>(out) = core_.get();
        return true;
    case kZPropertyParameterStorage:
        *static_cast<ZParameterStorageBase**>(out) = storage_.get();
        return true;
    case kZPropertyMeterBuffer:
        *static_cast<Korvat::ZVuBuffer**>(out) = meterBuffer_.get();
        return true;
    case kZPropertyMidiState:
        *static_cast<Korvat::ZMidiEvent**>(out) = midiEvent_.get();
        return true;
    case kZPropertySampleRate:
        *static_cast<double*>(out) = sampleRate_;
        return true;
    case kZPropertyBlockSize:
        *static_cast<int32_t*>(out) = blockSize_;
        return true;
    case kZPropertyBypass:
        *static_cast<uint8_t*>(out) = bypass_;
        return true;
    case kZPropertyMeterTimeOffset:
        *static_cast<int32_t*>(out) = meterTimeOffset_;
        return true;
    case kZPropertyTimeInfo:
        getTimeInfo(static_cast<ZTimeInfo*>(out));
        return true;
    case kZPropertyInputChannelCount:
        *static_cast<int32_t*>(out) = inputChannels_;
        return true;
    case kZPropertyHostName:
        // A failed query leaves the buffer as it was, so it must not count as an answer.
        return getHostName(static_cast<char*>(out)) == kOk;
    default:
        return false;
    }
}

int32_t ZEffect::notifyProperty(int32_t type, void* value)
{
    return host_ != nullptr ? host_->notify(type, value) : kOk;
}

int32_t ZEffect::queryHostInterface(int32_t id, void** out)
{
    return host_ != nullptr ? host_->queryEditor(id, out) : kOk;
}

void ZEffect::beginBlock()
{
    if (meterBuffer_ != nullptr) {
        meterBuffer_->setTimeOffset(meterTimeOffset_);
    }
    if (midiEvent_ != nullptr) {
        midiEvent_->beginBlock();
    }
}

void ZEffect::endBlock(int32_t frames)
{
    if (meterBuffer_ != nullptr) {
        meterBuffer_->endBlock(frames);
    }
    if (midiEvent_ != nullptr) {
        midiEvent_->endBlock();
    }
}

int32_t ZEffect::process(ZProcessData* data)
{
    beginBlock();
    int32_t result = kOk;
    if (core_ != nullptr) {
        result = bypass_ != 0 ? core_->processBypassed(data) : core_->process(data);
    }
    endBlock(data != nullptr ? data->frameCount : 0);
    return result;
}

int32_t ZEffect::processBuffers(float** inputs, float** outputs, int32_t frames)
{
    beginBlock();
    if (core_ != nullptr) {
        if (bypass_ != 0) {
            core_->processBypassedReplacing(inputs, outputs, frames);
        } else {
            core_->processReplacing(inputs, outputs, frames);
        }
    }
    endBlock(frames);
    return kOk;
}

void ZEffect::setChannelCount(int32_t inputs, int32_t outputs)
{
    if (inputs == inputChannels_ && outputs == outputChannels_) {
        return;
    }
    if (core_ != nullptr) {
        core_->setChannelCount(inputs, outputs);
    }
    inputChannels_ = inputs;
    outputChannels_ = outputs;
}

int32_t ZEffect::negotiateChannelCount(int32_t* inputs, int32_t* outputs)
{
    if (inputs == nullptr || outputs == nullptr) {
        return kOk;
    }
    if (*inputs == inputChannels_ && *outputs == outputChannels_) {
        return kOk;
    }
    const int32_t result = core_ != nullptr ? core_->negotiateChannels(inputs, outputs) : kOk;
    inputChannels_ = *inputs;
    outputChannels_ = *outputs;
    return result;
}

void ZEffect::midiEvent(int32_t status, int32_t data1, int32_t data2, int32_t sampleOffset)
{
    if (midiEvent_ != nullptr) {
        midiEvent_->dispatch(status, data1, data2, sampleOffset);
    }
    if (core_ != nullptr) {
        core_->midiEvent(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                         static_cast<uint8_t>(data2), sampleOffset);
    }
}

int32_t ZEffect::coreEvent(int32_t a, int32_t b, void* c)
{
    return core_ != nullptr ? core_->coreEvent(a, b, c) : kOk;
}

void ZEffect::setLoadingState(bool loading)
{
    loadingState_ = loading ? 1 : 0;
}

bool ZEffect::isLoadingState()
{
    return static_cast<uint8_t>(loadingState_) != 0;
}

void ZEffect::setParameter(int32_t index, float value)
{
    if (index >= 0 && static_cast<size_t>(index) < currentValues_.size()) {
        currentValues_[static_cast<size_t>(index)] = value;
    }
    updateParameter(index, value);
    if (storage_ == nullptr) {
        return;
    }
    if (index == 0) {
        runActive_ = 1;
        lastRunIndex_ = 0;
        return;
    }
    if (index != lastRunIndex_ + 1) {
        runActive_ = 0;
    }
    lastRunIndex_ = index;
    if (runActive_ != 0 && index + 1 == storage_->getParameterCount()) {
        onParameterRunComplete();
        runActive_ = 0;
    }
}

float ZEffect::getParameter(int32_t index)
{
    return getParameterValue(index);
}

void ZEffect::setProgram(int32_t index)
{
    if (core_ != nullptr) {
        core_->setProgram(index);
    }
    if (storage_ != nullptr) {
        storage_->setCurrentProgram(index);
        setLoadingState(true);
        storage_->copyCurrentValues(programValues_);
        // Indexing, not iterating: a plug-in's setParameter may touch the cache.
        for (size_t i = 0; i < programValues_.size(); ++i) {
            setParameter(static_cast<int32_t>(i), programValues_[i]);
        }
        setLoadingState(false);
    }
    onProgramChanged(index);
}

void ZEffect::setSampleRate(double sampleRate)
{
    if (core_ != nullptr) {
        core_->setSampleRate(sampleRate);
    }
    sampleRate_ = sampleRate;
    notifyProperty(kZPropertySampleRate, &sampleRate_);
}

void ZEffect::setBlockSize(int32_t blockSize)
{
    if (core_ != nullptr) {
        core_->setBlockSize(blockSize);
    }
    blockSize_ = blockSize;
    notifyProperty(kZPropertyBlockSize, &blockSize_);
}

void ZEffect::setBypass(bool bypass)
{
    if (core_ != nullptr) {
        core_->setBypass(bypass);
    }
    bypass_ = bypass ? 1 : 0;
    notifyProperty(kZPropertyBypass, &bypass_);
}

void ZEffect::setMeterTimeOffset(int32_t offset)
{
    meterTimeOffset_ = offset;
}

int32_t ZEffect::setActive(bool active)
{
    return core_ != nullptr ? core_->setActive(active) : kOk;
}

void ZEffect::startProcessing()
{
    if (core_ != nullptr) {
        core_->startProcessing();
    }
    notifyProperty(kZPropertyProcessingStarted, nullptr);
}

void ZEffect::stopProcessing()
{
    if (core_ != nullptr) {
        core_->stopProcessing();
    }
    notifyProperty(kZPropertyProcessingStopped, nullptr);
}

int32_t ZEffect::getLatencySamples()
{
    return core_ != nullptr ? core_->getLatencySamples() : 0;
}

int32_t ZEffect::getTailSamples()
{
    return core_ != nullptr ? core_->getTailSamples() : 0;
}

void ZEffect::announceParameter(int32_t index)
{
    if (host_ != nullptr) {
        host_->announceParameter(index);
    }
    notifyProperty(kZPropertyParameterAnnounced, &index);
}

void ZEffect::getTimeInfo(ZTimeInfo* out)
{
    if (out == nullptr) {
        return;
    }
    if (host_ != nullptr) {
        host_->getTimeInfo(out);
    } else {
        *out = ZTimeInfo{};
    }
}

int32_t ZEffect::getHostName(char* out)
{
    if (out == nullptr || host_ == nullptr) {
        return kFailed;
    }
    return host_->getHostName(out);
}

int32_t ZEffect::getState(Korvat::ZStream*)
{
    return kOk;
}

int32_t ZEffect::setState(Korvat::ZStream*)
{
    return kOk;
}

int32_t ZEffect::checkState(Korvat::ZStream* stream)
{
    return stream != nullptr ? kOk : kFailed;
}

int32_t ZEffect::getSideChainChannelCount(int32_t mainChannels, int32_t* out)
{
    if (core_ != nullptr) {
        return core_->getSideChainChannels(mainChannels, out);
    }
    if (out != nullptr) {
        *out = 0;
    }
    return kOk;
}

int32_t ZEffect::detectSilence(ZProcessData* data)
{
    return core_ != nullptr ? core_->detectSilence(data) : kOk;
}

void ZEffect::setCore(ZPluginCore* core)
{
    if (core == core_.get()) {
        return;
    }
    core_.reset(core);
    notifyProperty(kZPropertyCore, core);
}

void ZEffect::replaceParameterStorage(ZParameterStorageBase* storage)
{
    if (storage == storage_.get()) {
        return;
    }
    storage_.reset(storage);
    notifyProperty(kZPropertyParameterStorage, storage);
}

void ZEffect::setMeterBuffer(Korvat::ZVuBuffer* buffer)
{
    if (buffer == meterBuffer_.get()) {
        return;
    }
    meterBuffer_.reset(buffer);
    notifyProperty(kZPropertyMeterBuffer, buffer);
    if (core_ != nullptr) {
        core_->setMeterBuffer(buffer);
    }
}

void ZEffect::setMidiEvent(Korvat::ZMidiEvent* midi)
{
    if (midi == midiEvent_.get()) {
        return;
    }
    midiEvent_.reset(midi);
    notifyProperty(kZPropertyMidiState, midi);
    if (core_ != nullptr) {
        core_->setMidiEvent(midi);
    }
}

Korvat::ZVuBuffer* ZEffect::newMeterBuffer(int32_t channels)
{
    try {
        return new Korvat::ZVuBuffer(channels < 0 ? 0 : channels);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Korvat::ZMidiEvent* ZEffect::newMidiEvent()
{
    return new (std::nothrow) Korvat::ZMidiEvent();
}

void ZEffect::updateParameter(int32_t index, float value)
{
    setParameterNormalized(index, value);
}

float ZEffect::getParameterValue(int32_t index)
{
    return storage_ != nullptr ? storage_->getNormalized(index) : 0.0f;
}

void ZEffect::setParameterNormalized(int32_t index, float value)
{
    if (storage_ == nullptr) {
        return;
    }
    storage_->setNormalized(index, value);
    if (coreTakesIndex(index)) {
        core_->setParameter(index, storage_->getPlain(index));
    }
}

void ZEffect::setParameterPlain(int32_t index, float plain)
{
    if (storage_ != nullptr) {
        storage_->setPlain(index, plain);
    }
    if (coreTakesIndex(index)) {
        core_->setParameter(index, plain);
    }
}

void ZEffect::setParameterSwitch(int32_t index, bool on)
{
    if (storage_ != nullptr) {
        storage_->setSwitch(index, on);
    }
    if (coreTakesIndex(index)) {
        core_->setParameter(index, on ? 1.0f : 0.0f);
    }
}

void ZEffect::setParameterStep(int32_t index, int32_t step)
{
    if (storage_ != nullptr) {
        storage_->setStepIndex(index, step);
    }
    if (coreTakesIndex(index)) {
        core_->setParameter(index, static_cast<float>(step));
    }
}

bool ZEffect::coreTakesIndex(int32_t index) const
{
    if (core_ == nullptr) {
        return false;
    }
    return storage_ == nullptr || (index >= 0 && index < storage_->getParameterCount());
}
