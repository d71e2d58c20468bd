#include "sdk/base/IBStreamer.h"
#include "sdk/kvp/ZMemoryStream.h"
#include "sdk/kvp/ZNullStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Korvat;

namespace {

// A host stream over a byte vector; can be told to fail.
class VectorStream : public IBStream
{
public:
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        int32 count = std::min<int32>(numBytes, static_cast<int32>(bytes.size()) - position);
        count = std::max(count, 0);
        std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
        position += count;
        if (numBytesRead) {
            *numBytesRead = count;
        }
        return kResultOk;
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (failing) {
            return kInternalError;
        }
        auto* source = static_cast<const char8*>(buffer);
        bytes.insert(bytes.end(), source, source + numBytes);
        position = static_cast<int32>(bytes.size());
        if (numBytesWritten) {
            *numBytesWritten = numBytes;
        }
        return kResultOk;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override
    {
        if (failing) {
            return kInternalError;
        }
        position = static_cast<int32>(mode == kIBSeekSet   ? pos
                                      : mode == kIBSeekCur ? position + pos
                                                           : bytes.size() + pos);
        if (result) {
            *result = position;
        }
        return kResultOk;
    }
    tresult tell(int64* pos) override
    {
        if (failing) {
            return kInternalError;
        }
        *pos = position;
        return kResultOk;
    }

    std::vector<char8> bytes;
    int32 position = 0;
    bool failing = false;
};

} // namespace

TEST(ZMemoryStream, WritesStopAtTheCapacity)
{
    char8 buffer[8] = {};
    ZMemoryStream stream(buffer, 8);
    EXPECT_EQ(stream.seek(4, ZStream::kFromStart), 0); // no content yet: clamped
    EXPECT_EQ(stream.write("0123", 4), 4);
    EXPECT_EQ(stream.write("abcdefghij", 10), 4);
    EXPECT_EQ(stream.getSize(), 8);
    EXPECT_EQ(stream.write("z", 1), 0);
    EXPECT_EQ(std::string(buffer, 8), "0123abcd");
}

TEST(ZMemoryStream, SeekIsClampedToTheContent)
{
    struct Case
    {
        int32 size;
        int32 start;
        int32 offset;
        int32 mode;
        int32 expected;
    };
    const Case cases[] = {
        {10, 0, -2, ZStream::kFromEnd, 8},    {0, 0, 5, ZStream::kFromStart, 0},
        {10, 3, 4, ZStream::kFromCurrent, 7}, {10, 3, -9, ZStream::kFromCurrent, 0},
        {10, 3, 20, ZStream::kFromStart, 10}, {10, 3, 1, 7, 3},
    };
    for (const Case& c : cases) {
        char8 buffer[16] = {};
        ZMemoryStream stream(buffer, 16, c.size);
        stream.seek(c.start, ZStream::kFromStart);
        EXPECT_EQ(stream.seek(c.offset, c.mode), c.expected) << c.size << " " << c.offset << " " << c.mode;
        EXPECT_EQ(stream.tell(), c.expected);
    }
}

TEST(ZMemoryStream, ReadsStopAtTheSize)
{
    char8 buffer[8] = {'a', 'b', 'c', 'd', 'e', 'x', 'x', 'x'};
    ZMemoryStream stream(buffer, 8, 5);
    char8 out[8] = {};
    EXPECT_EQ(stream.read(out, 3), 3);
    EXPECT_EQ(stream.read(out, 8), 2);
    EXPECT_EQ(stream.read(out, 8), 0);
    EXPECT_EQ(stream.read(out, -1), 0);
    EXPECT_EQ(std::string(out, 2), "de");

    ZMemoryStream broken(nullptr, 100, 50); // no buffer: nothing to read or write
    EXPECT_EQ(broken.getSize(), 0);
    EXPECT_EQ(broken.write("x", 1), 0);
}

TEST(ZNullStream, CountsWithoutStoring)
{
    ZNullStream stream;
    EXPECT_EQ(stream.write(nullptr, 8), 8);
    EXPECT_EQ(stream.getSize(), 8);
    EXPECT_EQ(stream.seek(4, ZStream::kFromStart), 4);
    char8 out[6];
    EXPECT_EQ(stream.read(out, 6), 0);
    EXPECT_EQ(stream.tell(), 8);
    EXPECT_EQ(stream.write(nullptr, 0), 0);
    stream.seek(0, ZStream::kFromStart);
    stream.write(nullptr, 3);
    EXPECT_EQ(stream.getSize(), 8);
}

TEST(ZStream, ReadLineCutsAtTheEarliestTerminator)
{
    struct Case
    {
        std::string content;
        const char8* delimiters;
        std::string line;
        int32 position;
    };
    const Case cases[] = {
        {"ab\ncd\r\nef", nullptr, "ab", 3},
        {"x;y\nz", ";", "x", 2},
        {"ab\r\ncd", nullptr, "ab", 4},
        {"ab\rcd\n", nullptr, "ab", 3},
        {"no end", nullptr, "no end", 6},
        {"a,b;c", ";,", "a", 2},
        {"", nullptr, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<char8> storage(c.content.begin(), c.content.end());
        storage.resize(32);
        ZMemoryStream stream(storage.data(), 32, static_cast<int32>(c.content.size()));
        char8 line[65];
        EXPECT_EQ(stream.readLine(line, 64, c.delimiters), static_cast<int32>(c.line.size())) << c.content;
        EXPECT_EQ(std::string(line), c.line);
        EXPECT_EQ(stream.tell(), c.position) << c.content;
    }
}

TEST(ZStream, ReadLineReadsAtMostTheMaximum)
{
    char8 content[] = "abcdef\n";
    ZMemoryStream stream(content, 7, 7);
    char8 line[4];
    EXPECT_EQ(stream.readLine(line, 3), 3);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(stream.tell(), 3);
}

TEST(ZStream, WriteLineEndsWithCarriageReturnAndLineFeed)
{
    char8 buffer[16] = {};
    ZMemoryStream stream(buffer, 16);
    EXPECT_EQ(stream.writeLine("abc", 0), 3);
    EXPECT_EQ(stream.writeLine("xyz", 2), 2);
    EXPECT_EQ(stream.getSize(), 9);
    EXPECT_EQ(std::string(buffer, 9), "abc\r\nxy\r\n");
}

TEST(ZStream, HooksCanBeReplaced)
{
    ZNullStream stream;
    stream.setWriteLineHook(
        [](ZStream* s, const char8* text, int32 length) { return s->write(text, length) * 10; });
    EXPECT_EQ(stream.writeLine("ab"), 20);
    stream.setReadLineHook(nullptr);
    char8 line[4];
    EXPECT_EQ(stream.readLine(line, 3), 0);
}

TEST(IBStreamer, PassesBytesAndTextToTheHostStream)
{
    VectorStream host;
    IBStreamer streamer(&host, 0);
    EXPECT_TRUE(streamer.writeString8("<a>"));
    EXPECT_TRUE(streamer.writeString8("b", true));
    EXPECT_EQ(std::string(host.bytes.begin(), host.bytes.end()), std::string("<a>b\0", 5));
    EXPECT_EQ(streamer.tell(), 5);
    EXPECT_EQ(streamer.seek(1, IBStream::kIBSeekSet), 1);
    char8 out[8] = {};
    EXPECT_EQ(streamer.readRaw(out, 8), 4);
    EXPECT_EQ(std::string(out, 2), "a>");

    host.failing = true;
    EXPECT_FALSE(streamer.writeString8("c"));
    EXPECT_EQ(streamer.seek(0, IBStream::kIBSeekSet), -1);
    EXPECT_EQ(streamer.tell(), 0);

    IBStreamer none(nullptr);
    EXPECT_EQ(none.writeRaw("x", 1), 0);
    EXPECT_EQ(none.readRaw(out, 1), 0);
}

namespace {

// A derived memory stream that moves each value's bytes in reverse, as the big-endian chunk
// readers of the plug-ins do.
class ReversingStream : public ZMemoryStream
{
public:
    using ZMemoryStream::ZMemoryStream;
    int32 read(void* target, int32 length) override
    {
        int32 done = 0;
        for (int32 i = length - 1; i >= 0 && ZMemoryStream::read(static_cast<uint8*>(target) + i, 1) == 1;
             --i) {
            ++done;
        }
        return done;
    }
    int32 write(const void* source, int32 length) override
    {
        int32 done = 0;
        for (int32 i = length - 1;
             i >= 0 && ZMemoryStream::write(static_cast<const uint8*>(source) + i, 1) == 1; --i) {
            ++done;
        }
        return done;
    }
};

} // namespace

TEST(ZMemoryStream, DerivedStreamsCanReorderBytes)
{
    uint8 block[8] = {};
    ReversingStream stream(block, 8);
    uint32 value = 0x11223344;
    EXPECT_EQ(stream.write(&value, 4), 4);
    EXPECT_EQ(block[0], 0x11); // big-endian in the block
    EXPECT_EQ(block[3], 0x44);
    stream.seek(0, ZStream::kFromStart);
    uint32 back = 0;
    EXPECT_EQ(stream.read(&back, 4), 4);
    EXPECT_EQ(back, value);
}
