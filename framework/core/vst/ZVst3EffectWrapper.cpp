#include "framework/core/vst/ZVst3EffectWrapper.h"

#include "framework/core/effect/ProcessCall.h"
#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/Truncate.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZVst3EffectWrapperAccessor.h"
#include "framework/core/vst/ZVst3MCFACTProtectedFuncImp.h"
#include "sdk/kvp/ZVuBuffer.h"
#include "sdk/strings/CodePage.h"
#include "sdk/vst/IHostApplication.h"
#include "sdk/vst/SpeakerArrangementText.h"
#include "sdk/vst/Vst2ClassId.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Korvat::Vst {

namespace {

constexpr int32 kMinimumQueueRoom = 64;
constexpr int32 kHostNameSize = 256;

// The 16-bit literal of a bus name.
const TChar* busName(const char8* text, std::u16string& holder)
{
    holder.clear();
    for (const char8* c = text; *c != 0; ++c) {
        holder.push_back(static_cast<char16>(static_cast<unsigned char>(*c)));
    }
    return holder.c_str();
}

} // namespace

ZVst3EffectWrapper::ZVst3EffectWrapper()
    : factory(ZKvpFactory::getInstance()), stateStrategy(std::make_unique<ZVst3MCFACTProtectedFuncImp>())
{
    setControllerClass(makeControllerClassId());
}

ZVst3EffectWrapper::~ZVst3EffectWrapper()
{
    // A host that never called terminate.
    destroyEffect();
    stateStrategy.reset();
    if (factory != nullptr) {
        factory->release();
    }
}

FUID ZVst3EffectWrapper::makeControllerClassId()
{
    const char8* processorText = getProcessorClassIdText();
    const char8* controllerText = getControllerClassIdText();
    if (processorText != nullptr && controllerText != nullptr) {
        std::string digits;
        for (const char8* c = controllerText; *c != 0; ++c) {
            const char8 upper = static_cast<char8>(std::toupper(static_cast<unsigned char>(*c)));
            if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) {
                digits.push_back(upper);
            }
        }
        FUID id;
        id.fromString(digits.c_str());
        return id;
    }
    return makeVst2CompatibleClassId(static_cast<uint32>(getPluginUniqueId()), getPluginName(),
                                     getPluginShortName(), true);
}

int32 ZVst3EffectWrapper::mainChannelCount()
{
    return getChannelMode() == kZChannelModeMono ? 1 : 2;
}

ZParameterStorageBase* ZVst3EffectWrapper::getParameterStorage() const
{
    return effect != nullptr ? effect->getParameterStorage() : nullptr;
}

// --- IPluginBase -------------------------------------------------------------------------------

tresult ZVst3EffectWrapper::initialize(FUnknown* context)
{
    if (tresult result = AudioEffect::initialize(context); result != kResultOk) {
        return result;
    }
    if (factory == nullptr) {
        return kResultFalse;
    }
    if (getChannelMode() == kZChannelModeMono) {
        addAudioInput(u"Mono In", SpeakerArr::kMono);
        addAudioOutput(u"Mono Out", SpeakerArr::kMono);
    } else {
        addAudioInput(u"Stereo In", SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
    }
    if (hasMidiInput()) {
        addEventInput(u"Midi In", 1);
    }

    effect = factory->createEffect(this);
    if (effect == nullptr) {
        return kResultFalse;
    }
    factory->createParameterStorage(effect, 1);
    ZPluginCore* core = factory->createPluginCore(effect);
    effect->createMeterBuffer(getMeterCount());
    if (hasMidiInput()) {
        effect->createMidiEvent();
    }
    effect->installCore(core);
    effect->open();

    if (setupSideChain(mainChannelCount()) != kResultOk) {
        return kResultFalse;
    }
    queue = std::make_unique<ZParameterChangeQueue>();
    reserveQueue();
    return kResultOk;
}

void ZVst3EffectWrapper::destroyEffect()
{
    if (effect != nullptr) {
        effect->close();
        delete effect;
        effect = nullptr;
    }
}

tresult ZVst3EffectWrapper::terminate()
{
    destroyEffect();
    queue.reset();
    return AudioEffect::terminate();
}

void ZVst3EffectWrapper::reserveQueue()
{
    if (queue == nullptr) {
        return;
    }
    const ZParameterStorageBase* storage = getParameterStorage();
    const int32 count = storage != nullptr ? storage->getParameterCount() : 0;
    // The usual room, and one entry kept for every parameter.
    if (queue->reserve(kMinimumQueueRoom + count) == 0) {
        queue->keepRoomForParameters(count);
    }
}

tresult ZVst3EffectWrapper::setupSideChain(int32 mainChannels)
{
    int32 sideChannels = 0;
    if (effect == nullptr || effect->getSideChainChannelCount(mainChannels, &sideChannels) != 0) {
        return kResultFalse;
    }
    if (getBusCount(kAudio, kInput) != 1) {
        return kResultFalse;
    }
    if (sideChannels == 0) {
        return kResultOk;
    }
    sideChainPresent = 1;
    SpeakerArrangement arrangement = SpeakerArr::kEmpty;
    if (sideChannels == 1) {
        arrangement = SpeakerArr::kMono;
    } else if (sideChannels == 2) {
        arrangement = SpeakerArr::kStereo;
    } else {
        return kResultFalse;
    }
    addAudioInput(u"SideChain In", arrangement, kAux, 0);
    return kResultOk;
}

// --- IComponent --------------------------------------------------------------------------------

tresult ZVst3EffectWrapper::setActive(TBool state)
{
    if (effect != nullptr) {
        effect->setActive(state != 0);
    }
    uint8 flag[kPointerAttributeSize] = {static_cast<uint8>(state != 0 ? 1 : 0)};
    sendBinaryMessage("Active", kPointerAttribute, flag, kPointerAttributeSize);
    return kResultOk;
}

tresult ZVst3EffectWrapper::setState(IBStream* state)
{
    if (effect == nullptr || getParameterStorage() == nullptr || stateStrategy == nullptr) {
        return kResultFalse;
    }
    ZVst3EffectWrapperAccessor accessor(*this);
    effect->setLoadingState(true);
    const tresult result = stateStrategy->read(&accessor, state);
    effect->setLoadingState(false);
    return result;
}

tresult ZVst3EffectWrapper::getState(IBStream* state)
{
    if (effect == nullptr || getParameterStorage() == nullptr || stateStrategy == nullptr) {
        return kResultFalse;
    }
    ZVst3EffectWrapperAccessor accessor(*this);
    return stateStrategy->write(&accessor, state);
}

int32 ZVst3EffectWrapper::checkBypass(int32 index)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (storage != nullptr && index >= 0 && index < storage->getParameterCount() &&
        (storage->getFlags(index) & kParameterIsBypass) != 0) {
        bypass = storage->getPlain(index) != 0.0f ? 1 : 0;
        effect->setBypass(bypass != 0);
    }
    return ZEffect::kFailed;
}

void ZVst3EffectWrapper::checkBypassValue(int32 index, float normalized)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (storage != nullptr && index >= 0 && index < storage->getParameterCount() &&
        (storage->getFlags(index) & kParameterIsBypass) != 0) {
        bypass = storage->fromNormalized(index, normalized) != 0.0f ? 1 : 0;
        effect->setBypass(bypass != 0);
    }
}

// --- IAudioProcessor ---------------------------------------------------------------------------

tresult ZVst3EffectWrapper::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts)
{
    const int32 mode = getChannelMode();
    if (mode == kZChannelModeMonoOrStereo) {
        return followHostArrangement(inputs, numIns, outputs, numOuts);
    }
    // Modes 0 and 1 judge only the first arrangement of each direction.
    if (inputs == nullptr || outputs == nullptr || numIns < 1 || numOuts < 1) {
        return kResultFalse;
    }
    const int32 wanted = mode == kZChannelModeMono ? 1 : 2;
    return getChannelCount(inputs[0]) == wanted && getChannelCount(outputs[0]) == wanted ? kResultOk
                                                                                         : kResultFalse;
}

tresult ZVst3EffectWrapper::followHostArrangement(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (effect == nullptr || storage == nullptr) {
        return kResultFalse;
    }
    std::vector<float> saved;
    storage->copyCurrentValues(saved);
    ZEffectEditor* openEditor = getConnectedEditor();
    ZEditorRect rect{};
    if (openEditor != nullptr && openEditor->isOpen()) {
        openEditor->getRect(&rect);
    } else {
        openEditor = nullptr;
    }

    if (inputs == nullptr || outputs == nullptr || numIns != (sideChainPresent != 0 ? 2 : 1) ||
        numOuts != 1) {
        return kResultFalse;
    }
    int32 in = getChannelCount(inputs[0]);
    int32 out = getChannelCount(outputs[0]);
    AudioBus* mainInput = getAudioBus(kInput, 0);
    if (mainInput == nullptr) {
        return kResultFalse;
    }
    const int32 negotiated = effect->negotiateChannelCount(&in, &out);
    if (openEditor != nullptr) {
        openEditor->close();
    }

    rebuildParameterStorage(in);
    if (stateLoaded != 0) {
        effect->setLoadingState(true);
        for (size_t i = 0; i < saved.size(); ++i) {
            effect->setParameter(static_cast<int32>(i), saved[i]);
        }
        effect->setLoadingState(false);
    }
    stateLoaded = 1;
    ZEffect* address = effect;
    sendBinaryMessage("NUMCHANNEL", kPointerAttribute, &address, kPointerAttributeSize);

    if (mainInput->getArrangement() != inputs[0]) {
        removeAudioBusses();
        SpeakerArrangement inArrangement = inputs[0];
        SpeakerArrangement outArrangement = outputs[0];
        const char8* inName = getSpeakerArrangementString(inArrangement);
        const char8* outName = getSpeakerArrangementString(outArrangement);
        if (negotiated == 2) {
            if (in == 1) {
                inArrangement = outArrangement = SpeakerArr::kMono;
                inName = "Mono In";
                outName = "Mono Out";
            } else if (in == 2) {
                inArrangement = outArrangement = SpeakerArr::kStereo;
                inName = "Stereo In";
                outName = "Stereo Out";
            } else {
                outArrangement = inArrangement;
                outName = inName;
            }
        }
        std::u16string holder;
        addAudioInput(busName(inName, holder), inArrangement);
        addAudioOutput(busName(outName, holder), outArrangement);
        if (tresult result = setupSideChain(in); result != kResultOk) {
            return result;
        }
    }

    if (openEditor != nullptr) {
        ZParameterStorageBase* rebuilt = getParameterStorage();
        int32 channels = effect->getInputChannelCount();
        openEditor->setProperty(kZPropertyParameterStorage, rebuilt);
        openEditor->setProperty(kZPropertyInputChannelCount, &channels);
        if (!openEditor->isOpen()) {
            openEditor->open(rect);
        }
    }
    return negotiated == 0 ? kResultOk : kResultFalse;
}

void ZVst3EffectWrapper::rebuildParameterStorage(int32 channelCount)
{
    factory->createParameterStorage(effect, channelCount);
    reserveQueue();
}

tresult ZVst3EffectWrapper::setupProcessing(ProcessSetup& setup)
{
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    if (effect != nullptr) {
        effect->setSampleRate(setup.sampleRate);
        effect->setBlockSize(setup.maxSamplesPerBlock);
    }
    return AudioEffect::setupProcessing(setup);
}

uint32 ZVst3EffectWrapper::getLatencySamples()
{
    return effect != nullptr ? static_cast<uint32>(effect->getLatencySamples()) : 0;
}

uint32 ZVst3EffectWrapper::getTailSamples()
{
    return effect != nullptr ? static_cast<uint32>(effect->getTailSamples()) : 0;
}

tresult ZVst3EffectWrapper::process(ProcessData& data)
{
    if (effect == nullptr || queue == nullptr) {
        return kNotInitialized;
    }
    const ZProcessCall processing;
    if (previousProcessMode == kOffline || data.processMode == kOffline) {
        offline = 1;
    }
    queue->clear();
    collectParameterChanges(data.inputParameterChanges);
    collectEvents(data.inputEvents);
    fillTimeInfo(data.processContext);

    if (data.numInputs == 0 || data.numOutputs == 0) {
        applyQueueToEffect();
        return kResultOk;
    }
    if (data.inputs != nullptr && data.outputs != nullptr && data.numSamples > 0) {
        const AudioBusBuffers& mainIn = data.inputs[0];
        AudioBusBuffers& mainOut = data.outputs[0];
        ZProcessData block{};
        block.processMode = offline != 0 ? kOffline : data.processMode;
        block.sampleSize = data.symbolicSampleSize;
        block.inputs = mainIn.channelBuffers32;
        block.outputs = mainOut.channelBuffers32;
        block.inputChannelCount = mainIn.numChannels;
        block.outputChannelCount = mainOut.numChannels;
        block.frameCount = data.numSamples;
        block.silenceFlags = mainIn.silenceFlags;
        block.parameterChanges = queue.get();
        if (data.numInputs == 2) {
            block.sideChainInputs = data.inputs[1].channelBuffers32;
            block.sideChainChannelCount = data.inputs[1].numChannels;
            const AudioBus* sideChain = getAudioBus(kInput, 1);
            block.sideChainActive = sideChain != nullptr && sideChain->isActive() ? 1 : 0;
        }
        effect->beforeProcess();
        effect->process(&block);
        effect->detectSilence(&block);
        mainOut.silenceFlags = block.silenceFlags;
    } else {
        applyQueueToEffect();
    }

    publishMeters(data.outputParameterChanges);
    if (data.processMode != kOffline) {
        offline = 0;
    }
    previousProcessMode = data.processMode;
    return kResultOk;
}

void ZVst3EffectWrapper::collectParameterChanges(IParameterChanges* changes)
{
    if (changes == nullptr) {
        return;
    }
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* points = changes->getParameterData(q);
        if (points == nullptr) {
            continue;
        }
        const ParamID id = points->getParameterId();
        const int32 count = points->getPointCount();
        for (int32 p = 0; p < count; ++p) {
            int32 offset = 0;
            ParamValue value = 0.0;
            // A host value is a normalized number: NaN is dropped, anything else limited to 0 .. 1
            // before it reaches the storage, the DSP core or the MIDI state.
            if (points->getPoint(p, offset, value) != kResultOk || std::isnan(value)) {
                continue;
            }
            value = std::clamp(value, 0.0, 1.0);
            if (id <= kMaxParameterId) {
                const int32 index = static_cast<int32>(id);
                checkBypassValue(index, static_cast<float>(value));
                queue->addChange(offset, index, static_cast<float>(value));
            } else if (id >= kMidiControllerBase && id <= kMidiControllerLast) {
                effect->midiEvent(0xB0, static_cast<int32>(id - kMidiControllerBase),
                                  truncateToInt32(value * 127.0), offset);
            } else if (id == kMidiPitchBendId) {
                const int32 bend = truncateToInt32(value * 16383.0);
                effect->midiEvent(0xE0, bend & 0x7F, (bend >> 7) & 0x7F, offset);
            }
        }
    }
}

void ZVst3EffectWrapper::collectEvents(IEventList* events)
{
    if (events == nullptr) {
        return;
    }
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event event{};
        if (events->getEvent(i, event) != kResultOk) {
            continue;
        }
        if (event.type == Event::kNoteOnEvent) {
            effect->midiEvent(0x90, event.noteOn.pitch, truncateToInt32(event.noteOn.velocity * 127.0),
                              event.sampleOffset);
        } else if (event.type == Event::kNoteOffEvent) {
            effect->midiEvent(0x80, event.noteOff.pitch, truncateToInt32(event.noteOff.velocity * 127.0),
                              event.sampleOffset);
        }
    }
}

void ZVst3EffectWrapper::fillTimeInfo(const ProcessContext* context)
{
    timeInfo = ZTimeInfo{};
    if (context == nullptr) {
        return;
    }
    timeInfo.samplePosition = static_cast<double>(context->projectTimeSamples);
    timeInfo.sampleRate = context->sampleRate;
    timeInfo.systemTimeNanoseconds = static_cast<double>(context->systemTime);
    timeInfo.quarterNotePosition = context->projectTimeMusic;
    timeInfo.tempo = context->tempo;
    timeInfo.barStartPosition = context->barPositionMusic;
    timeInfo.cycleStartPosition = context->cycleStartMusic;
    timeInfo.cycleEndPosition = context->cycleEndMusic;
    timeInfo.timeSignatureNumerator = context->timeSigNumerator;
    timeInfo.timeSignatureDenominator = context->timeSigDenominator;
    timeInfo.smpteOffset = context->smpteOffsetSubframes;
    timeInfo.smpteFrameRate = static_cast<int32>(context->frameRate.framesPerSecond);
    timeInfo.samplesToNextClock = context->samplesToNextClock;
    constexpr uint32 kCarried =
        ProcessContext::kPlaying | ProcessContext::kCycleActive | ProcessContext::kRecording |
        ProcessContext::kSystemTimeValid | ProcessContext::kProjectTimeMusicValid |
        ProcessContext::kTempoValid | ProcessContext::kBarPositionValid | ProcessContext::kCycleValid |
        ProcessContext::kTimeSigValid | ProcessContext::kSmpteValid | ProcessContext::kClockValid;
    timeInfo.flags = static_cast<int32>(context->state & kCarried);
}

void ZVst3EffectWrapper::publishMeters(IParameterChanges* outputs)
{
    Korvat::ZVuBuffer* meters = effect->getMeterBuffer();
    if (meters == nullptr || outputs == nullptr) {
        return;
    }
    const int32 count = meters->channelCount();
    for (int32 i = 0; i < count; ++i) {
        int32 queueIndex = 0;
        IParamValueQueue* points =
            outputs->addParameterData(kMeterParameterBase + static_cast<ParamID>(i), queueIndex);
        if (points != nullptr) {
            int32 pointIndex = 0;
            points->addPoint(0, meters->getCurrent(i), pointIndex);
        }
    }
}

void ZVst3EffectWrapper::applyQueueToEffect()
{
    uint32 count = 0;
    queue->getCount(&count);
    for (uint32 i = 0; i < count; ++i) {
        int32 offset = 0;
        int32 index = 0;
        float value = 0.0f;
        if (queue->getChange(i, &offset, &index, &value) == 0) {
            effect->setParameter(index, value);
        }
    }
}

// --- IConnectionPoint --------------------------------------------------------------------------

tresult ZVst3EffectWrapper::sendBinaryMessage(const char8* messageId, const char8* attributeId,
                                              const void* data, uint32 size)
{
    return sendBinaryAttributeMessage(messageId, attributeId, data, size);
}

tresult ZVst3EffectWrapper::connect(IConnectionPoint* other)
{
    if (tresult result = AudioEffect::connect(other); result != kResultOk) {
        return result;
    }
    ZEffect* address = effect;
    tresult result =
        sendBinaryMessage("ConnectEffectPointer", kPointerAttribute, &address, kPointerAttributeSize);
    if (AudioBus* mainInput = getAudioBus(kInput, 0)) {
        const char8* layout = mainInput->getArrangement() == SpeakerArr::kMono ? "MONO" : "STEREO";
        result = sendBinaryMessage(layout, kPointerAttribute, &address, kPointerAttributeSize);
    }
    return result;
}

tresult ZVst3EffectWrapper::disconnect(IConnectionPoint* other)
{
    ZEffect* address = effect;
    sendBinaryMessage("DisconnectEffectPointer", kPointerAttribute, &address, kPointerAttributeSize);
    return AudioEffect::disconnect(other);
}

tresult ZVst3EffectWrapper::notify(IMessage* message)
{
    const tresult handled = AudioEffect::notify(message);
    if (handled != kResultFalse || message == nullptr) {
        return handled;
    }
    if (isMessage(message, "ConnectEditorPointer")) {
        void* pointer = nullptr;
        // Only the address of a live editor of this module is ever called.
        if (!readPointerAttribute(message, &pointer) ||
            !ZEffectEditor::isLive(static_cast<ZEffectEditor*>(pointer))) {
            return kResultFalse;
        }
        editor.store(static_cast<ZEffectEditor*>(pointer), std::memory_order_release);
        return kResultOk;
    }
    if (isMessage(message, "DisconnectEditorPointer")) {
        editor.store(nullptr, std::memory_order_release);
        return kResultOk;
    }
    return kResultFalse;
}

// --- ZEffectWrapper ----------------------------------------------------------------------------

int32_t ZVst3EffectWrapper::notify(int32_t type, void* value)
{
    ZEffectEditor* connected = getConnectedEditor();
    return connected != nullptr ? connected->setProperty(type, value) : 0;
}

int32_t ZVst3EffectWrapper::queryEditor(int32_t id, void** out)
{
    ZEffectEditor* connected = getConnectedEditor();
    return connected != nullptr ? (connected->getInterface(id, out) ? 1 : 0) : 0;
}

void ZVst3EffectWrapper::announceParameter(int32_t) {}

void ZVst3EffectWrapper::getTimeInfo(ZTimeInfo* out)
{
    if (out != nullptr) {
        *out = timeInfo;
    }
}

int32_t ZVst3EffectWrapper::getHostName(char* out)
{
    if (out == nullptr || !hostContext) {
        return ZEffect::kFailed;
    }
    IPtr<IHostApplication> application = queryInterfaceAs<IHostApplication>(hostContext);
    if (!application) {
        return ZEffect::kFailed;
    }
    String128 name{};
    if (application->getName(name) != kResultOk) {
        return ZEffect::kFailed;
    }
    size_t length = 0;
    while (length < 128 && name[length] != 0) {
        ++length;
    }
    std::optional<std::string> text = CodePage::toMultiByte(std::u16string_view(name, length));
    if (!text || text->empty()) {
        return ZEffect::kFailed;
    }
    const size_t copied =
        text->size() < static_cast<size_t>(kHostNameSize - 1) ? text->size() : kHostNameSize - 1;
    std::memcpy(out, text->data(), copied);
    out[copied] = 0;
    return 0;
}

} // namespace Korvat::Vst
