#include "protocol/SysExCodec.h"

#include <gtest/gtest.h>

#include <random>

using namespace lx62::protocol::sysex;

namespace {

std::vector<uint8_t> group16(uint16_t value)
{
    std::vector<uint8_t> out;
    appendGroup16(out, value);
    return out;
}

std::vector<uint8_t> group32(int32_t value)
{
    std::vector<uint8_t> out;
    appendGroup32(out, value);
    return out;
}

} // namespace

TEST(SysExGroups, EncodeMostSignificantGroupFirst)
{
    EXPECT_EQ(group16(0xFFFF), (std::vector<uint8_t>{0x03, 0x7F, 0x7F}));
    EXPECT_EQ(group16(0x1234), (std::vector<uint8_t>{0x00, 0x24, 0x34}));
    EXPECT_EQ(group32(-1), (std::vector<uint8_t>{0x0F, 0x7F, 0x7F, 0x7F, 0x7F}));
    EXPECT_EQ(group32(1), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(group32(INT32_MIN), (std::vector<uint8_t>{0x08, 0x00, 0x00, 0x00, 0x00}));
}

TEST(SysExGroups, RoundTripEveryWidth)
{
    for (int32_t value : {0, 1, -1, 127, 128, -128, 8169, 32768, INT32_MAX, INT32_MIN, 0x12345678})
        EXPECT_EQ(decodeGroup32(group32(value).data()), value) << value;
    for (uint32_t value = 0; value <= 0xFFFF; value += 257)
        EXPECT_EQ(decodeGroup16(group16(static_cast<uint16_t>(value)).data()), value);
    const uint8_t meter[] = {0x7F, 0x7F, 0x7F};
    EXPECT_EQ(decodeGroup21(meter), 0x1FFFFFu);
}

TEST(SysExPacking, SizesFollowGroupsOfSeven)
{
    EXPECT_EQ(packedSize(0), 0u);
    EXPECT_EQ(packedSize(1), 8u);
    EXPECT_EQ(packedSize(7), 8u);
    EXPECT_EQ(packedSize(8), 16u);
    EXPECT_EQ(unpackedSize(16), 14u);
    EXPECT_EQ(unpackedSize(15), 7u); // an incomplete group is ignored
}

TEST(SysExPacking, TopBitsGoToTheLastByteOfEachGroup)
{
    const uint8_t source[8] = {0x80, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x81, 0xFE};
    uint8_t packed[16] = {};
    pack87(source, 8, packed);
    const uint8_t expected[16] = {0x00, 0x01, 0x7F, 0x00, 0x00, 0x00, 0x01, 0b1010001,
                                  0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0b1000000};
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + 16), std::vector<uint8_t>(expected, expected + 16));
}

TEST(SysExPacking, UnpackRestoresRandomDataOfEveryLength)
{
    std::mt19937 random(62);
    for (size_t length = 1; length <= 64; ++length) {
        std::vector<uint8_t> source(length);
        for (auto& byte : source)
            byte = static_cast<uint8_t>(random());
        std::vector<uint8_t> packed(packedSize(length));
        pack87(source.data(), length, packed.data());
        for (uint8_t byte : packed)
            ASSERT_LT(byte, 0x80);
        std::vector<uint8_t> unpacked(unpackedSize(packed.size()));
        unpack87(packed.data(), packed.size(), unpacked.data());
        ASSERT_GE(unpacked.size(), length);
        EXPECT_EQ(std::vector<uint8_t>(unpacked.begin(), unpacked.begin() + static_cast<long>(length)),
                  source);
        for (size_t i = length; i < unpacked.size(); ++i)
            EXPECT_EQ(unpacked[i], 0) << "padding of length " << length;
    }
}

TEST(SysExChecksum, BytesPlusChecksumAreAMultipleOf128)
{
    std::mt19937 random(7);
    for (size_t length = 0; length < 300; length += 13) {
        std::vector<uint8_t> bytes(length);
        for (auto& byte : bytes)
            byte = static_cast<uint8_t>(random() & 0x7F);
        const uint8_t sum = checksum(bytes.data(), bytes.size());
        EXPECT_LT(sum, 0x80);
        uint32_t total = sum;
        for (uint8_t byte : bytes)
            total += byte;
        EXPECT_EQ(total % 128, 0u);
    }
}
