#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/AllocationCounter.h"
#include "framework/core/tests/TestIdentity.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/StateChunkValue.h"
#include "sdk/kvp/ZMidiEvent.h"
#include "sdk/vst/Vst2ClassId.h"
#include "standins/vst3host/EventList.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/HostMessage.h"
#include "standins/vst3host/MemoryStream.h"
#include "standins/vst3host/ParameterChanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::EventList;
using lx62::vst3host::HostApplication;
using lx62::vst3host::MemoryStream;
using lx62::vst3host::ParameterChanges;

// The controller side of a connection: keeps every message id with its "Ptr4" bytes.
class RecordingPeer : public FObject, public IConnectionPoint
{
public:
    struct Received
    {
        std::string id;
        std::vector<uint8> pointer;
    };

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj != nullptr && answerInterface<IConnectionPoint>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    tresult connect(IConnectionPoint*) override { return kResultOk; }
    tresult disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult notify(IMessage* message) override
    {
        Received entry{message->getMessageID(), {}};
        const void* data = nullptr;
        uint32 size = 0;
        if (message->getAttributes()->getBinary(kPointerAttribute, data, size) == kResultOk) {
            const auto* bytes = static_cast<const uint8*>(data);
            entry.pointer.assign(bytes, bytes + size);
        }
        received.push_back(entry);
        return kResultOk;
    }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> list;
        for (const Received& r : received) {
            list.push_back(r.id);
        }
        return list;
    }
    void* pointerOf(size_t index) const
    {
        void* pointer = nullptr;
        std::memcpy(&pointer, received.at(index).pointer.data(), sizeof pointer);
        return pointer;
    }

    std::vector<Received> received;
};

// An editor that logs the properties it is told and can be opened and closed.
class FakeEditor : public ZEffectEditor
{
public:
    int32_t setProperty(int32_t type, void*) override
    {
        properties.push_back(type);
        return 0;
    }
    bool getInterface(int32_t id, void** out) override
    {
        if (id != 5000 || out == nullptr) {
            return false;
        }
        *out = this;
        return true;
    }
    bool open(const ZEditorRect& rect) override
    {
        openRect = rect;
        opened = true;
        ++openCount;
        return true;
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void getRect(ZEditorRect* out) override { *out = ZEditorRect{10, 20, 310, 220}; }

    std::vector<int32_t> properties;
    bool opened = false;
    int openCount = 0;
    ZEditorRect openRect{};
};

class Processor : public ::testing::Test
{
protected:
    void SetUp() override { effecttest::identity() = effecttest::Identity{}; }

    // Makes, initialises and connects the processor with the identity set so far.
    void start()
    {
        processor = owned(new ZVst3EffectWrapper());
        ASSERT_EQ(processor->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
        ASSERT_EQ(processor->connect(peer), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, kFrames, 44100.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    }

    void TearDown() override
    {
        if (processor) {
            processor->disconnect(peer);
            processor->terminate();
        }
    }

    ZEffect* effect() const { return processor->getEffect(); }
    ZParameterStorageBase* storage() const { return processor->getParameterStorage(); }

    // One block of `frames` samples of a constant input on every channel.
    ProcessData& block(int32 mode, float input, int32 frames = kFrames, int32 channels = 2)
    {
        inputChanges->clear();
        outputChanges->clear();
        events->clear();
        for (int32 c = 0; c < 2; ++c) {
            in[c].assign(static_cast<size_t>(frames), input);
            out[c].assign(static_cast<size_t>(frames), 9.0f);
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        inputBus = AudioBusBuffers{};
        inputBus.numChannels = channels;
        inputBus.channelBuffers32 = inPointers;
        outputBus = AudioBusBuffers{};
        outputBus.numChannels = channels;
        outputBus.channelBuffers32 = outPointers;
        data = ProcessData{mode,
                           kSample32,
                           frames,
                           1,
                           1,
                           &inputBus,
                           &outputBus,
                           inputChanges.get(),
                           outputChanges.get(),
                           events.get(),
                           nullptr,
                           nullptr};
        return data;
    }

    void addChange(ParamID id, int32 offset, double value)
    {
        int32 queueIndex = 0;
        int32 pointIndex = 0;
        IParamValueQueue* queue = inputChanges->addParameterData(id, queueIndex);
        ASSERT_NE(queue, nullptr);
        queue->addPoint(offset, value, pointIndex);
    }

    // The value of output parameter `id` in the last block, or NaN.
    double outputValue(ParamID id)
    {
        for (int32 i = 0; i < outputChanges->getParameterCount(); ++i) {
            IParamValueQueue* queue = outputChanges->getParameterData(i);
            int32 offset = -1;
            ParamValue value = 0.0;
            if (queue->getParameterId() == id && queue->getPoint(0, offset, value) == kResultOk) {
                EXPECT_EQ(offset, 0);
                return value;
            }
        }
        return std::numeric_limits<double>::quiet_NaN();
    }

    // What the editor view sends; an editor goes only after it was disconnected.
    tresult sendEditorMessage(const char8* id, const void* data = nullptr, uint32 size = 0)
    {
        auto message = owned(new lx62::vst3host::HostMessage());
        message->setMessageID(id);
        if (data != nullptr) {
            message->getAttributes()->setBinary(kPointerAttribute, data, size);
        }
        return processor->notify(message.get());
    }

    std::vector<uint8_t> saveState()
    {
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(processor->getState(stream), kResultOk);
        return stream->content();
    }

    static constexpr int32 kFrames = 16;

    IPtr<HostApplication> host = owned(new HostApplication(u"Unit Host"));
    IPtr<RecordingPeer> peer = owned(new RecordingPeer());
    IPtr<ZVst3EffectWrapper> processor;
    IPtr<ParameterChanges> inputChanges = owned(new ParameterChanges(8, 8));
    IPtr<ParameterChanges> outputChanges = owned(new ParameterChanges(8, 8));
    IPtr<EventList> events = owned(new EventList(8));
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[2]{};
    float* outPointers[2]{};
    AudioBusBuffers inputBus{};
    AudioBusBuffers outputBus{};
    ProcessData data{};
};

std::string busName(IComponent* component, BusDirection direction, int32 index, int32* channels)
{
    BusInfo info{};
    if (component->getBusInfo(kAudio, direction, index, info) != kResultOk) {
        return "<none>";
    }
    *channels = info.channelCount;
    std::string name;
    for (const TChar* c = info.name; *c != 0; ++c) {
        name.push_back(static_cast<char>(*c));
    }
    return name;
}

TEST_F(Processor, BuildsItsBusesFromTheChannelMode)
{
    struct Case
    {
        int32_t mode;
        const char* input;
        const char* output;
        int32 channels;
        const char* layoutMessage;
    };
    const Case cases[] = {
        {0, "Mono In", "Mono Out", 1, "MONO"},
        {1, "Stereo In", "Stereo Out", 2, "STEREO"},
        {2, "Stereo In", "Stereo Out", 2, "STEREO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        effecttest::identity().channelMode = c.mode;
        peer->received.clear();
        start();
        int32 channels = 0;
        EXPECT_EQ(busName(processor.get(), kInput, 0, &channels), c.input);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(busName(processor.get(), kOutput, 0, &channels), c.output);
        EXPECT_EQ(processor->getBusCount(kAudio, kInput), 1);
        EXPECT_EQ(processor->getBusCount(kEvent, kInput), 0);
        ASSERT_EQ(peer->ids(), (std::vector<std::string>{"ConnectEffectPointer", c.layoutMessage}));
        EXPECT_EQ(peer->pointerOf(0), effect());
        EXPECT_EQ(peer->pointerOf(1), effect());
        processor->disconnect(peer);
        EXPECT_EQ(peer->ids().back(), "DisconnectEffectPointer");
        processor->terminate();
        processor = nullptr;
    }
}

TEST_F(Processor, ReportsTheVst2CompatibleControllerClassUnlessTextsAreGiven)
{
    start();
    TUID id{};
    ASSERT_EQ(processor->getControllerClassId(id), kResultOk);
    EXPECT_TRUE(iidEqual(id, makeVst2CompatibleClassId(0x7447616E, "Test Gain", "LX Test Gain", true)));

    effecttest::identity().processorClassIdText = "{00112233-4455-6677-8899-aabbccddeeff}";
    effecttest::identity().controllerClassIdText = "{FFEEDDCC-BBAA-9988-7766-554433221100}";
    auto other = owned(new ZVst3EffectWrapper());
    ASSERT_EQ(other->getControllerClassId(id), kResultOk);
    char8 text[FUID::kTextSize];
    FUID(id).toString(text);
    EXPECT_STREQ(text, "FFEEDDCCBBAA99887766554433221100");
}

TEST_F(Processor, FixedLayoutModesJudgeOnlyTheFirstArrangements)
{
    effecttest::identity().channelMode = 1;
    start();
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultFalse);
    int32 channels = 0;
    EXPECT_EQ(busName(processor.get(), kInput, 0, &channels), "Stereo In");
    EXPECT_EQ(channels, 2);
}

TEST_F(Processor, FollowingTheHostNegotiatesRebuildsBusesAndAnnouncesIt)
{
    start();
    peer->received.clear();
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse) << "adjusted to 1/1";
    int32 channels = 0;
    EXPECT_EQ(busName(processor.get(), kInput, 0, &channels), "Mono In");
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(busName(processor.get(), kOutput, 0, &channels), "Mono Out");
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(effect()->getInputChannelCount(), 1);
    EXPECT_EQ(effect()->getOutputChannelCount(), 1);
    ASSERT_EQ(peer->ids(), std::vector<std::string>{"NUMCHANNEL"});
    EXPECT_TRUE(processor->isStateLoaded());

    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(busName(processor.get(), kInput, 0, &channels), "L R") << "named after the speakers";
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(processor->setBusArrangements(&stereo, 2, &stereo, 1), kResultFalse) << "no side chain";
}

TEST_F(Processor, RebuiltStorageGetsTheValuesReplayedOnceAStateWasLoaded)
{
    start();
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    effect()->setParameter(testgain::kGain, 0.25f);
    ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_NE(storage()->getNormalized(testgain::kGain), 0.25f) << "nothing loaded yet: defaults";

    effect()->setParameter(testgain::kGain, 0.25f);
    ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.25f);
    EXPECT_FALSE(effect()->isLoadingState());
}

TEST_F(Processor, OpenEditorIsClosedAndReopenedAroundARebuild)
{
    start();
    FakeEditor editor;
    ZEffectEditor* address = &editor;
    ASSERT_EQ(sendEditorMessage("ConnectEditorPointer", &address, kPointerAttributeSize), kResultOk);
    editor.opened = true;

    SpeakerArrangement mono = SpeakerArr::kMono;
    processor->setBusArrangements(&mono, 1, &mono, 1);
    EXPECT_TRUE(editor.opened);
    EXPECT_EQ(editor.openCount, 1);
    EXPECT_EQ(editor.openRect.right, 310);
    ASSERT_GE(editor.properties.size(), 2u);
    EXPECT_EQ(editor.properties[editor.properties.size() - 2], kZPropertyParameterStorage);
    EXPECT_EQ(editor.properties.back(), kZPropertyInputChannelCount);
    sendEditorMessage("DisconnectEditorPointer");
}

TEST_F(Processor, EditorPointerMustBeALiveEditorInEightBytes)
{
    start();
    FakeEditor editor;
    ZEffectEditor* address = &editor;
    struct Case
    {
        const char* id;
        const void* data;
        uint32 size;
        tresult answer;
        ZEffectEditor* connected;
    };
    int notAnEditor = 0;
    void* stranger = &notAnEditor;
    const Case cases[] = {
        {"ConnectEditorPointer", nullptr, 0, kResultFalse, nullptr},
        {"ConnectEditorPointer", &address, 4, kResultFalse, nullptr},
        {"ConnectEditorPointer", &stranger, 8, kResultFalse, nullptr},
        {"ConnectEditorPointer", &address, 8, kResultOk, &editor},
        {"SomethingElse", &address, 8, kResultFalse, &editor},
        {"DisconnectEditorPointer", nullptr, 0, kResultOk, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendEditorMessage(c.id, c.data, c.size), c.answer) << c.id << " " << c.size;
        EXPECT_EQ(processor->getConnectedEditor(), c.connected) << c.id << " " << c.size;
    }

    ASSERT_EQ(processor->getConnectedEditor(), nullptr);
    sendEditorMessage("ConnectEditorPointer", &address, 8);
    effect()->setBypass(true);
    void* answered = nullptr;
    EXPECT_EQ(effect()->queryHostInterface(5000, &answered), 1);
    EXPECT_EQ(answered, &editor);
    EXPECT_EQ(editor.properties.back(), kZPropertyBypass);
    sendEditorMessage("DisconnectEditorPointer");
}

TEST_F(Processor, ActivationIsAnnouncedToTheController)
{
    start();
    peer->received.clear();
    EXPECT_EQ(processor->setActive(true), kResultOk);
    EXPECT_EQ(processor->setActive(false), kResultOk);
    ASSERT_EQ(peer->ids(), (std::vector<std::string>{"Active", "Active"}));
    EXPECT_EQ(peer->received[0].pointer.size(), 8u);
    EXPECT_EQ(peer->received[0].pointer[0], 1);
    EXPECT_EQ(peer->received[1].pointer[0], 0);
}

TEST_F(Processor, RefusedSetUpLeavesTheEffectAlone)
{
    start();
    ProcessSetup doubles{kRealtime, kSample64, 256, 96000.0};
    EXPECT_EQ(processor->setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(effect()->getSampleRate(), 44100.0);
    ProcessSetup floats{kRealtime, kSample32, 256, 48000.0};
    EXPECT_EQ(processor->setupProcessing(floats), kResultOk);
    EXPECT_EQ(effect()->getSampleRate(), 48000.0);
    EXPECT_EQ(effect()->getBlockSize(), 256);
}

TEST_F(Processor, AppliesGainAndPublishesMeters)
{
    start();
    ProcessData& d = block(kRealtime, 0.5f);
    addChange(testgain::kGain, 0, 0.5); // -6 dB
    ASSERT_EQ(processor->process(d), kResultOk);
    const float expected = 0.5f * testgain::gainFactor(-6.0f);
    EXPECT_FLOAT_EQ(out[0][0], expected);
    EXPECT_FLOAT_EQ(out[1][kFrames - 1], expected);
    EXPECT_FLOAT_EQ(static_cast<float>(outputValue(kMeterParameterBase)), expected);
    EXPECT_FLOAT_EQ(static_cast<float>(outputValue(kMeterParameterBase + 1)), expected);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.5f);
}

// An offline block makes the next real-time block run offline too: its changes apply before the
// block instead of at their offsets. The block after that runs in its own mode.
TEST_F(Processor, OfflineModeLastsOneBlockLonger)
{
    start();
    ASSERT_EQ(processor->process(block(kOffline, 1.0f)), kResultOk);
    EXPECT_TRUE(processor->isOfflineFlagSet());

    ProcessData& second = block(kRealtime, 1.0f);
    addChange(testgain::kGain, 8, 0.5);
    ASSERT_EQ(processor->process(second), kResultOk);
    EXPECT_FLOAT_EQ(out[0][0], testgain::gainFactor(-6.0f)) << "applied before the block";
    EXPECT_FALSE(processor->isOfflineFlagSet());

    ProcessData& third = block(kRealtime, 1.0f);
    addChange(testgain::kGain, 8, 2.0 / 3.0);
    ASSERT_EQ(processor->process(third), kResultOk);
    EXPECT_FLOAT_EQ(out[0][7], testgain::gainFactor(-6.0f));
    EXPECT_NEAR(out[0][8], 1.0f, 1e-5f) << "applied at its offset";
}

// The bypass parameter takes effect with the value the host sends, in real-time blocks too.
TEST_F(Processor, BypassFollowsTheIncomingValueAndCopiesEveryChannel)
{
    start();
    ProcessData& d = block(kRealtime, 0.25f);
    addChange(testgain::kGain, 0, 0.0);
    addChange(testgain::kBypass, 0, 1.0);
    ASSERT_EQ(processor->process(d), kResultOk);
    EXPECT_TRUE(effect()->isBypass());
    EXPECT_EQ(out[0][3], 0.25f);
    EXPECT_EQ(out[1][3], 0.25f);

    ProcessData& next = block(kRealtime, 0.25f);
    addChange(testgain::kBypass, 0, 0.0);
    processor->process(next);
    EXPECT_FALSE(effect()->isBypass());
    EXPECT_FLOAT_EQ(out[1][3], 0.25f * testgain::gainFactor(-24.0f));
}

// Host values reach the storage and the DSP core as normalized numbers: NaN is dropped, the rest
// limited to 0 .. 1.
TEST_F(Processor, HostValuesAreLimitedToTheNormalizedRangeAndNaNIsDropped)
{
    start();
    const float polarity = storage()->getNormalized(testgain::kPolarity);
    ProcessData& d = block(kRealtime, 0.5f);
    addChange(testgain::kGain, 0, 7.5);
    addChange(testgain::kPolarity, 0, std::numeric_limits<double>::quiet_NaN());
    addChange(testgain::kBypass, 0, -3.0);
    ASSERT_EQ(processor->process(d), kResultOk);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 1.0f);
    EXPECT_EQ(storage()->getNormalized(testgain::kPolarity), polarity);
    EXPECT_EQ(storage()->getNormalized(testgain::kBypass), 0.0f);
    EXPECT_FALSE(effect()->isBypass());
    EXPECT_FLOAT_EQ(out[0][kFrames - 1], 0.5f * testgain::gainFactor(testgain::kGainMaximum));
}

// A block without audio (a host's parameter flush) still delivers its changes.
TEST_F(Processor, ChangesOfABlockWithoutAudioReachTheEffect)
{
    start();
    ProcessData& flush = block(kRealtime, 0.0f, 0);
    flush.numInputs = 0;
    flush.numOutputs = 0;
    addChange(testgain::kGain, 0, 0.5);
    ASSERT_EQ(processor->process(flush), kResultOk);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.5f);

    ProcessData& empty = block(kRealtime, 0.0f, 0);
    addChange(testgain::kGain, 0, 0.75);
    ASSERT_EQ(processor->process(empty), kResultOk);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.75f);
    EXPECT_FALSE(std::isnan(outputValue(kMeterParameterBase))) << "a block without samples still meters";
}

TEST_F(Processor, SilentInputStaysFlaggedSilentAtTheOutput)
{
    start();
    ProcessData& first = block(kRealtime, 0.0f);
    inputBus.silenceFlags = 3;
    processor->process(first);
    EXPECT_EQ(outputBus.silenceFlags, 3u);

    ProcessData& loud = block(kRealtime, 0.5f);
    inputBus.silenceFlags = 0;
    processor->process(loud);
    EXPECT_EQ(outputBus.silenceFlags, 0u);
}

TEST_F(Processor, MidiControllersPitchBendAndNotesReachTheMidiState)
{
    effecttest::identity().midiInput = true;
    start();
    EXPECT_EQ(processor->getBusCount(kEvent, kInput), 1);
    Korvat::ZMidiEvent* midi = effect()->getMidiState();
    ASSERT_NE(midi, nullptr);

    struct Case
    {
        double bend;
        int16 expected;
    };
    for (const Case& c : {Case{1.0, 16383}, Case{0.5, 8191}, Case{0.0, 0}}) {
        ProcessData& d = block(kRealtime, 0.0f);
        addChange(kMidiPitchBendId, 3, c.bend);
        addChange(kMidiControllerBase + 7, 0, 1.0);
        Event note{};
        note.type = Event::kNoteOnEvent;
        note.sampleOffset = 2;
        note.noteOn.pitch = 60;
        note.noteOn.velocity = 0.5f;
        events->addEvent(note);
        processor->process(d);
        EXPECT_EQ(midi->pitchBend(), c.expected) << c.bend;
        EXPECT_EQ(midi->controller(7), 127);
        EXPECT_EQ(midi->velocity(60), 63);
    }
}

TEST_F(Processor, TransportIsCopiedFromTheProcessContext)
{
    start();
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | 0x40000000u;
    context.sampleRate = 48000.0;
    context.projectTimeSamples = 96000;
    context.tempo = 98.5;
    context.timeSigNumerator = 7;
    context.frameRate.framesPerSecond = 25;
    ProcessData& d = block(kRealtime, 0.0f);
    d.processContext = &context;
    processor->process(d);
    ZTimeInfo time{};
    ASSERT_TRUE(effect()->getProperty(kZPropertyTimeInfo, &time));
    EXPECT_EQ(time.samplePosition, 96000.0);
    EXPECT_EQ(time.sampleRate, 48000.0);
    EXPECT_EQ(time.tempo, 98.5);
    EXPECT_EQ(time.timeSignatureNumerator, 7);
    EXPECT_EQ(time.smpteFrameRate, 25);
    EXPECT_EQ(time.flags, kZTransportPlaying | kZTempoValid);

    processor->process(block(kRealtime, 0.0f));
    effect()->getProperty(kZPropertyTimeInfo, &time);
    EXPECT_EQ(time.tempo, 0.0) << "no context: all zero";
}

TEST_F(Processor, HostNameFitsTheFrameworkTextBuffer)
{
    host = owned(new HostApplication(std::u16string(300, u'h')));
    start();
    char name[256];
    std::memset(name, 'x', sizeof name);
    ASSERT_TRUE(effect()->getProperty(kZPropertyHostName, name));
    EXPECT_EQ(std::strlen(name), 127u) << "as long as the host's 128-unit text allows";
}

TEST_F(Processor, StateChunkHoldsHeaderBigEndianValuesAndTheEffectChunk)
{
    start();
    storage()->setNormalized(testgain::kGain, 0.0f);
    storage()->setNormalized(testgain::kPolarity, 0.5f);
    storage()->setNormalized(testgain::kBypass, 1.0f);
    const std::vector<uint8_t> expected = {0x32, 0x36, 0x32, 0x30, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00,
                                           0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 'T',  'G',  'C',  '1'};
    EXPECT_EQ(saveState(), expected);
}

TEST_F(Processor, RestoredStateSetsValuesBypassAndTheLoadedFlag)
{
    start();
    std::vector<uint8_t> chunk = {'0',  '0',  '0',  '0',  0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80,
                                  0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 'T',  'G',  'C',  '1'};
    auto stream = owned(new MemoryStream(chunk));
    ASSERT_EQ(processor->setState(stream), kResultOk) << "any header is accepted";
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.5f);
    EXPECT_EQ(storage()->getNormalized(testgain::kPolarity), 1.0f);
    EXPECT_TRUE(effect()->isBypass());
    EXPECT_TRUE(processor->isStateLoaded());
    EXPECT_FALSE(effect()->isLoadingState());
    EXPECT_EQ(effect()->currentValueCache()[testgain::kGain], 0.5f);
}

// A "2620" chunk of the given values, then `rest` (the test gain effect's own chunk by default).
std::vector<uint8_t> gainChunk(const std::vector<float>& values,
                               std::vector<uint8_t> rest = {'T', 'G', 'C', '1'})
{
    std::vector<uint8_t> chunk = {'2', '6', '2', '0'};
    for (float value : values) {
        uint8_t bytes[4];
        encodeStateChunkValue(value, bytes);
        chunk.insert(chunk.end(), bytes, bytes + 4);
    }
    chunk.insert(chunk.end(), rest.begin(), rest.end());
    return chunk;
}

// A chunk is read whole and checked before anything is applied: whatever is wrong with it, the
// answer is a failure and the plug-in is as it was.
TEST_F(Processor, ABadChunkIsRefusedAndChangesNothing)
{
    start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> chunk;
    };
    std::vector<uint8_t> torn = gainChunk({0.25f, 1.0f}, {});
    torn.insert(torn.end(), {0x3F, 0x80});
    const Case cases[] = {
        {"empty", {}},
        {"header only", {'2', '6', '2', '0'}},
        {"one value short", gainChunk({0.25f, 1.0f}, {})},
        {"a value cut short", torn},
        {"a value that is no number", gainChunk({0.25f, nan, 1.0f})},
        {"an infinite value", gainChunk({0.25f, 1.0f, std::numeric_limits<float>::infinity()})},
        {"no effect chunk", gainChunk({0.25f, 1.0f, 1.0f}, {})},
        {"a corrupt effect chunk", gainChunk({0.25f, 1.0f, 1.0f}, {'T', 'G', 'C', '2'})},
        {"a cut effect chunk", gainChunk({0.25f, 1.0f, 1.0f}, {'T', 'G', 'C'})},
        {"junk after the effect chunk", gainChunk({0.25f, 1.0f, 1.0f}, {'T', 'G', 'C', '1', 0})},
        {"a megabyte of junk", gainChunk({0.25f, 1.0f, 1.0f}, std::vector<uint8_t>(1u << 20, 0x55))},
    };
    const std::vector<float> before = storage()->getCurrentValues();
    const std::vector<float> cache = effect()->currentValueCache();
    const bool loaded = processor->isStateLoaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = owned(new MemoryStream(c.chunk));
        EXPECT_EQ(processor->setState(stream), kResultFalse);
        EXPECT_EQ(storage()->getCurrentValues(), before);
        EXPECT_EQ(effect()->currentValueCache(), cache) << "nothing reached the effect";
        EXPECT_FALSE(effect()->isBypass());
        EXPECT_EQ(processor->isStateLoaded(), loaded);
        EXPECT_FALSE(effect()->isLoadingState());
    }
}

TEST_F(Processor, ChunkValuesAreLimitedToTheNormalizedRange)
{
    start();
    auto stream = owned(new MemoryStream(gainChunk({1.5f, -2.0f, 0.25f})));
    ASSERT_EQ(processor->setState(stream), kResultOk);
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 1.0f);
    EXPECT_EQ(storage()->getNormalized(testgain::kPolarity), 0.0f);
    EXPECT_EQ(storage()->getNormalized(testgain::kBypass), 0.25f);
}

TEST_F(Processor, StateRoundTripsThroughAFreshProcessor)
{
    start();
    effect()->setParameter(testgain::kGain, 0.125f);
    effect()->setParameter(testgain::kBypass, 1.0f);
    const std::vector<uint8_t> saved = saveState();

    auto other = owned(new ZVst3EffectWrapper());
    ASSERT_EQ(other->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
    auto stream = owned(new MemoryStream(saved));
    ASSERT_EQ(other->setState(stream), kResultOk);
    EXPECT_EQ(other->getParameterStorage()->getNormalized(testgain::kGain), 0.125f);
    EXPECT_TRUE(other->getEffect()->isBypass());
    other->terminate();
}

TEST_F(Processor, StateCallsNeedAnInitialisedProcessorAndAStream)
{
    auto fresh = owned(new ZVst3EffectWrapper());
    auto stream = owned(new MemoryStream());
    EXPECT_EQ(fresh->getState(stream), kResultFalse);
    EXPECT_EQ(fresh->setState(stream), kResultFalse);
    start();
    EXPECT_EQ(processor->getState(nullptr), kResultFalse);
    EXPECT_EQ(processor->setState(nullptr), kResultFalse);
}

// The audio path allocates nothing: not for host changes (more than the queue's room of them),
// MIDI, transport, bypass, silence or meters.
TEST_F(Processor, ProcessingAllocatesNothing)
{
    effecttest::identity().midiInput = true;
    start();
    inputChanges = owned(new ParameterChanges(8, 100));
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.tempo = 120.0;
    {
        AllocationCounter::arm();
        std::vector<int> probe(16);
        volatile int* kept = probe.data();
        (void)kept;
        ASSERT_GT(static_cast<int>(AllocationCounter::disarm()), 0) << "the counter sees allocations";
    }
    constexpr int32 kChanges = 90; // more than the queue's room of 64
    for (int32 mode : {kRealtime, kOffline, kRealtime, kRealtime}) {
        ProcessData& d = block(mode, 0.0f, 128);
        d.processContext = &context;
        inputBus.silenceFlags = 3;
        for (int32 i = 0; i < kChanges; ++i) {
            addChange(testgain::kGain, i, (i % 10) / 10.0);
        }
        addChange(testgain::kBypass, 4, mode == kOffline ? 1.0 : 0.0);
        addChange(kMidiPitchBendId, 2, 0.25);
        Event note{};
        note.type = Event::kNoteOnEvent;
        note.noteOn.pitch = 64;
        note.noteOn.velocity = 1.0f;
        events->addEvent(note);

        AllocationCounter::arm();
        const tresult result = processor->process(d);
        const int allocations = static_cast<int>(AllocationCounter::disarm());
        EXPECT_EQ(result, kResultOk);
        EXPECT_EQ(allocations, 0) << "mode " << mode;
        EXPECT_EQ(storage()->getNormalized(testgain::kBypass), mode == kOffline ? 1.0f : 0.0f)
            << "the bypass change is not crowded out by the gain's";
    }
    EXPECT_EQ(storage()->getNormalized(testgain::kGain), 0.9f) << "the newest value survives a full queue";
}

} // namespace
