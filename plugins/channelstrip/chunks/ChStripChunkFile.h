// The strip's own state as a "CHST" chunk file, and the 512-byte "VLRD" morph-data block the
// device takes (also the whole content of a .vld file).
#pragma once

#include "sdk/kvp/ZMemoryStream.h"
#include "sdk/kvp/ZStream.h"

#include <cstdint>
#include <exception>

namespace lx62::chstrip {

inline constexpr int kChStripValueCount = 22;
inline constexpr int kMorphRows = 10;
inline constexpr int kMorphColumns = 17;
inline constexpr int kMorphTableSize = kMorphRows * kMorphColumns;
inline constexpr int kMorphNameSize = 256;
inline constexpr int kMorphBlockSize = 512;
inline constexpr int kMorphBlockRows = 9;
// What the strip writes: outer header plus 712 bytes.
inline constexpr int kChunkFileSize = 720;

// 1 big-endian host, 0 little-endian, -1 anything else.
int byteOrderProbe();

class ChStripFileException : public std::exception
{
public:
    explicit ChStripFileException(int code);
    const char* what() const noexcept override { return text; }
    int code() const { return errorCode; }

protected:
    char text[1024] = {};
    int errorCode;
};

// Text: "read csv-file error.\n", the code's text, "file-pos : 0x%08lx".
class ChStripFileBinException : public ChStripFileException
{
public:
    ChStripFileBinException(int code, long position);
};

// Message of a code; codes outside 0..4 give the text of 5.
const char* chStripFileMessage(int code);

// Reader base: every read that comes up short raises code 5 at the position it reached.
class ZBinChunk
{
public:
    ZBinChunk(Korvat::ZStream& stream, int byteOrder) : stream(stream), byteOrder(byteOrder) {}

    void readBytes(void* target, int length);
    uint32_t readU32();
    uint64_t readU64();
    [[noreturn]] void fail(int code);
    Korvat::ZStream& getStream() { return stream; }

protected:
    Korvat::ZStream& stream;
    int byteOrder;
};

// Writes the id and a zero size; the destructor back-patches the size of what was written since.
class ZWriteBinChunk : public ZBinChunk
{
public:
    ZWriteBinChunk(Korvat::ZStream& stream, int byteOrder, const char id[4]);
    ~ZWriteBinChunk();
    ZWriteBinChunk(const ZWriteBinChunk&) = delete;
    ZWriteBinChunk& operator=(const ZWriteBinChunk&) = delete;

    void writeRaw(const void* data, int size);
    void writeU32(uint32_t value);
    void writeI16(int16_t value);
    void writeF32(float value);
    // False when a write came up short (the stream is full).
    bool ok() const { return complete; }

private:
    int32_t start;
    bool complete = true;
};

struct ChStripReadError
{
    uint8_t flag = 0;
    char text[1024] = {};
};

// False when the stream took fewer bytes than the file.
bool writeChunkFile(int byteOrder, Korvat::ZStream& stream, const float values[kChStripValueCount],
                    const char name[kMorphNameSize], const int16_t table[kMorphTableSize]);

// What a PRM or VLD chunk carried; left to the caller to apply.
struct ChStripChunkContent
{
    bool hasValues = false;
    int valueCount = 0; // values read, at most 22 (the excess of a longer chunk is dropped)
    float values[kChStripValueCount] = {};
    bool hasMorph = false;
    char name[kMorphNameSize] = {};
    int16_t table[kMorphTableSize] = {};
};

// Reads the whole file into `content` first; the caller's buffers change only when it all reads.
// Values are clamped to 0..1 (a non-finite value refuses the file), the name always ends with a
// zero byte and table values outside their parameter's steps are clamped (-1 stays "unset").
bool readChunkFile(int byteOrder, Korvat::ZStream& stream, ChStripReadError& error,
                   ChStripChunkContent& content);
bool readChunkFile(int byteOrder, Korvat::ZStream& stream, ChStripReadError& error,
                   float values[kChStripValueCount], char name[kMorphNameSize],
                   int16_t table[kMorphTableSize]);

// Memory stream whose items travel byte-reversed: 2- and 4-byte values are big-endian in the buffer.
class VLDStream : public Korvat::ZMemoryStream
{
public:
    using ZMemoryStream::ZMemoryStream;
    Korvat::int32 read(void* target, Korvat::int32 length) override;
    Korvat::int32 write(const void* source, Korvat::int32 length) override;
};

// Rows 0..8 from a "VLRD" block; false (table untouched) for another size or magic.
bool readMorphBlock(const uint8_t* block, int size, int16_t table[kMorphTableSize]);
// Magic, then for 512 bytes the zero header and rows 0..8; bytes 392.. are left as they were.
void writeMorphBlock(const int16_t table[kMorphTableSize], uint8_t* block, int size);

// The morph data a new strip starts with, "01 Basic": rows 0..8 set, row 9 unset.
extern const char kBasicMorphName[];
extern const int16_t kBasicMorphTable[kMorphTableSize];

// Table value clamped to the steps of the parameter its column drives; -1 (and below) is unset.
int16_t clampMorphValue(int column, int value);

} // namespace lx62::chstrip
