#include "framework/core/effect/ZParameterChangeQueue.h"

#include <gtest/gtest.h>

namespace {

struct Entry
{
    int32_t offset;
    int32_t index;
    float value;
};

std::vector<Entry> contents(const ZParameterChangeQueue& queue)
{
    std::vector<Entry> entries;
    uint32_t count = 0;
    queue.getCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        Entry e{};
        EXPECT_EQ(queue.getChange(i, &e.offset, &e.index, &e.value), 0);
        entries.push_back(e);
    }
    return entries;
}

TEST(ParameterChangeQueue, KeepsChangesInOrderOfArrival)
{
    ZParameterChangeQueue queue;
    ASSERT_EQ(queue.reserve(64), 0);
    EXPECT_EQ(queue.addChange(10, 2, 0.5f), 0);
    EXPECT_EQ(queue.addChange(0, 1, 0.25f), 0);
    EXPECT_EQ(queue.addChange(5, 2, 0.75f), 0);

    const std::vector<Entry> entries = contents(queue);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].offset, 10);
    EXPECT_EQ(entries[0].index, 2);
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[2].offset, 5);
    EXPECT_EQ(entries[2].value, 0.75f);

    queue.clear();
    uint32_t count = 99;
    EXPECT_EQ(queue.getCount(&count), 0);
    EXPECT_EQ(count, 0u);
}

TEST(ParameterChangeQueue, GetChangePastTheCountFailsAndWritesNothing)
{
    ZParameterChangeQueue queue;
    queue.reserve(4);
    queue.addChange(3, 7, 0.5f);
    int32_t offset = -1;
    int32_t index = -1;
    float value = -1.0f;
    EXPECT_EQ(queue.getChange(1, &offset, &index, &value), 999);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(value, -1.0f);
}

// The audio thread never grows the queue: a full queue folds a change into the latest change of
// the same parameter, so the block still ends on the newest value.
TEST(ParameterChangeQueue, FullQueueKeepsItsRoomAndTheNewestValuePerParameter)
{
    ZParameterChangeQueue queue;
    ASSERT_EQ(queue.reserve(3), 0);
    const uint32_t room = queue.room();
    for (uint32_t i = 0; i < room; ++i) {
        ASSERT_EQ(queue.addChange(static_cast<int32_t>(i), static_cast<int32_t>(i % 2), 0.1f * i), 0);
    }
    EXPECT_EQ(queue.addChange(40, 0, 0.9f), 0);
    EXPECT_EQ(queue.addChange(41, 5, 0.3f), 999) << "no entry of parameter 5 to fold into";
    EXPECT_EQ(queue.room(), room);
    EXPECT_EQ(queue.size(), room);

    const std::vector<Entry> entries = contents(queue);
    int32_t latestOfZero = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].index == 0) {
            latestOfZero = static_cast<int32_t>(i);
        }
    }
    ASSERT_GE(latestOfZero, 0);
    EXPECT_EQ(entries[static_cast<size_t>(latestOfZero)].value, 0.9f);
    EXPECT_EQ(entries[static_cast<size_t>(latestOfZero)].offset, 40);
}

// A flood of one parameter cannot crowd out another parameter's change.
TEST(ParameterChangeQueue, KeptRoomTakesOneChangePerKeptParameter)
{
    ZParameterChangeQueue queue;
    ASSERT_EQ(queue.reserve(6), 0);
    const uint32_t room = queue.room();
    EXPECT_EQ(queue.keepRoomForParameters(static_cast<int32_t>(room)), 999);
    ASSERT_EQ(queue.keepRoomForParameters(2), 0);
    for (uint32_t i = 0; i < room - 2; ++i) {
        ASSERT_EQ(queue.addChange(static_cast<int32_t>(i), 5, 0.1f), 0);
    }
    EXPECT_EQ(queue.addChange(20, 5, 0.2f), 0);
    EXPECT_EQ(queue.size(), room - 2) << "folded into parameter 5's latest change";
    EXPECT_EQ(queue.addChange(21, 0, 0.3f), 0);
    EXPECT_EQ(queue.addChange(22, 0, 0.4f), 0);
    EXPECT_EQ(queue.addChange(23, 7, 0.5f), 999) << "parameter 7 has no kept entry";
    EXPECT_EQ(queue.addChange(24, 1, 0.6f), 0);
    EXPECT_EQ(queue.size(), room);

    const std::vector<Entry> entries = contents(queue);
    EXPECT_EQ(entries[room - 3].value, 0.2f);
    EXPECT_EQ(entries[room - 2].index, 0);
    EXPECT_EQ(entries[room - 2].value, 0.4f);
    EXPECT_EQ(entries[room - 1].index, 1);
}

TEST(ParameterChangeQueue, ReserveRefusesANegativeRoomAndKeepsThePrevious)
{
    ZParameterChangeQueue queue;
    ASSERT_EQ(queue.reserve(64), 0);
    EXPECT_GE(queue.room(), 64u);
    EXPECT_EQ(queue.reserve(-1), 999);
    EXPECT_GE(queue.room(), 64u);
    EXPECT_EQ(queue.addChange(0, 0, 1.0f), 0);
}

} // namespace
