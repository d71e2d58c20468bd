#include "sdk/kvp/ZVuBuffer.h"

#include <gtest/gtest.h>

using namespace Korvat;

TEST(ZVuBuffer, ValuesBecomeCurrentWhenTheirTimeHasCome)
{
    struct Case
    {
        int32 sampleOffset;
        int32 blocksUntilCurrent;
    };
    const Case cases[] = {{100, 1}, {255, 1}, {256, 1}, {257, 2}, {300, 2}, {600, 3}};
    for (const Case& c : cases) {
        ZVuBuffer meters(1, 0.0f);
        meters.setTimeOffset(0);
        meters.write(0, 0.5f, c.sampleOffset);
        int32 blocks = 0;
        while (meters.getCurrent(0) != 0.5f && blocks < 10) {
            meters.endBlock(256);
            ++blocks;
        }
        EXPECT_EQ(blocks, c.blocksUntilCurrent) << "offset " << c.sampleOffset;
    }
}

TEST(ZVuBuffer, TimeOffsetDelaysEveryWriteOfTheBlock)
{
    ZVuBuffer meters(2, 0.0f);
    meters.setTimeOffset(512);
    meters.write(0, 1.0f, 0);
    meters.write(1, 2.0f, 0);
    EXPECT_EQ(meters.endBlock(256), 2);
    EXPECT_EQ(meters.getCurrent(0), 0.0f);
    meters.endBlock(256);
    EXPECT_EQ(meters.getCurrent(0), 1.0f);
    EXPECT_EQ(meters.getCurrent(1), 2.0f);
}

TEST(ZVuBuffer, PendingValuesBecomeCurrentInOrder)
{
    ZVuBuffer::Ring ring(0.25f);
    ring.write(0.5f, 10);
    ring.write(0.75f, 20);
    ring.write(0.9f, 300);
    EXPECT_EQ(ring.valueAt(5), 0.25f); // before the first pending value
    EXPECT_EQ(ring.valueAt(10), 0.5f);
    EXPECT_EQ(ring.valueAt(299), 0.75f);
    EXPECT_EQ(ring.getCurrent(), 0.25f); // valueAt changes nothing
    ring.shiftTimes(256);
    EXPECT_EQ(ring.advance(), 2);
    EXPECT_EQ(ring.getCurrent(), 0.75f);
    ring.shiftTimes(256);
    ring.advance();
    EXPECT_EQ(ring.getCurrent(), 0.9f);
    ring.advance(); // empty: keeps its last value
    EXPECT_EQ(ring.getCurrent(), 0.9f);
}

TEST(ZVuBuffer, ChannelsOutsideTheBufferAreIgnored)
{
    ZVuBuffer meters(3, 0.5f);
    EXPECT_EQ(meters.channelCount(), 3);
    meters.write(3, 1.0f, 0);
    meters.write(-1, 1.0f, 0);
    meters.reset(7, 1.0f);
    EXPECT_EQ(meters.getCurrent(3), 0.0f);
    EXPECT_EQ(meters.getCurrent(-1), 0.0f);
    EXPECT_EQ(meters.getCurrent(2), 0.5f);
    EXPECT_EQ(meters.resetAll(0.125f), 3);
    EXPECT_EQ(meters.getCurrent(0), 0.125f);

    ZVuBuffer none(0);
    EXPECT_EQ(none.channelCount(), 0);
    EXPECT_EQ(none.endBlock(64), 0);
    ZVuBuffer negative(-4);
    EXPECT_EQ(negative.channelCount(), 0);
}

TEST(ZVuBuffer, ResetAndAdvanceAll)
{
    ZVuBuffer meters(1, 0.0f);
    meters.write(0, 0.5f, 0);
    EXPECT_EQ(meters.advanceAll(), 1);
    EXPECT_EQ(meters.getCurrent(0), 0.5f);
    meters.write(0, 0.7f, 5);
    meters.reset(0, 0.1f); // pending values are dropped
    meters.endBlock(256);
    EXPECT_EQ(meters.getCurrent(0), 0.1f);
}

TEST(ZVuBuffer, A256thUnreadValueEmptiesTheRing)
{
    ZVuBuffer::Ring ring(0.0f);
    for (int i = 1; i <= 255; ++i) {
        ring.write(static_cast<float>(i), 0);
    }
    ring.write(256.0f, 0); // the write index reaches the read index: everything is lost
    ring.advance();
    EXPECT_EQ(ring.getCurrent(), 0.0f);
}
