#include "sdk/base/FUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Korvat;

namespace {

std::string text(const FUID& id)
{
    char8 buffer[FUID::kTextSize];
    id.toString(buffer);
    return buffer;
}

} // namespace

TEST(FUID, EmptyIsAllZeroAndInvalid)
{
    FUID id;
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(text(id), "00000000000000000000000000000000");
    EXPECT_FALSE(FUID(static_cast<const char8*>(nullptr)).isValid());
}

TEST(FUID, TextFormsOfKnownIdentifiers)
{
    struct Case
    {
        FUID id;
        const char* expected;
    };
    const Case cases[] = {
        {FUID(0x12345678, 0, 0, 0), "12345678000000000000000000000000"},
        {FUID(0x00000000, 0x00000000, 0xC0000000, 0x00000046), "0000000000000000C000000000000046"},
        {FUID(0x52C8AB1A, 0xB6FD4D2B, 0xA589C63F, 0x10874538), "52C8AB1AB6FD4D2BA589C63F10874538"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.id), c.expected);
    }
}

TEST(FUID, BytesFollowTheTextOrder)
{
    // The Linux convention: byte i holds hexadecimal digits 2i and 2i + 1 of the text form.
    FUID id(0x52C8AB1A, 0xB6FD4D2B, 0xA589C63F, 0x10874538);
    const unsigned char expected[16] = {0x52, 0xC8, 0xAB, 0x1A, 0xB6, 0xFD, 0x4D, 0x2B,
                                        0xA5, 0x89, 0xC6, 0x3F, 0x10, 0x87, 0x45, 0x38};
    TUID bytes;
    id.copyTo(bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, 16), 0);
    EXPECT_EQ(FUID(bytes), id);
}

TEST(FUID, ViewsTakeApartAndRebuild)
{
    FUID id;
    ASSERT_TRUE(id.fromString("F52B7AAEDE72416D8AF18ACE9DD7BD5E"));
    EXPECT_EQ(id.view1(), 0xF52B7AAEu);
    EXPECT_EQ(id.view2(), 0xDE72416Du);
    EXPECT_EQ(id.view3(), 0x8AF18ACEu);
    EXPECT_EQ(id.view4(), 0x9DD7BD5Eu);
    EXPECT_EQ(FUID(id.view1(), id.view2(), id.view3(), id.view4()), id);
}

TEST(FUID, FromStringRoundTripsAndAcceptsLowerCase)
{
    FUID original;
    ASSERT_TRUE(original.generate());
    FUID parsed;
    ASSERT_TRUE(parsed.fromString(text(original).c_str()));
    EXPECT_EQ(parsed, original);

    FUID lower;
    ASSERT_TRUE(lower.fromString("0000000000000000c000000000000046"));
    EXPECT_EQ(text(lower), "0000000000000000C000000000000046");
}

TEST(FUID, FromStringRefusesOtherTextsAndKeepsTheIdentifier)
{
    const char* refused[] = {
        nullptr,
        "",
        "0000000000000000C00000000000004",   // 31 characters
        "0000000000000000C0000000000000466", // 33 characters
        "0000000000000000C00000000000004G",  // not hexadecimal
        "{00000000-0000-0000-C000-000000000046}",
    };
    const FUID kept(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
    for (const char* candidate : refused) {
        FUID id = kept;
        EXPECT_FALSE(id.fromString(candidate)) << (candidate ? candidate : "null");
        EXPECT_EQ(id, kept);
    }
}

TEST(FUID, GenerateGivesDistinctVersion4Identifiers)
{
    FUID a;
    FUID b;
    ASSERT_TRUE(a.generate());
    ASSERT_TRUE(b.generate());
    EXPECT_TRUE(a.isValid());
    EXPECT_FALSE(a == b);
    EXPECT_EQ((a.view2() >> 12) & 0xF, 4u);
    EXPECT_EQ(a.view3() >> 30, 2u);
}

TEST(FUID, ToStringIgnoresNullOutput)
{
    FUID(1, 2, 3, 4).toString(nullptr); // must not crash
}
