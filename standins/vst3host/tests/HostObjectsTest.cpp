// The host's own objects: streams, event lists, messages, the host context and
// audio files.
#include "platform/file/tests/FileSizeLimit.h"
#include "sdk/vst/IConnectionPoint.h"
#include "standins/vst3host/AudioFile.h"
#include "standins/vst3host/ComponentHandler.h"
#include "standins/vst3host/EventList.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;

namespace {

std::filesystem::path workFolder(const char* name)
{
    const char* base = std::getenv("LX62_TEST_WORK");
    std::filesystem::path folder =
        std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(MemoryStream, WritesReadsAndSeeks)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    char bytes[] = "abcdef";
    int32 moved = 0;
    ASSERT_EQ(stream->write(bytes, 6, &moved), kResultOk);
    EXPECT_EQ(moved, 6);
    int64 position = -1;
    stream->tell(&position);
    EXPECT_EQ(position, 6);

    char target[8] = {};
    EXPECT_EQ(stream->read(target, 4, &moved), kResultFalse); // at the end
    EXPECT_EQ(moved, 0);
    ASSERT_EQ(stream->seek(2, IBStream::kIBSeekSet, &position), kResultOk);
    ASSERT_EQ(stream->read(target, 10, &moved), kResultOk); // fewer than asked
    EXPECT_EQ(moved, 4);
    EXPECT_STREQ(target, "cdef");

    EXPECT_EQ(stream->seek(-2, IBStream::kIBSeekEnd, &position), kResultOk);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(stream->seek(-5, IBStream::kIBSeekCur, &position), kInvalidArgument);
    EXPECT_EQ(stream->seek(0, 7, &position), kInvalidArgument);
    EXPECT_EQ(stream->read(target, -1, &moved), kInvalidArgument);
    EXPECT_EQ(stream->write(nullptr, 3, &moved), kInvalidArgument);

    // A write past the end fills the gap with zeros.
    stream->seek(8, IBStream::kIBSeekSet, nullptr);
    stream->write(bytes, 1, nullptr);
    ASSERT_EQ(stream->content().size(), 9u);
    EXPECT_EQ(stream->content()[7], 0);
    EXPECT_EQ(stream->content()[8], 'a');
}

TEST(EventList, HoldsUpToItsCapacity)
{
    IPtr<EventList> events = owned(new EventList(2));
    Event event{};
    event.type = Event::kNoteOnEvent;
    event.noteOn.pitch = 60;
    EXPECT_EQ(events->addEvent(event), kResultOk);
    event.noteOn.pitch = 62;
    EXPECT_EQ(events->addEvent(event), kResultOk);
    EXPECT_EQ(events->addEvent(event), kResultFalse);
    ASSERT_EQ(events->getEventCount(), 2);
    Event read{};
    ASSERT_EQ(events->getEvent(0, read), kResultOk);
    EXPECT_EQ(read.noteOn.pitch, 60);
    EXPECT_EQ(events->getEvent(2, read), kResultFalse);
    events->clear();
    EXPECT_EQ(events->getEventCount(), 0);
}

TEST(HostApplication, NameAndMessages)
{
    IPtr<HostApplication> host = owned(new HostApplication);
    String128 name{};
    ASSERT_EQ(host->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"LX62 VST3 Host");

    void* obj = nullptr;
    ASSERT_EQ(host->createInstance(IMessage::iid, IMessage::iid, &obj), kResultOk);
    IPtr<IMessage> message = owned(static_cast<IMessage*>(obj));
    EXPECT_STREQ(message->getMessageID(), "");
    message->setMessageID("ConnectEffectPointer");
    EXPECT_STREQ(message->getMessageID(), "ConnectEffectPointer");
    EXPECT_EQ(host->getMessagesCreated(), 1);

    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    uint64 pointer = 0x1122334455667788ull;
    ASSERT_EQ(attributes->setBinary("Ptr4", &pointer, 8), kResultOk);
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(attributes->getBinary("Ptr4", data, size), kResultOk);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(*static_cast<const uint64*>(data), pointer);
    EXPECT_EQ(attributes->getBinary("Other", data, size), kResultFalse);

    ASSERT_EQ(attributes->setString("Text", u"a longer text"), kResultOk);
    char16 small[4] = {};
    ASSERT_EQ(attributes->getString("Text", small, sizeof(small)), kResultOk);
    EXPECT_EQ(std::u16string(small), u"a l");
    EXPECT_EQ(attributes->getString("Missing", small, sizeof(small)), kResultFalse);
    EXPECT_EQ(attributes->getString("Text", small, 1), kInvalidArgument);

    ASSERT_EQ(host->createInstance(IAttributeList::iid, IAttributeList::iid, &obj), kResultOk);
    static_cast<IAttributeList*>(obj)->release();
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(host->createInstance(IMessage::iid, IAttributeList::iid, &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(host->createInstance(FUID(1, 2, 3, 4), FUnknown::iid, &obj), kResultFalse);
}

TEST(HostApplication, MoreClassesAndContextInterfacesCanBeAdded)
{
    IPtr<HostApplication> host = owned(new HostApplication(u"Another Host"));
    const FUID serviceClass{0x52C8AB1A, 0xB6FD4D2B, 0xA589C63F, 0x10874538};
    int made = 0;
    host->registerClass(serviceClass, [&made]() -> FUnknown* {
        ++made;
        return static_cast<IBStream*>(new MemoryStream);
    });
    void* obj = nullptr;
    ASSERT_EQ(host->createInstance(serviceClass, IBStream::iid, &obj), kResultOk);
    static_cast<IBStream*>(obj)->release();
    EXPECT_EQ(made, 1);

    const FUID extraInterface{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};
    IPtr<MemoryStream> provider = owned(new MemoryStream);
    host->addContextInterface(extraInterface, static_cast<IBStream*>(provider.get()));
    // The provider decides what it answers; this one does not know the id.
    EXPECT_EQ(host->queryInterface(extraInterface, &obj), kNoInterface);
    host->addContextInterface(IBStream::iid, static_cast<IBStream*>(provider.get()));
    ASSERT_EQ(host->queryInterface(IBStream::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IBStream*>(provider.get()));
    static_cast<IBStream*>(obj)->release();
}

TEST(ComponentHandler, LogsCallsAndHandsOverPerformedValues)
{
    IPtr<ComponentHandler> handler = owned(new ComponentHandler);
    handler->beginEdit(3);
    handler->performEdit(3, 0.25);
    handler->endEdit(3);
    handler->restartComponent(kParamValuesChanged);
    handler->setDirty(true);
    handler->notifyProgramListChange(2, -1);
    EXPECT_EQ(handler->log(),
              (std::vector<std::string>{"beginEdit 3", "performEdit 3 0.250000", "endEdit 3",
                                        "restartComponent 4", "setDirty 1", "notifyProgramListChange 2 -1"}));
    EXPECT_TRUE(handler->isDirty());
    std::vector<ComponentHandler::Edit> edits = handler->takePendingEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].id, 3u);
    EXPECT_TRUE(handler->takePendingEdits().empty());
}

TEST(AudioFile, RoundTripOfAGeneratedSine)
{
    std::filesystem::path folder = workFolder("audio-roundtrip");
    AudioData sine = makeSine(1000.0, 0.5, 48000.0, 4800, 2);
    std::string error;
    ASSERT_TRUE(writeAudioFile((folder / "sine.wav").string(), sine, error)) << error;
    AudioData read;
    ASSERT_TRUE(readAudioFile((folder / "sine.wav").string(), read, error)) << error;
    EXPECT_EQ(read.sampleRate, 48000.0);
    ASSERT_EQ(read.channels.size(), 2u);
    ASSERT_EQ(read.frames(), 4800);
    EXPECT_EQ(read.channels[1], sine.channels[1]);
    EXPECT_NEAR(read.channels[0][12], 0.5, 1e-6); // a quarter period of 1 kHz at 48 kHz
    // Nothing but the target is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(AudioFile, BadFilesAndFailedWritesLoseNothing)
{
    std::filesystem::path folder = workFolder("audio-bad");
    std::string error;
    AudioData data = makeSilence(44100.0, 10, 1);
    std::ofstream((folder / "junk.wav").string()) << "RIFF but not really";
    EXPECT_FALSE(readAudioFile((folder / "junk.wav").string(), data, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(data.frames(), 10); // unchanged
    EXPECT_FALSE(readAudioFile((folder / "missing.wav").string(), data, error));

    EXPECT_FALSE(writeAudioFile((folder / "no-such-folder" / "out.wav").string(), data, error));
    AudioData empty;
    EXPECT_FALSE(writeAudioFile((folder / "empty.wav").string(), empty, error));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.wav"));

    // The disk fills up: the file written before stays whole and alone, and the error names it.
    const std::string kept = (folder / "kept.wav").string();
    ASSERT_TRUE(writeAudioFile(kept, data, error)) << error;
    const auto before = std::filesystem::file_size(kept);
    {
        const lx62::file::testing::FileSizeLimit limit(before + 64);
        EXPECT_FALSE(writeAudioFile(kept, makeSilence(44100.0, 44100, 2), error));
    }
    EXPECT_NE(error.find(kept), std::string::npos) << error;
    AudioData back;
    ASSERT_TRUE(readAudioFile(kept, back, error)) << error;
    EXPECT_EQ(back.frames(), 10);
    EXPECT_EQ(std::filesystem::file_size(kept), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "junk.wav and kept.wav";
}
