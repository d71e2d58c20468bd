// ComponentBase, Component, AudioEffect and the bus classes.
#include "sdk/tests/VstTestDoubles.h"
#include "sdk/vst/AudioEffect.h"

#include <gtest/gtest.h>

#include <string>

using namespace VstTest;

namespace {

// A component that remembers the texts it receives.
class TextProbe : public AudioEffect
{
public:
    tresult receiveText(const char8* text) override
    {
        texts.emplace_back(text);
        return kResultOk;
    }
    std::vector<std::string> texts;
};

IPtr<TextProbe> makeProbe()
{
    return owned(new TextProbe);
}

IPtr<FakeMessage> textMessage(const char8* id, const char16* text)
{
    IPtr<FakeMessage> message = owned(new FakeMessage);
    message->setMessageID(id);
    if (text) {
        message->attributes->setString("Text", text);
    }
    return message;
}

} // namespace

TEST(ComponentBase, InitializeKeepsTheFirstContextOnly)
{
    IPtr<TextProbe> component = makeProbe();
    IPtr<FakeHostApplication> host = owned(new FakeHostApplication);
    ASSERT_EQ(component->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
    EXPECT_EQ(host->getRefCount(), 2);
    EXPECT_EQ(component->initialize(static_cast<IHostApplication*>(host.get())), kResultFalse);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(host->getRefCount(), 1);
    EXPECT_EQ(component->initialize(static_cast<IHostApplication*>(host.get())), kResultOk);
    component->terminate();
}

TEST(ComponentBase, ConnectOnceAndDisconnectOnlyThePeer)
{
    IPtr<TextProbe> component = makeProbe();
    IPtr<TextProbe> peer = makeProbe();
    IPtr<TextProbe> stranger = makeProbe();
    EXPECT_EQ(component->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(component->connect(peer.get()), kResultOk);
    EXPECT_EQ(component->connect(peer.get()), kResultFalse);
    EXPECT_EQ(component->disconnect(stranger.get()), kResultFalse);
    EXPECT_EQ(component->getPeer(), peer.get());
    EXPECT_EQ(component->disconnect(peer.get()), kResultOk);
    EXPECT_EQ(component->getPeer(), nullptr);
    EXPECT_EQ(peer->getRefCount(), 1);
}

TEST(ComponentBase, TerminateDisconnectsThePeerFromBothSides)
{
    IPtr<TextProbe> component = makeProbe();
    IPtr<TextProbe> peer = makeProbe();
    component->connect(peer.get());
    peer->connect(component.get());
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->getPeer(), nullptr);
    EXPECT_EQ(peer->getPeer(), nullptr);
    EXPECT_EQ(component->getRefCount(), 1);
    EXPECT_EQ(peer->getRefCount(), 1);
}

TEST(ComponentBase, TextMessagesReachReceiveText)
{
    IPtr<TextProbe> component = makeProbe();
    EXPECT_EQ(component->notify(nullptr), kInvalidArgument);
    EXPECT_EQ(component->notify(textMessage("TextMessage", u"caf\u00e9 ok")), kResultOk);
    EXPECT_EQ(component->notify(textMessage("Other", u"ignored")), kResultFalse);
    EXPECT_EQ(component->notify(textMessage("TextMessage", nullptr)), kResultFalse);
    ASSERT_EQ(component->texts.size(), 1u);
    EXPECT_EQ(component->texts[0], "caf\xe9 ok"); // the 8-bit text is in the ANSI code page
}

TEST(ComponentBase, LongTextsAreCutTo127UnitsOnTheWayIn)
{
    IPtr<TextProbe> component = makeProbe();
    std::u16string text(300, u'a');
    EXPECT_EQ(component->notify(textMessage("TextMessage", text.c_str())), kResultOk);
    ASSERT_EQ(component->texts.size(), 1u);
    EXPECT_EQ(component->texts[0].size(), 127u);
}

TEST(ComponentBase, MessagesComeFromTheHostAndGoToThePeer)
{
    IPtr<TextProbe> component = makeProbe();
    IPtr<TextProbe> peer = makeProbe();
    EXPECT_EQ(component->allocateMessage(), nullptr); // no context yet

    IPtr<FakeHostApplication> host = owned(new FakeHostApplication);
    component->initialize(static_cast<IHostApplication*>(host.get()));
    IPtr<IMessage> message = owned(component->allocateMessage());
    ASSERT_TRUE(message);
    EXPECT_EQ(host->messagesMade, 1);
    message->setMessageID("TextMessage");
    message->getAttributes()->setString("Text", u"hello");

    EXPECT_EQ(component->sendMessage(message), kResultFalse); // no peer
    component->connect(peer.get());
    EXPECT_EQ(component->sendMessage(nullptr), kResultFalse);
    EXPECT_EQ(component->sendMessage(message), kResultOk);
    EXPECT_EQ(peer->texts, std::vector<std::string>{"hello"});
    component->terminate();
}

TEST(Component, InterfacesAndClassNames)
{
    IPtr<TextProbe> effect = makeProbe();
    for (const FUID* iid : {&IAudioProcessor::iid, &IComponent::iid, &IPluginBase::iid,
                            &IConnectionPoint::iid, &FUnknown::iid, &IDependent::iid}) {
        void* face = nullptr;
        ASSERT_EQ(effect->queryInterface(*iid, &face), kResultOk);
        static_cast<FUnknown*>(face)->release();
    }
    EXPECT_EQ(effect->getRefCount(), 1);
    EXPECT_STREQ(effect->className(), "AudioEffect");
    for (const char* name : {"AudioEffect", "Component", "ComponentBase", "FObject"}) {
        EXPECT_TRUE(effect->isKindOf(name)) << name;
    }
    EXPECT_FALSE(effect->isKindOf("Component", false));
}

TEST(Component, ControllerClassIdOnlyWhenSet)
{
    IPtr<TextProbe> component = makeProbe();
    TUID id;
    EXPECT_EQ(component->getControllerClassId(id), kResultFalse);
    component->setControllerClass(FUID(0xBB1A326E, 0x44B84E2D, 0xB5C293AE, 0x882945FD));
    ASSERT_EQ(component->getControllerClassId(id), kResultOk);
    EXPECT_EQ(FUID(id), FUID(0xBB1A326E, 0x44B84E2D, 0xB5C293AE, 0x882945FD));
}

TEST(Component, BusInfoByMediaTypeDirectionAndIndex)
{
    IPtr<TextProbe> component = makeProbe();
    component->addAudioInput(u"Stereo In", SpeakerArr::kStereo);
    component->addAudioInput(u"SideChain In", SpeakerArr::kMono, kAux, 0);
    component->addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
    component->addEventInput(u"Midi In", 1);

    EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    EXPECT_EQ(component->getBusCount(7, kInput), 0);
    EXPECT_EQ(component->getBusCount(kAudio, 5), 0);

    struct Case
    {
        MediaType type;
        BusDirection dir;
        int32 index;
        int32 channels;
        std::u16string name;
        BusType busType;
        uint32 flags;
    };
    const Case cases[] = {
        {kAudio, kInput, 0, 2, u"Stereo In", kMain, 1},
        {kAudio, kInput, 1, 1, u"SideChain In", kAux, 0},
        {kAudio, kOutput, 0, 2, u"Stereo Out", kMain, 1},
        {kEvent, kInput, 0, 1, u"Midi In", kMain, 1},
    };
    for (const Case& c : cases) {
        BusInfo info{};
        ASSERT_EQ(component->getBusInfo(c.type, c.dir, c.index, info), kResultOk);
        EXPECT_EQ(info.mediaType, c.type);
        EXPECT_EQ(info.direction, c.dir);
        EXPECT_EQ(info.channelCount, c.channels);
        EXPECT_EQ(std::u16string(info.name), c.name);
        EXPECT_EQ(info.busType, c.busType);
        EXPECT_EQ(info.flags, c.flags);
    }
    BusInfo info{};
    EXPECT_EQ(component->getBusInfo(kAudio, kOutput, 1, info), kResultFalse);
    EXPECT_EQ(component->getBusInfo(kEvent, kOutput, 0, info), kResultFalse);
    EXPECT_EQ(component->getBusInfo(3, kInput, 0, info), kResultFalse);
}

TEST(Component, BusNamesAreCutTo127Units)
{
    IPtr<TextProbe> component = makeProbe();
    std::u16string name(200, u'n');
    component->addAudioInput(name.c_str(), SpeakerArr::kStereo);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name).size(), 127u);
}

TEST(Component, ActivateBusAndTerminateRemovesBuses)
{
    IPtr<TextProbe> component = makeProbe();
    AudioBus* bus = component->addAudioInput(u"In", SpeakerArr::kStereo);
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getRefCount(), 1); // the list holds the only reference
    EXPECT_FALSE(bus->isActive());
    EXPECT_EQ(component->activateBus(kAudio, kInput, 0, true), kResultOk);
    EXPECT_TRUE(bus->isActive());
    EXPECT_EQ(component->activateBus(kAudio, kInput, 1, true), kResultFalse);
    EXPECT_EQ(component->activateBus(kAudio, kOutput, 0, true), kResultFalse);

    EXPECT_EQ(component->setIoMode(0), kNotImplemented);
    EXPECT_EQ(component->setActive(true), kResultOk);
    EXPECT_EQ(component->setState(nullptr), kNotImplemented);
    EXPECT_EQ(component->getState(nullptr), kNotImplemented);

    component->terminate();
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
}

TEST(AudioEffect, ConstructionSetUpAndSampleSizes)
{
    IPtr<TextProbe> effect = makeProbe();
    const ProcessSetup& setup = effect->getProcessSetup();
    EXPECT_EQ(setup.processMode, kRealtime);
    EXPECT_EQ(setup.symbolicSampleSize, kSample32);
    EXPECT_EQ(setup.maxSamplesPerBlock, 1024);
    EXPECT_EQ(setup.sampleRate, 44100.0);
    EXPECT_EQ(effect->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(effect->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(effect->getLatencySamples(), 0u);
    EXPECT_EQ(effect->getTailSamples(), 0u);
    ProcessData data{};
    EXPECT_EQ(effect->process(data), kNotImplemented);
    EXPECT_EQ(effect->setProcessing(true), kNotImplemented);
}

TEST(AudioEffect, SetupWithSixtyFourBitSamplesIsRefusedAndKeepsThePreviousSetup)
{
    IPtr<TextProbe> effect = makeProbe();
    ProcessSetup good{kOffline, kSample32, 512, 48000.0};
    ASSERT_EQ(effect->setupProcessing(good), kResultOk);
    ProcessSetup wide{kRealtime, kSample64, 64, 96000.0};
    EXPECT_EQ(effect->setupProcessing(wide), kResultFalse);
    EXPECT_EQ(effect->getProcessSetup().maxSamplesPerBlock, 512);
    EXPECT_EQ(effect->getProcessSetup().sampleRate, 48000.0);
    EXPECT_EQ(effect->getProcessSetup().processMode, kOffline);
}

TEST(AudioEffect, ArrangementsGoToTheAudioBusesInOrder)
{
    IPtr<TextProbe> effect = makeProbe();
    effect->addAudioInput(u"In", SpeakerArr::kStereo);
    effect->addAudioInput(u"Side", SpeakerArr::kStereo, kAux, 0);
    effect->addAudioOutput(u"Out", SpeakerArr::kStereo);

    SpeakerArrangement inputs[] = {SpeakerArr::kMono};
    SpeakerArrangement outputs[] = {SpeakerArr::kMono, 0x3F};
    EXPECT_EQ(effect->setBusArrangements(inputs, 1, outputs, 2), kResultOk);

    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(effect->getBusArrangement(kInput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    ASSERT_EQ(effect->getBusArrangement(kInput, 1, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo); // only one input arrangement was given
    ASSERT_EQ(effect->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    EXPECT_EQ(effect->getBusArrangement(kOutput, 1, arrangement), kResultFalse);

    BusInfo info{};
    effect->getBusInfo(kAudio, kInput, 0, info);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(effect->setBusArrangements(nullptr, 3, nullptr, 2), kResultOk);
}
