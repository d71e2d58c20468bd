#include "standins/device/SysExSplitter.h"

#include <gtest/gtest.h>

namespace lx62::device {
namespace {

using Kind = SysExSplitter::Piece::Kind;
using Bytes = std::vector<uint8_t>;

const Bytes kFirst = {0xF0, 0x7D, 0x30, 0x4C, 0x3E, 0x00, 0x70, 0x02, 0xF7};
const Bytes kSecond = {0xF0, 0x7D, 0x10, 0x4C, 0x3E, 0x03, 0x09, 0x01, 0x00, 0xF7};

TEST(SysExSplitter, CutsTwoMessagesOfOneWrite)
{
    Bytes both = kFirst;
    both.insert(both.end(), kSecond.begin(), kSecond.end());
    SysExSplitter splitter;
    const auto pieces = splitter.append(both);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(Kind::Message, pieces[0].kind);
    EXPECT_EQ(kFirst, pieces[0].bytes);
    EXPECT_EQ(kSecond, pieces[1].bytes);
    EXPECT_EQ(0u, splitter.pendingSize());
}

TEST(SysExSplitter, JoinsAMessageSplitAfterAnyByte)
{
    for (size_t cut = 0; cut <= kSecond.size(); ++cut) {
        SysExSplitter splitter;
        const auto head = splitter.append(std::span(kSecond).first(cut));
        const auto tail = splitter.append(std::span(kSecond).subspan(cut));
        const auto& completed = cut == kSecond.size() ? head : tail;
        ASSERT_EQ(1u, completed.size()) << "cut after " << cut;
        EXPECT_EQ(kSecond, completed[0].bytes);
        EXPECT_TRUE((cut == kSecond.size() ? tail : head).empty());
    }
}

TEST(SysExSplitter, ReportsStrayTruncatedAndOverlongBytes)
{
    SysExSplitter splitter;
    Bytes input = {0x01, 0x02, 0xF0, 0x7D, 0x10};
    input.insert(input.end(), kFirst.begin(), kFirst.end());
    input.push_back(0xF7);
    auto pieces = splitter.append(input);
    ASSERT_EQ(4u, pieces.size());
    EXPECT_EQ(Kind::Stray, pieces[0].kind);
    EXPECT_EQ((Bytes{0x01, 0x02}), pieces[0].bytes);
    EXPECT_EQ(Kind::Truncated, pieces[1].kind);
    EXPECT_EQ((Bytes{0xF0, 0x7D, 0x10}), pieces[1].bytes);
    EXPECT_EQ(Kind::Message, pieces[2].kind);
    EXPECT_EQ(Kind::Stray, pieces[3].kind);

    Bytes huge(SysExSplitter::kMaxMessageSize + 100, 0x11);
    huge.front() = 0xF0;
    pieces = splitter.append(huge);
    EXPECT_TRUE(pieces.empty());
    EXPECT_LE(splitter.pendingSize(), SysExSplitter::kMaxMessageSize)
        << "an endless message is not kept whole";
    pieces = splitter.append(std::vector<uint8_t>{0xF7});
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(Kind::Overlong, pieces[0].kind);
    pieces = splitter.append(kFirst);
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(Kind::Message, pieces[0].kind);
}

} // namespace
} // namespace lx62::device
