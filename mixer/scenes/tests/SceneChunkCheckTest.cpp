#include "mixer/scenes/SceneChunkCheck.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace lx62::scenes;

namespace {

QByteArray header(const char* name, uint32_t size, uint32_t version = 10100, bool swapped = false)
{
    QByteArray bytes(32, '\0');
    bytes.replace(0, static_cast<qsizetype>(std::strlen(name)), name);
    bytes[16] = swapped ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = swapped ? 24 - 8 * i : 8 * i;
        bytes[24 + i] = static_cast<char>(version >> shift);
        bytes[28 + i] = static_cast<char>(size >> shift);
    }
    return bytes;
}

QByteArray words(std::vector<uint16_t> values)
{
    QByteArray bytes;
    for (uint16_t value : values) {
        bytes.append(static_cast<char>(value >> 8));
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// A chunk with the given format entries and `dataSize` data bytes.
QByteArray chunk(const QByteArray& format, int dataSize, uint32_t version = 10100, bool swapped = false)
{
    return header("F_CurrentScene", static_cast<uint32_t>(format.size()), version, swapped) + format +
           header("D_CurrentScene", static_cast<uint32_t>(dataSize), version, swapped) +
           QByteArray(dataSize, '\x05');
}

} // namespace

// Only a chunk the device memory would read to its end passes; a damaged block never reaches it.
TEST(SceneChunkCheck, AcceptsWhatTheDeviceMemoryReadsAndNothingElse)
{
    // Level of 6 elements (2 bytes each), then a 4-entry array of 1-byte values on 1 element.
    const QByteArray format = words({0x8001, 6, 12, 0x0002, 0x8001, 1, 20, 0x4001, 4});
    const QByteArray good = chunk(format, 16);
    struct Case
    {
        const char* what;
        QByteArray block;
        bool accepted;
    };
    const Case cases[] = {
        {"well-formed", good, true},
        {"byte-swapped headers", chunk(format, 16, 10100, true), true},
        {"data longer than needed", chunk(format, 40), true},
        {"older ids-only chunk", chunk(words({0x8001, 6, 12, 13}), 12, 10000), true},
        {"truncated", good.left(good.size() - 1), false},
        {"data one byte short", chunk(format, 15), false},
        {"no data section", header("F_CurrentScene", 18) + format, false},
        {"other chunk name",
         header("F_MorphingTable", 18) + format + header("D_MorphingTable", 16) + QByteArray(16, 0), false},
        {"END_CHUNK first", header("END_CHUNK", 0) + good, false},
        {"width 3", chunk(words({12, 0x0003}), 8), false},
        {"marker other than 0x8001", chunk(words({0x8002, 6, 12, 0x0002}), 12), false},
        {"marker without its count", chunk(words({12, 0x0001, 0x8001}), 8), false},
        {"entry without its format word", chunk(words({12}), 8), false},
        {"array without its count", chunk(words({20, 0x4001}), 8), false},
        {"old chunk with an id above 176", chunk(words({177}), 8, 10000), false},
        {"odd format size", chunk(format + QByteArray(1, 0), 16), false},
        {"huge section size", header("F_CurrentScene", 0xFFFFFFF0u) + format, false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSceneChunk(c.block), c.accepted) << c.what;
}
