// Arbitrary bytes through the channel strip's two readers: the CHST state chunk (plug-in state
// from a host's project) and the VLRD morph-data block (.vld files of the library). A refused
// input must leave the caller's buffers as they were; an accepted one must stay in range and
// write back to the same content.
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lx62::chstrip;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "chstrip_chunk_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    // Exact-size copy, so that a read past the end is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    const int32_t length = static_cast<int32_t>(bytes.size());

    if (data[0] & 1) {
        int16_t table[kMorphTableSize];
        std::memcpy(table, kBasicMorphTable, sizeof table);
        if (!readMorphBlock(bytes.data(), length, table)) {
            check(std::memcmp(table, kBasicMorphTable, sizeof table) == 0,
                  "a refused block changed the table");
            return 0;
        }
        for (int i = 0; i < kMorphTableSize; ++i)
            check(table[i] == clampMorphValue(i % kMorphColumns, table[i]), "a table value out of range");
        return 0;
    }

    float values[kChStripValueCount];
    for (float& v : values)
        v = 0.5f;
    char name[kMorphNameSize];
    std::memset(name, 'n', sizeof name);
    name[kMorphNameSize - 1] = '\0'; // a file without a VLD chunk leaves it as it is
    int16_t table[kMorphTableSize];
    std::memcpy(table, kBasicMorphTable, sizeof table);
    Korvat::ZMemoryStream stream(bytes.data(), length, length);
    ChStripReadError error;
    if (!readChunkFile(byteOrderProbe(), stream, error, values, name, table)) {
        check(error.flag == 1 && error.text[0] != '\0', "a refusal without a message");
        check(std::memcmp(table, kBasicMorphTable, sizeof table) == 0, "a refused file changed the table");
        for (float v : values)
            check(v == 0.5f, "a refused file changed a value");
        return 0;
    }
    for (float v : values)
        check(v >= 0.0f && v <= 1.0f, "a value out of range");
    check(std::memchr(name, 0, sizeof name) != nullptr, "an unterminated name");

    std::vector<uint8_t> written(kChunkFileSize);
    Korvat::ZMemoryStream out(written.data(), kChunkFileSize);
    check(writeChunkFile(byteOrderProbe(), out, values, name, table), "the result cannot be written");
    float again[kChStripValueCount] = {};
    char name2[kMorphNameSize] = {};
    int16_t table2[kMorphTableSize] = {};
    Korvat::ZMemoryStream in(written.data(), kChunkFileSize, kChunkFileSize);
    check(readChunkFile(byteOrderProbe(), in, error, again, name2, table2),
          "the written file cannot be read");
    check(std::memcmp(again, values, sizeof again) == 0 && std::memcmp(table2, table, sizeof table) == 0 &&
              std::strcmp(name2, name) == 0,
          "the written file reads back differently");
    return 0;
}
