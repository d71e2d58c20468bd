// VST3 preset files: the layout byte for byte, the chunk list as the reader takes it, the
// read-only chunk window, hostile files refused without touching the component, and saves that
// never leave a half-written file in place of the old one.
#include "sdk/vst/PresetFile.h"

#include "platform/file/tests/FileSizeLimit.h"
#include "sdk/vst/Component.h"
#include "sdk/vst/EditController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::file::testing::FileSizeLimit;

namespace {

using Bytes = std::vector<uint8_t>;

const FUID kClass(0x01234567, 0x89ABCDEF, 0x02468ACE, 0x13579BDF);
const char kClassText[] = "0123456789ABCDEF02468ACE13579BDF";

void put(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void putLe(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

struct Chunk
{
    std::string id;
    int64_t offset;
    int64_t size;
};

// Header, data, then a list at the end of the data with the given entries (count as given).
Bytes presetBytes(const std::string& data, const std::vector<Chunk>& chunks,
                  const std::string& classText = kClassText, std::optional<int32_t> count = std::nullopt)
{
    Bytes out;
    put(out, "VST3");
    putLe(out, 1, 4);
    put(out, classText);
    putLe(out, 48 + data.size(), 8);
    put(out, data);
    put(out, "List");
    putLe(out, static_cast<uint32_t>(count.value_or(static_cast<int32_t>(chunks.size()))), 4);
    for (const Chunk& chunk : chunks) {
        put(out, chunk.id);
        putLe(out, static_cast<uint64_t>(chunk.offset), 8);
        putLe(out, static_cast<uint64_t>(chunk.size), 8);
    }
    return out;
}

Bytes validPreset(const std::string& state = "ABCDEFGH")
{
    return presetBytes(state, {{"Comp", 48, static_cast<int64_t>(state.size())}});
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readAll(IBStream* stream)
{
    std::string text;
    char buffer[7]; // odd size: reads end inside the chunk too
    for (;;) {
        int32 count = 0;
        stream->read(buffer, sizeof buffer, &count);
        if (count <= 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
}

// A component whose state is a byte string.
class StateComponent : public Component
{
public:
    tresult getState(IBStream* stream) override
    {
        if (getResult != kResultOk) {
            return getResult;
        }
        int32 written = 0;
        return stream->write(state.data(), static_cast<int32>(state.size()), &written);
    }
    tresult setState(IBStream* stream) override
    {
        ++setStateCalls;
        received = readAll(stream);
        return kResultOk;
    }

    std::string state = "ABCDEFGH";
    std::string received;
    int setStateCalls = 0;
    tresult getResult = kResultOk;
};

class StateController : public EditController
{
public:
    tresult setComponentState(IBStream* stream) override
    {
        componentState = readAll(stream);
        return kResultOk;
    }
    tresult setState(IBStream* stream) override
    {
        ownState = readAll(stream);
        return kResultOk;
    }
    tresult getState(IBStream* stream) override
    {
        return stream->write(state.data(), static_cast<int32>(state.size()), nullptr);
    }

    std::string state = "ctl";
    std::string componentState;
    std::string ownState;
};

template <class T> struct Owned
{
    T* object = new T;
    ~Owned() { object->release(); }
    T* operator->() const { return object; }
};

class PresetFiles : public testing::Test
{
protected:
    PresetFiles()
    {
        char pattern[] = "/tmp/lx62-presets-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~PresetFiles() override { std::filesystem::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    std::vector<std::string> filesInDir() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
    Owned<StateComponent> component;
};

// --- Layout ---

TEST_F(PresetFiles, SavedFileIsTheHeaderTheStateAndOneCompEntry)
{
    const std::string file = path("Bright.vstpreset");
    ASSERT_TRUE(savePresetToFile(component.object, file.c_str(), kClass));
    const Bytes expected = validPreset();
    EXPECT_EQ(expected.size(), 8u + 76u) << "state size + 76";
    EXPECT_EQ(readFile(file), expected);

    Owned<StateComponent> other;
    ASSERT_TRUE(loadPresetFromFile(other.object, file.c_str(), kClass));
    EXPECT_EQ(other->received, "ABCDEFGH");
    EXPECT_EQ(checkPresetClassId(file.c_str(), kClass), 1);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"Bright.vstpreset"}) << "no temporary file is left";
}

TEST_F(PresetFiles, HandBuiltFileLoadsAndLowerCaseClassTextIsTheSameId)
{
    std::string lower = kClassText;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string& text : {std::string(kClassText), lower}) {
        writeFile(path("hand.vstpreset"), presetBytes("state!", {{"Comp", 48, 6}}, text));
        Owned<StateComponent> target;
        EXPECT_TRUE(loadPresetFromFile(target.object, path("hand.vstpreset").c_str(), kClass)) << text;
        EXPECT_EQ(target->received, "state!") << text;
    }
}

TEST_F(PresetFiles, OtherClassLoadsOnlyThroughTheAcceptor)
{
    const FUID other(1, 2, 3, 4);
    writeFile(path("p.vstpreset"), validPreset());
    EXPECT_EQ(checkPresetClassId(path("p.vstpreset").c_str(), other), 0);
    EXPECT_FALSE(loadPresetFromFile(component.object, path("p.vstpreset").c_str(), other));
    EXPECT_EQ(component->setStateCalls, 0);

    FileStream* stream = FileStream::openFile(path("p.vstpreset").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    FUID asked;
    const ClassIdAcceptor refuses = [&](const FUID& id) {
        asked = id;
        return false;
    };
    EXPECT_FALSE(PresetFile::loadFromStream(stream, other, component.object, nullptr, &refuses));
    EXPECT_TRUE(asked == kClass) << "the acceptor is asked with the file's class";
    const ClassIdAcceptor accepts = [](const FUID& id) { return id == kClass; };
    EXPECT_TRUE(PresetFile::loadFromStream(stream, other, component.object, nullptr, &accepts));
    EXPECT_EQ(component->received, "ABCDEFGH");
    stream->release();
}

TEST_F(PresetFiles, ControllerAndInfoChunksFollowTheComponentChunk)
{
    Owned<StateController> controller;
    FileStream* stream = FileStream::openFile(path("full.vstpreset").c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    const char info[] = "<MetaInfo/>";
    ASSERT_TRUE(PresetFile::saveToStream(stream, kClass, component.object, controller.object, info, -1));
    stream->release();

    const Bytes bytes = readFile(path("full.vstpreset"));
    const std::string data(bytes.begin() + 48, bytes.begin() + 48 + 8 + 3 + 11);
    EXPECT_EQ(data, "ABCDEFGHctl<MetaInfo/>") << "the info text goes without its terminating zero";

    stream = FileStream::openFile(path("full.vstpreset").c_str(), "rb");
    PresetFile file(stream);
    ASSERT_TRUE(file.readDirectory());
    ASSERT_EQ(file.getEntryCount(), 3);
    const PresetFile::Entry* info2 = file.findEntry(kMetaInfo);
    ASSERT_NE(info2, nullptr);
    EXPECT_EQ(info2->offset, 48 + 11);
    EXPECT_EQ(info2->size, 11);

    Owned<StateController> reader;
    Owned<StateComponent> target;
    EXPECT_TRUE(PresetFile::loadFromStream(stream, kClass, target.object, reader.object));
    EXPECT_EQ(target->received, "ABCDEFGH");
    EXPECT_EQ(reader->componentState, "ABCDEFGH");
    EXPECT_EQ(reader->ownState, "ctl");
    stream->release();
}

// --- Directory ---

TEST_F(PresetFiles, ChunkListCountsAndCutEntries)
{
    std::vector<Chunk> many;
    for (int i = 0; i < 130; ++i) {
        many.push_back({i == 0 ? "Comp" : "Prog", 48, 4});
    }
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool reads;
        int32 entries;
    };
    Bytes cutThird = presetBytes("DATA", {{"Comp", 48, 4}, {"Info", 48, 4}, {"Prog", 48, 4}});
    cutThird.resize(cutThird.size() - 5);
    Bytes cutFirst = presetBytes("DATA", {{"Comp", 48, 4}});
    cutFirst.resize(cutFirst.size() - 1);
    const std::vector<Case> cases{
        {"130 entries read as 128", presetBytes("DATA", many), true, 128},
        {"third entry cut off", cutThird, true, 2},
        {"first entry cut off", cutFirst, false, 0},
        {"no entries", presetBytes("DATA", {}), false, 0},
        {"count above the entries present", presetBytes("DATA", {{"Comp", 48, 4}}, kClassText, 3), true, 1},
    };
    for (const Case& c : cases) {
        writeFile(path("list.vstpreset"), c.bytes);
        FileStream* stream = FileStream::openFile(path("list.vstpreset").c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        PresetFile file(stream);
        stream->release();
        EXPECT_EQ(file.readDirectory(), c.reads) << c.name;
        EXPECT_EQ(file.getEntryCount(), c.entries) << c.name;
    }
}

// Every file here is refused: the load answers false and the component never sees a byte.
TEST_F(PresetFiles, HostileFilesAreRefusedWithoutTouchingTheComponent)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    const auto withListOffset = [](int64_t offset) {
        Bytes bytes = validPreset();
        for (int i = 0; i < 8; ++i) {
            bytes[40 + static_cast<size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint64_t>(offset) >> (8 * i));
        }
        return bytes;
    };
    const auto patched = [](size_t at, const std::string& text) {
        Bytes bytes = validPreset();
        std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    Bytes truncatedHeader = validPreset();
    truncatedHeader.resize(40);
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases{
        {"empty file", {}},
        {"header cut at the list offset", truncatedHeader},
        {"no VST3 magic", patched(0, "VST2")},
        {"list offset 0", withListOffset(0)},
        {"list offset -1", withListOffset(-1)},
        {"list offset inside the header", withListOffset(20)},
        {"list offset past the end", withListOffset(10000)},
        {"list offset at the end (no room for the list)", withListOffset(84)},
        {"list offset near 2^63", withListOffset(max)},
        {"no List magic", patched(56, "Lisx")},
        {"negative count", presetBytes("ABCDEFGH", {{"Comp", 48, 8}}, kClassText, -1)},
        {"entry size negative", presetBytes("ABCDEFGH", {{"Comp", 48, -8}})},
        {"entry offset negative", presetBytes("ABCDEFGH", {{"Comp", -48, 8}})},
        {"entry inside the header", presetBytes("ABCDEFGH", {{"Comp", 0, 8}})},
        {"entry runs into the list", presetBytes("ABCDEFGH", {{"Comp", 48, 9}})},
        {"entry size of 2^63-1", presetBytes("ABCDEFGH", {{"Comp", 48, max}})},
        {"entry offset + size wraps", presetBytes("ABCDEFGH", {{"Comp", max - 2, 8}})},
        {"entry at 2^32 + 48 (would read 48 with 32-bit positions)",
         presetBytes("ABCDEFGH", {{"Comp", (int64_t(1) << 32) + 48, 8}})},
        {"class text not hexadecimal",
         presetBytes("ABCDEFGH", {{"Comp", 48, 8}}, "0x23456789ABCDEF02468ACE13579BDF")},
        {"class text with blanks",
         presetBytes("ABCDEFGH", {{"Comp", 48, 8}}, " 123456789ABCDEF02468ACE13579BD ")},
        {"no Comp chunk", presetBytes("ABCDEFGH", {{"Cont", 48, 8}})},
    };
    for (const Case& c : cases) {
        writeFile(path("hostile.vstpreset"), c.bytes);
        Owned<StateComponent> target;
        EXPECT_FALSE(loadPresetFromFile(target.object, path("hostile.vstpreset").c_str(), kClass)) << c.name;
        EXPECT_EQ(target->setStateCalls, 0) << c.name;
    }
    // A bad entry among good ones refuses the whole file too (its list is not to be trusted).
    writeFile(path("mixed.vstpreset"), presetBytes("ABCDEFGH", {{"Comp", 48, 8}, {"Info", 48, -1}}));
    EXPECT_EQ(checkPresetClassId(path("mixed.vstpreset").c_str(), kClass), -1);
}

TEST_F(PresetFiles, NonRegularFilesAreNotOpened)
{
    const std::string fifo = path("fifo.vstpreset");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer forever.
    EXPECT_FALSE(loadPresetFromFile(component.object, fifo.c_str(), kClass));
    EXPECT_EQ(checkPresetClassId(dir.c_str(), kClass), -1) << "a folder";
    EXPECT_EQ(checkPresetClassId(path("missing.vstpreset").c_str(), kClass), -1);
    errno = 0;
    EXPECT_FALSE(loadPresetFromFile(component.object, path("missing.vstpreset").c_str(), kClass));
    EXPECT_EQ(errno, ENOENT) << "the caller reports the library's reason";
}

// --- Positions are 64-bit ---

TEST_F(PresetFiles, ChunkBeyondFourGigabytesIsReadFromItsOwnPlace)
{
    // A sparse file: the chunk sits at 2^32 + 48, where a 32-bit position would read offset 48.
    const int64_t offset = (int64_t(1) << 32) + 48;
    Bytes head = presetBytes("decoy!!!", {});
    head.resize(48 + 8);
    const std::string file = path("big.vstpreset");
    writeFile(file, head);
    {
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        Bytes tail;
        put(tail, "far away");
        put(tail, "List");
        putLe(tail, 1, 4);
        put(tail, "Comp");
        putLe(tail, static_cast<uint64_t>(offset), 8);
        putLe(tail, 8, 8);
        out.seekp(offset);
        out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
        Bytes listOffset;
        putLe(listOffset, static_cast<uint64_t>(offset + 8), 8);
        out.seekp(40);
        out.write(reinterpret_cast<const char*>(listOffset.data()), 8);
        if (!out) {
            GTEST_SKIP() << "the file system holds no sparse file of 4 GiB";
        }
    }
    EXPECT_TRUE(loadPresetFromFile(component.object, file.c_str(), kClass));
    EXPECT_EQ(component->received, "far away");
    ::unlink(file.c_str());
}

// --- Read-only window ---

TEST_F(PresetFiles, ReadOnlyWindowStaysInsideItsChunk)
{
    writeFile(path("w.bin"), Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    FileStream* file = FileStream::openFile(path("w.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    auto* window = new ReadOnlyBStream(file, 2, 5);
    file->release(); // the window holds its own reference
    EXPECT_EQ(readAll(window), "23456") << "stops at the chunk's end although the file goes on";

    struct Seek
    {
        int64 pos;
        int32 mode;
        int64 lands;
    };
    for (const Seek& s :
         {Seek{-5, 0, 0}, Seek{99, 0, 5}, Seek{3, 0, 3}, Seek{-1, 1, 2}, Seek{-2, 2, 3},
          Seek{std::numeric_limits<int64>::max(), 1, 5}, Seek{std::numeric_limits<int64>::min(), 2, 0}}) {
        int64 result = -1;
        EXPECT_EQ(window->seek(s.pos, s.mode, &result), kResultOk);
        EXPECT_EQ(result, s.lands) << s.pos << " mode " << s.mode;
    }
    window->seek(3, 0, nullptr);
    char two[2];
    int32 count = -1;
    EXPECT_EQ(window->read(two, 2, &count), kResultOk);
    EXPECT_EQ(std::string(two, 2), "56");
    EXPECT_EQ(window->write(two, 2, &count), kNotImplemented);
    EXPECT_EQ(count, 0);
    window->release();

    auto* none = new ReadOnlyBStream(nullptr, 0, 4);
    EXPECT_EQ(none->read(two, 2, &count), kInternalError);
    none->release();
}

// A source that cuts positions to 32 bits lands elsewhere; the window notices instead of reading.
TEST_F(PresetFiles, ReadOnlyWindowRefusesASourceThatLandsElsewhere)
{
    class Cutting final : public IBStream
    {
    public:
        tresult queryInterface(const TUID, void**) override { return kNoInterface; }
        uint32 addRef() override { return 1; }
        uint32 release() override { return 1; }
        tresult read(void* buffer, int32 n, int32* done) override
        {
            std::memset(buffer, 'x', static_cast<size_t>(n));
            ++reads;
            if (done != nullptr) {
                *done = n;
            }
            return kResultOk;
        }
        tresult write(void*, int32, int32*) override { return kResultFalse; }
        tresult seek(int64 pos, int32, int64* result) override
        {
            if (result != nullptr) {
                *result = static_cast<int64>(static_cast<uint32>(pos));
            }
            return kResultOk;
        }
        tresult tell(int64* pos) override
        {
            *pos = 0;
            return kResultOk;
        }
        int reads = 0;
    } source;
    auto* window = new ReadOnlyBStream(&source, (int64(1) << 32) + 48, 8);
    char buffer[8];
    int32 count = -1;
    EXPECT_NE(window->read(buffer, 8, &count), kResultOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(source.reads, 0);
    window->release();
}

// --- Saving ---

TEST_F(PresetFiles, SavingOverALongerFileLeavesNoOldBytes)
{
    const std::string file = path("p.vstpreset");
    writeFile(file, Bytes(4096, 0xEE));
    ASSERT_TRUE(savePresetToFile(component.object, file.c_str(), kClass));
    EXPECT_EQ(readFile(file), validPreset());
}

TEST_F(PresetFiles, FailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    const std::string file = path("keep.vstpreset");
    const Bytes old = validPreset("old state");
    writeFile(file, old);
    component->getResult = kInternalError;
    EXPECT_FALSE(savePresetToFile(component.object, file.c_str(), kClass));
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"keep.vstpreset"});

    // The disk fills up part-way: the C library's error number tells why.
    component->getResult = kResultOk;
    errno = 0;
    {
        const FileSizeLimit limit(16);
        EXPECT_FALSE(savePresetToFile(component.object, file.c_str(), kClass));
    }
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"keep.vstpreset"});

    errno = 0;
    EXPECT_FALSE(savePresetToFile(component.object, path("no/such/folder.vstpreset").c_str(), kClass));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(PresetFiles, SavedFileGetsTheModeOfAnyNewFile)
{
    const mode_t mask = ::umask(022);
    const std::string file = path("mode.vstpreset");
    ASSERT_TRUE(savePresetToFile(component.object, file.c_str(), kClass));
    ::umask(mask);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

} // namespace
