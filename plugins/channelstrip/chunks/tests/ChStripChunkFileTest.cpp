// The CHST chunk file byte for byte, its reader against hostile files, and the VLRD block.
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace lx62::chstrip;

namespace {

struct Sample
{
    float values[kChStripValueCount];
    char name[kMorphNameSize] = {};
    int16_t table[kMorphTableSize];

    Sample()
    {
        for (int i = 0; i < kChStripValueCount; ++i)
            values[i] = static_cast<float>(i) / 32.0f;
        std::strcpy(name, kBasicMorphName);
        std::memcpy(table, kBasicMorphTable, sizeof table);
    }
};

std::vector<uint8_t> write(const Sample& sample)
{
    std::vector<uint8_t> buffer(1024);
    Korvat::ZMemoryStream stream(buffer.data(), static_cast<int32_t>(buffer.size()));
    EXPECT_TRUE(writeChunkFile(byteOrderProbe(), stream, sample.values, sample.name, sample.table));
    buffer.resize(static_cast<size_t>(stream.getSize()));
    return buffer;
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void putU64(std::vector<uint8_t>& out, uint64_t v)
{
    putU32(out, uint32_t(v));
    putU32(out, uint32_t(v >> 32));
}
void putId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

struct ReadResult
{
    bool ok;
    std::string text;
    float values[kChStripValueCount];
    char name[kMorphNameSize];
    int16_t table[kMorphTableSize];
};

ReadResult read(std::vector<uint8_t> bytes)
{
    ReadResult result{};
    for (float& v : result.values)
        v = 0.25f;
    std::strcpy(result.name, "untouched");
    for (int16_t& v : result.table)
        v = 7;
    Korvat::ZMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()),
                                 static_cast<int32_t>(bytes.size()));
    ChStripReadError error;
    error.flag = 9;
    result.ok = readChunkFile(byteOrderProbe(), stream, error, result.values, result.name, result.table);
    EXPECT_EQ(error.flag, result.ok ? 0 : 1);
    result.text = error.text;
    return result;
}

// The 16-byte-header form of the same content.
std::vector<uint8_t> wideForm(const Sample& sample)
{
    std::vector<uint8_t> out;
    auto id = [&](const char* name) {
        putU32(out, 0);
        putId(out, name);
    };
    id("CHST");
    putU64(out, 0); // patched below
    id("FINF");
    putU64(out, 8);
    putU64(out, 2);
    id("VLD ");
    putU64(out, 596);
    out.insert(out.end(), sample.name, sample.name + kMorphNameSize);
    for (int16_t v : sample.table) {
        out.push_back(uint8_t(uint16_t(v)));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    id("PRM ");
    putU64(out, 88);
    for (float v : sample.values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(out, bits);
    }
    const uint64_t size = out.size() - 16;
    for (int i = 0; i < 8; ++i)
        out[8 + i] = uint8_t(size >> (8 * i));
    return out;
}

} // namespace

TEST(ChStripChunkFile, WritesTheGoldenImage)
{
    const Sample sample;
    const std::vector<uint8_t> bytes = write(sample);

    std::vector<uint8_t> golden;
    putId(golden, "CHST");
    putU32(golden, 712);
    putId(golden, "FINF");
    putU32(golden, 4);
    putU32(golden, 2);
    putId(golden, "VLD ");
    putU32(golden, 596);
    golden.insert(golden.end(), sample.name, sample.name + kMorphNameSize);
    for (int16_t v : sample.table) {
        golden.push_back(uint8_t(uint16_t(v)));
        golden.push_back(uint8_t(uint16_t(v) >> 8));
    }
    putId(golden, "PRM ");
    putU32(golden, 88);
    for (float v : sample.values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(golden, bits);
    }
    ASSERT_EQ(golden.size(), static_cast<size_t>(kChunkFileSize));
    EXPECT_EQ(bytes, golden);
}

TEST(ChStripChunkFile, RoundTripsBothHeaderForms)
{
    const Sample sample;
    for (const std::vector<uint8_t>& bytes : {write(sample), wideForm(sample)}) {
        const ReadResult result = read(bytes);
        ASSERT_TRUE(result.ok) << result.text;
        EXPECT_EQ(0, std::memcmp(result.values, sample.values, sizeof sample.values));
        EXPECT_STREQ(result.name, sample.name);
        EXPECT_EQ(0, std::memcmp(result.table, sample.table, sizeof sample.table));
    }
}

TEST(ChStripChunkFile, WriterReportsAStreamTooSmall)
{
    const Sample sample;
    std::vector<uint8_t> buffer(100);
    Korvat::ZMemoryStream stream(buffer.data(), 100);
    EXPECT_FALSE(writeChunkFile(byteOrderProbe(), stream, sample.values, sample.name, sample.table));
}

TEST(ChStripChunkFile, OptionalChunksAndUnknownOnes)
{
    const Sample sample;
    const std::vector<uint8_t> full = write(sample);
    // FINF followed directly by PRM: name and table stay as the caller had them.
    std::vector<uint8_t> noMorph(full.begin(), full.begin() + 20);
    noMorph.insert(noMorph.end(), full.begin() + 624, full.end());
    uint32_t size = uint32_t(noMorph.size() - 8);
    std::memcpy(noMorph.data() + 4, &size, 4);
    ReadResult result = read(noMorph);
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_STREQ(result.name, "untouched");
    EXPECT_EQ(result.table[0], 7);
    EXPECT_FLOAT_EQ(result.values[21], sample.values[21]);

    // Without PRM the values keep what the caller put there.
    std::vector<uint8_t> noValues(full.begin(), full.begin() + 624);
    size = uint32_t(noValues.size() - 8);
    std::memcpy(noValues.data() + 4, &size, 4);
    result = read(noValues);
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_FLOAT_EQ(result.values[3], 0.25f);
    EXPECT_STREQ(result.name, "01 Basic");

    // An unknown chunk between VLD and PRM is skipped by its size.
    std::vector<uint8_t> withUnknown(full.begin(), full.begin() + 624);
    putId(withUnknown, "XTRA");
    putU32(withUnknown, 3);
    withUnknown.insert(withUnknown.end(), {1, 2, 3});
    withUnknown.insert(withUnknown.end(), full.begin() + 624, full.end());
    size = uint32_t(withUnknown.size() - 8);
    std::memcpy(withUnknown.data() + 4, &size, 4);
    result = read(withUnknown);
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_FLOAT_EQ(result.values[21], sample.values[21]);
}

TEST(ChStripChunkFile, ErrorTextSaysWhatAndWhere)
{
    std::vector<uint8_t> bytes(16, 'x');
    const ReadResult result = read(bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, "read csv-file error.\nThe chunk ID is abnormal.\nfile-pos : 0x00000008");
}

// Each case is refused with the message named, and changes nothing of the caller's.
TEST(ChStripChunkFile, RefusesHostileFilesWithoutHarm)
{
    const Sample sample;
    const std::vector<uint8_t> good = write(sample);
    auto patched = [&](size_t offset, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    auto cut = [&](size_t length) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length));
    };
    std::vector<uint8_t> wideBadPrefix = wideForm(sample);
    wideBadPrefix[0] = 1;
    wideBadPrefix[4] = 'C';
    std::vector<uint8_t> infoSecond = good;
    std::memcpy(infoSecond.data() + 8, "XINF", 4);
    std::vector<uint8_t> wideHugeSize = wideForm(sample);
    wideHugeSize[15] = 0x7F;
    std::vector<uint8_t> nanValue = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(nanValue.data() + 632 + 4 * 5, &nan, 4);
    // A valid VLD chunk before a broken PRM chunk: the table must not be replaced either.
    std::vector<uint8_t> brokenAfterMorph = patched(628, {0xFF, 0xFF, 0, 0});

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "The chunk ID is abnormal.\n"},
        {"neither form", patched(0, {'C', 'H', 'S', 'X'}), "The chunk ID is abnormal.\n"},
        {"wide form with a non-zero prefix", wideBadPrefix, "It's not ChStrip file.\n"},
        {"FINF missing", infoSecond, "No file information chunk.\n"},
        {"FINF size 3", patched(12, {3, 0, 0, 0}), "The chunk size is abnormal.\n"},
        {"outer size negative", patched(4, {0, 0, 0, 0x80}), "The chunk size is abnormal.\n"},
        {"outer size past the data", patched(4, {0xD0, 2, 0, 0}), "The chunk size is abnormal.\n"},
        {"cut inside the table", cut(500), "The chunk size is abnormal.\n"},
        {"cut inside a header", cut(626), "The chunk size is abnormal.\n"},
        {"VLD shorter than its content", patched(24, {100, 0, 0, 0}), "The chunk size is abnormal.\n"},
        {"inner size past the outer end", brokenAfterMorph, "The chunk size is abnormal.\n"},
        {"inner size negative", patched(24, {0xFF, 0xFF, 0xFF, 0xFF}), "The chunk size is abnormal.\n"},
        {"wide size beyond any stream", wideHugeSize, "The chunk size is abnormal.\n"},
        {"value not a number", nanValue, "Error that can't be recognized.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult result = read(c.bytes);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.text.find(c.message), std::string::npos) << result.text;
        EXPECT_STREQ(result.name, "untouched");
        EXPECT_EQ(result.table[0], 7);
        EXPECT_FLOAT_EQ(result.values[0], 0.25f);
    }
}

TEST(ChStripChunkFile, KeepsWithinTheCallersBuffers)
{
    Sample sample;
    std::memset(sample.name, 'A', sizeof sample.name); // no terminator
    std::vector<uint8_t> bytes = write(sample);
    // 30 values instead of 22, out of range, and table values outside their steps.
    bytes.resize(632);
    bytes[628] = 120;
    for (int i = 0; i < 30; ++i) {
        const float v = i == 0 ? 7.0f : -3.0f;
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putU32(bytes, bits);
    }
    const uint32_t size = uint32_t(bytes.size() - 8);
    std::memcpy(bytes.data() + 4, &size, 4);
    bytes[284] = 0xFF; // column 0 (Attack) = 0x7FFF
    bytes[285] = 0x7F;
    bytes[286] = 0; // column 1 (Release) = 0x8000
    bytes[287] = 0x80;
    const ReadResult result = read(bytes);
    ASSERT_TRUE(result.ok) << result.text;
    EXPECT_EQ(std::strlen(result.name), 255u);
    EXPECT_FLOAT_EQ(result.values[0], 1.0f);
    EXPECT_FLOAT_EQ(result.values[21], 0.0f);
    EXPECT_EQ(result.table[0], 283);
    EXPECT_EQ(result.table[1], -1);
}

TEST(VlrdBlock, WritesAndReadsRowsZeroToEight)
{
    const Sample sample;
    uint8_t block[kMorphBlockSize];
    std::memset(block, 0xAB, sizeof block);
    writeMorphBlock(sample.table, block, kMorphBlockSize);
    EXPECT_EQ(0, std::memcmp(block, "VLRD", 4));
    for (int i = 4; i < 32; ++i)
        EXPECT_EQ(block[i], 0) << i;
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(block[32 + 40 * r], uint8_t(uint16_t(sample.table[r * 17]) >> 8));
        EXPECT_EQ(block[33 + 40 * r], uint8_t(sample.table[r * 17]));
        for (int i = 66; i < 72; ++i)
            EXPECT_EQ(block[40 * r + i], 0);
    }
    EXPECT_EQ(block[392], 0xAB); // left unwritten

    int16_t table[kMorphTableSize];
    std::fill(table, table + kMorphTableSize, int16_t(9));
    ASSERT_TRUE(readMorphBlock(block, kMorphBlockSize, table));
    EXPECT_EQ(0, std::memcmp(table, sample.table, 9 * 17 * sizeof(int16_t)));
    EXPECT_EQ(table[9 * 17], 9); // row 9 does not travel

    int16_t untouched[kMorphTableSize] = {};
    EXPECT_FALSE(readMorphBlock(block, 511, untouched));
    block[3] = 'X';
    EXPECT_FALSE(readMorphBlock(block, kMorphBlockSize, untouched));
    for (int16_t v : untouched)
        EXPECT_EQ(v, 0);

    uint8_t small[8] = {};
    writeMorphBlock(sample.table, small, 8);
    EXPECT_EQ(0, std::memcmp(small, "VLRD\0\0\0\0", 8));
}

TEST(VlrdBlock, VldStreamMakesValuesBigEndian)
{
    uint8_t buffer[8] = {};
    VLDStream stream(buffer, 8);
    const uint16_t a = 0x1234;
    const uint32_t b = 0x56789ABC;
    stream.write(&a, 2);
    stream.write(&b, 4);
    const uint8_t expected[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    EXPECT_EQ(0, std::memcmp(buffer, expected, 6));
    stream.seek(0, Korvat::ZStream::kFromStart);
    uint16_t a2 = 0;
    uint32_t b2 = 0;
    stream.read(&a2, 2);
    stream.read(&b2, 4);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
}
