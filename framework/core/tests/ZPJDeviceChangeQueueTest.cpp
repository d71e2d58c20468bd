#include "framework/core/vst/ZPJDeviceChangeQueue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using Korvat::Vst::ZDeviceChange;
using Korvat::Vst::ZPJDeviceChangeQueue;

namespace {

TEST(DeviceChangeQueue, KeepsOrderAndCopiesTheText)
{
    ZPJDeviceChangeQueue queue(4);
    std::u16string text = u"-3.0 dB";
    ASSERT_TRUE(queue.push(10, 2, 64, text.c_str()));
    ASSERT_TRUE(queue.push(11, 2, 5, nullptr));
    text[0] = u'X'; // the server frees its text after the call
    ZDeviceChange change;
    ASSERT_TRUE(queue.pop(change));
    EXPECT_EQ(change.deviceId, 10);
    EXPECT_EQ(change.channel, 2);
    EXPECT_EQ(change.value, 64);
    EXPECT_EQ(std::u16string(change.text), u"-3.0 dB");
    ASSERT_TRUE(queue.pop(change));
    EXPECT_EQ(change.deviceId, 11);
    EXPECT_EQ(std::u16string(change.text), u"");
    EXPECT_FALSE(queue.pop(change));
}

TEST(DeviceChangeQueue, CutsLongTexts)
{
    ZPJDeviceChangeQueue queue(2);
    const std::u16string longText(200, u'a');
    queue.push(1, 0, 0, longText.c_str());
    ZDeviceChange change;
    ASSERT_TRUE(queue.pop(change));
    EXPECT_EQ(std::u16string(change.text).size(), ZDeviceChange::kTextMax);
}

TEST(DeviceChangeQueue, FullQueueDropsAndReportsOnce)
{
    ZPJDeviceChangeQueue queue(2);
    EXPECT_TRUE(queue.push(1, 0, 1, nullptr));
    EXPECT_TRUE(queue.push(2, 0, 2, nullptr));
    EXPECT_FALSE(queue.push(3, 0, 3, nullptr));
    EXPECT_TRUE(queue.takeOverflow());
    EXPECT_FALSE(queue.takeOverflow());
    ZDeviceChange change;
    ASSERT_TRUE(queue.pop(change));
    EXPECT_TRUE(queue.push(4, 0, 4, nullptr)); // room again
}

TEST(DeviceChangeQueue, ManyProducersOneConsumerLoseNothing)
{
    constexpr int kProducers = 4;
    constexpr int kEach = 5000;
    ZPJDeviceChangeQueue queue(64);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kEach; ++i) {
                while (!queue.push(static_cast<uint16_t>(p), 0, i, u"t")) {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::vector<int> next(kProducers, 0);
    int received = 0;
    ZDeviceChange change;
    while (received < kProducers * kEach) {
        if (!queue.pop(change)) {
            std::this_thread::yield();
            continue;
        }
        // Each producer's changes arrive in its own order.
        ASSERT_EQ(change.value, next[change.deviceId]++);
        ++received;
    }
    for (std::thread& t : producers) {
        t.join();
    }
    EXPECT_FALSE(queue.pop(change));
}

} // namespace
