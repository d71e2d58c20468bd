#include "plugins/channelstrip/chunks/ChStripChunkFile.h"

#include "plugins/channelstrip/dsp/ChannelStripParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lx62::chstrip {

using Korvat::ZStream;

namespace {

const char* const kMessages[] = {
    "No Error.\n",
    "It's not ChStrip file.\n",
    "The chunk ID is abnormal.\n",
    "The chunk size is abnormal.\n",
    "No file information chunk.\n",
    "Error that can't be recognized.\n",
};

constexpr int kNoFile = 1;
constexpr int kBadId = 2;
constexpr int kBadSize = 3;
constexpr int kNoInfo = 4;
constexpr int kOther = 5;

constexpr int kVldContent = kMorphNameSize + kMorphTableSize * 2;

struct Header
{
    char id[4];
    int64_t size; // negative when the field says so
};

} // namespace

const char kBasicMorphName[] = "01 Basic";

// clang-format off
const int16_t kBasicMorphTable[kMorphTableSize] = {
    184, 159, 30, 1, 100, 70, 30, 133, 12, 112, 180, 72, 180, 12, 32, 180, 180,
    165, 170, 45, 1, 100, 70, 50, 205, 12, 116, 151, 53, 210, 14, 30, 152, 180,
    147, 181, 60, 1, 100, 94, 71, 260, 12, 113, 100, 71, 269, 16, 28, 89, 180,
    181, 135, 73, 1, 100, 64, 69, 135, 12, 118, 174, 67, 187, 16, 30, 163, 180,
    215, 90, 86, 1, 90, 56, 68, 43, 12, 112, 260, 68, 105, 19, 31, 245, 180,
    200, 83, 73, 0, 100, 64, 50, 138, 12, 113, 234, 80, 158, 16, 32, 250, 180,
    185, 76, 60, 0, 100, 80, 32, 234, 12, 115, 180, 96, 160, 16, 36, 252, 180,
    135, 118, 88, 1, 100, 70, 75, 254, 12, 116, 230, 107, 191, 16, 30, 208, 180,
    95, 126, 96, 2, 100, 64, 119, 274, 12, 118, 285, 111, 210, 16, 11, 144, 180,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
// clang-format on

int byteOrderProbe()
{
    const uint32_t value = 0x31323334;
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    if (std::memcmp(bytes, "1234", 4) == 0)
        return 1;
    if (std::memcmp(bytes, "4321", 4) == 0)
        return 0;
    return -1;
}

const char* chStripFileMessage(int code)
{
    return kMessages[(code < 0 || code > 4) ? kOther : code];
}

ChStripFileException::ChStripFileException(int code) : errorCode(code)
{
    std::snprintf(text, sizeof text, "%s", chStripFileMessage(code));
}

ChStripFileBinException::ChStripFileBinException(int code, long position) : ChStripFileException(code)
{
    std::snprintf(text, sizeof text, "%s csv-file error.\n%sfile-pos : 0x%08lx", "read",
                  chStripFileMessage(code), static_cast<unsigned long>(position));
}

void ZBinChunk::fail(int code)
{
    throw ChStripFileBinException(code, stream.tell());
}

void ZBinChunk::readBytes(void* target, int length)
{
    if (length < 0 || stream.read(target, length) != length)
        fail(kOther);
}

uint32_t ZBinChunk::readU32()
{
    uint8_t b[4];
    readBytes(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t ZBinChunk::readU64()
{
    const uint64_t low = readU32();
    return low | uint64_t(readU32()) << 32;
}

ZWriteBinChunk::ZWriteBinChunk(ZStream& stream, int byteOrder, const char id[4])
    : ZBinChunk(stream, byteOrder)
{
    writeRaw(id, 4);
    writeU32(0);
    start = stream.tell();
}

ZWriteBinChunk::~ZWriteBinChunk()
{
    const int32_t end = stream.tell();
    const uint32_t size = static_cast<uint32_t>(end - start);
    stream.seek(-(end - start) - 4, ZStream::kFromCurrent);
    writeU32(size);
    stream.seek(end - start, ZStream::kFromCurrent);
}

void ZWriteBinChunk::writeRaw(const void* data, int size)
{
    if (stream.write(data, size) != size)
        complete = false;
}

void ZWriteBinChunk::writeU32(uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    writeRaw(b, 4);
}

void ZWriteBinChunk::writeI16(int16_t value)
{
    const auto u = static_cast<uint16_t>(value);
    const uint8_t b[2] = {uint8_t(u), uint8_t(u >> 8)};
    writeRaw(b, 2);
}

void ZWriteBinChunk::writeF32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writeU32(bits);
}

bool writeChunkFile(int byteOrder, ZStream& stream, const float values[kChStripValueCount],
                    const char name[kMorphNameSize], const int16_t table[kMorphTableSize])
{
    bool complete = true;
    {
        ZWriteBinChunk file(stream, byteOrder, "CHST");
        {
            ZWriteBinChunk info(stream, byteOrder, "FINF");
            info.writeU32(2);
            complete = complete && info.ok();
        }
        {
            ZWriteBinChunk morph(stream, byteOrder, "VLD ");
            morph.writeRaw(name, kMorphNameSize);
            for (int i = 0; i < kMorphTableSize; ++i)
                morph.writeI16(table[i]);
            complete = complete && morph.ok();
        }
        {
            ZWriteBinChunk parameters(stream, byteOrder, "PRM ");
            for (int i = 0; i < kChStripValueCount; ++i)
                parameters.writeF32(values[i]);
            complete = complete && parameters.ok();
        }
        complete = complete && file.ok();
    }
    return complete;
}

int16_t clampMorphValue(int column, int value)
{
    if (value <= -1)
        return -1;
    const ChannelStripStepRange range = kChannelStripStepRanges[std::clamp(column, 0, kMorphColumns - 1) + 1];
    return static_cast<int16_t>(std::clamp(value, range.minimum, range.maximum));
}

namespace {

class ChunkFileReader : public ZBinChunk
{
public:
    ChunkFileReader(ZStream& stream, int byteOrder) : ZBinChunk(stream, byteOrder) {}

    void read(ChStripChunkContent& out)
    {
        const int64_t s = stream.tell();
        const int64_t total = stream.getSize();
        char probe[8] = {};
        if (stream.read(probe, 8) != 8)
            fail(kBadId);
        if (std::memcmp(probe, "CHST", 4) == 0)
            wide = false;
        else if (std::memcmp(probe + 4, "CHST", 4) == 0)
            wide = true;
        else
            fail(kBadId);
        seekTo(s);

        const Header outer = readHeader();
        if (std::memcmp(outer.id, "CHST", 4) != 0)
            fail(kNoFile);
        const int64_t end = s + headerSize() + outer.size;
        if (outer.size < 0 || end > total)
            fail(kBadSize);

        const Header info = readHeader();
        if (std::memcmp(info.id, "FINF", 4) != 0)
            fail(kNoInfo);
        if (info.size <= 3 || stream.tell() + info.size > end)
            fail(kBadSize);
        seekTo(stream.tell() + info.size); // the version is not checked

        while (stream.tell() < end) {
            const int64_t start = stream.tell();
            if (start + headerSize() > end)
                fail(kBadSize);
            const Header chunk = readHeader();
            const int64_t chunkEnd = start + headerSize() + chunk.size;
            if (chunk.size < 0 || chunkEnd > end)
                fail(kBadSize);
            if (std::memcmp(chunk.id, "PRM ", 4) == 0)
                readValues(chunk.size, out);
            else if (std::memcmp(chunk.id, "VLD ", 4) == 0)
                readMorph(chunk.size, out);
            seekTo(chunkEnd);
        }
    }

private:
    int headerSize() const { return wide ? 16 : 8; }

    void seekTo(int64_t position)
    {
        if (position < 0 || position > INT32_MAX ||
            stream.seek(static_cast<int32_t>(position), ZStream::kFromStart) != position)
            fail(kOther);
    }

    Header readHeader()
    {
        Header header{};
        if (wide) {
            char id[8];
            readBytes(id, 8);
            static const char zero[4] = {};
            if (std::memcmp(id, zero, 4) != 0)
                std::memcpy(header.id, "\0\0\0\0", 4); // no known id has leading bytes
            else
                std::memcpy(header.id, id + 4, 4);
            header.size = static_cast<int64_t>(readU64());
        } else {
            readBytes(header.id, 4);
            header.size = static_cast<int32_t>(readU32());
        }
        return header;
    }

    void readValues(int64_t size, ChStripChunkContent& out)
    {
        const int count = static_cast<int>(std::min<int64_t>(size / 4, kChStripValueCount));
        float values[kChStripValueCount] = {};
        for (int i = 0; i < count; ++i) {
            const uint32_t bits = readU32();
            std::memcpy(&values[i], &bits, 4);
            if (!std::isfinite(values[i]))
                fail(kOther);
            values[i] = std::clamp(values[i], 0.0f, 1.0f);
        }
        std::copy(values, values + count, out.values);
        out.valueCount = count;
        out.hasValues = true;
    }

    void readMorph(int64_t size, ChStripChunkContent& out)
    {
        if (size < kVldContent)
            fail(kBadSize);
        char name[kMorphNameSize];
        readBytes(name, kMorphNameSize);
        name[kMorphNameSize - 1] = '\0';
        int16_t table[kMorphTableSize];
        for (int i = 0; i < kMorphTableSize; ++i) {
            uint8_t b[2];
            readBytes(b, 2);
            table[i] = clampMorphValue(i % kMorphColumns, static_cast<int16_t>(uint16_t(b[0] | b[1] << 8)));
        }
        std::memcpy(out.name, name, sizeof name);
        std::memcpy(out.table, table, sizeof table);
        out.hasMorph = true;
    }

    bool wide = false;
};

} // namespace

bool readChunkFile(int byteOrder, ZStream& stream, ChStripReadError& error, ChStripChunkContent& content)
{
    error.flag = 0;
    error.text[0] = '\0';
    ChStripChunkContent scratch;
    try {
        ChunkFileReader(stream, byteOrder).read(scratch);
    } catch (const ChStripFileException& e) {
        error.flag = 1;
        const char* text = e.what();
        if (std::strlen(text) >= sizeof error.text)
            std::snprintf(error.text, sizeof error.text, "%.1020s...", text);
        else
            std::snprintf(error.text, sizeof error.text, "%s", text);
        return false;
    }
    content = scratch;
    return true;
}

bool readChunkFile(int byteOrder, ZStream& stream, ChStripReadError& error, float values[kChStripValueCount],
                   char name[kMorphNameSize], int16_t table[kMorphTableSize])
{
    ChStripChunkContent content;
    if (!readChunkFile(byteOrder, stream, error, content))
        return false;
    if (content.hasValues)
        std::copy(content.values, content.values + content.valueCount, values);
    if (content.hasMorph) {
        std::memcpy(name, content.name, kMorphNameSize);
        std::memcpy(table, content.table, sizeof content.table);
    }
    return true;
}

Korvat::int32 VLDStream::read(void* target, Korvat::int32 length)
{
    auto* bytes = static_cast<uint8_t*>(target);
    Korvat::int32 done = 0;
    for (Korvat::int32 i = length - 1; i >= 0; --i, ++done)
        if (ZMemoryStream::read(bytes + i, 1) != 1)
            break;
    return done;
}

Korvat::int32 VLDStream::write(const void* source, Korvat::int32 length)
{
    const auto* bytes = static_cast<const uint8_t*>(source);
    Korvat::int32 done = 0;
    for (Korvat::int32 i = length - 1; i >= 0; --i, ++done)
        if (ZMemoryStream::write(bytes + i, 1) != 1)
            break;
    return done;
}

bool readMorphBlock(const uint8_t* block, int size, int16_t table[kMorphTableSize])
{
    if (!block || size != kMorphBlockSize || std::memcmp(block, "VLRD", 4) != 0)
        return false;
    for (int r = 0; r < kMorphBlockRows; ++r)
        for (int k = 0; k < kMorphColumns; ++k) {
            const uint8_t* at = block + 32 + 40 * r + 2 * k;
            table[r * kMorphColumns + k] =
                clampMorphValue(k, static_cast<int16_t>(uint16_t(at[0] << 8 | at[1])));
        }
    return true;
}

void writeMorphBlock(const int16_t table[kMorphTableSize], uint8_t* block, int size)
{
    if (!block || size < 4)
        return;
    std::memcpy(block, "VLRD", 4);
    if (size != kMorphBlockSize)
        return;
    std::memset(block + 4, 0, 28);
    for (int r = 0; r < kMorphBlockRows; ++r) {
        uint8_t* row = block + 32 + 40 * r;
        for (int k = 0; k < kMorphColumns; ++k) {
            const auto u = static_cast<uint16_t>(table[r * kMorphColumns + k]);
            row[2 * k] = uint8_t(u >> 8);
            row[2 * k + 1] = uint8_t(u);
        }
        std::memset(row + 34, 0, 6);
    }
}

} // namespace lx62::chstrip
