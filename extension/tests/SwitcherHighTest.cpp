// The extension's side of the hand-over against the same named objects held by other threads.
#include "extension/CPJSwitcherHigh.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "portability/CPJEvent.h"
#include "portability/CPJMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point from)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

TEST(SwitcherHigh, AFreeMutexIsTakenAtOnceAndTheRequestWithdrawn)
{
    const std::string prefix = lx62::kernel::testing::uniqueName("free");
    const Clock::time_point start = Clock::now();
    CPJSwitcherHigh switcher(prefix);
    ASSERT_TRUE(switcher.ready());
    EXPECT_TRUE(switcher.takeOver());
    EXPECT_TRUE(switcher.owned());
    EXPECT_LT(msSince(start), 500);
    // Nobody consumed the request: it was reset, so an application starting later keeps the device.
    CPJEvent event;
    ASSERT_TRUE(event.open((prefix + ".lx62.event").c_str()));
    EXPECT_EQ(258u, event.wait(0));
}

TEST(SwitcherHigh, AHolderThatNeverLetsGoCostsTheWaitAndKeepsItsMutex)
{
    const std::string prefix = lx62::kernel::testing::uniqueName("held");
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    std::atomic<bool> stillHeld{false};
    std::thread holder([&] {
        CPJMutex mutex;
        mutex.create((prefix + ".lx62.async").c_str());
        if (mutex.wait(1000) == 0) {
            holding = true;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Still ours after the other side gave up and went away.
            stillHeld = mutex.release();
        }
    });
    while (!holding) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        CPJSwitcherHigh switcher(prefix);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(switcher.takeOver(300));
        EXPECT_GE(msSince(start), 250);
        EXPECT_FALSE(switcher.owned());
    }
    done = true;
    holder.join();
    EXPECT_TRUE(stillHeld);
}

TEST(SwitcherHigh, ThePrefixComesFromTheEnvironmentOnlyWhenPlain)
{
    struct Case
    {
        const char* value;
        const char* prefix;
    };
    for (const Case& c : {Case{"test.prefix-1_a", "test.prefix-1_a"}, Case{"", "com.zelvane"},
                          Case{"../escape", "com.zelvane"}, Case{"a b", "com.zelvane"}}) {
        ::setenv("LX62_HANDOVER_PREFIX", c.value, 1);
        EXPECT_EQ(c.prefix, CPJSwitcherHigh::prefixFromEnvironment()) << c.value;
    }
    ::unsetenv("LX62_HANDOVER_PREFIX");
    EXPECT_EQ("com.zelvane", CPJSwitcherHigh::prefixFromEnvironment());
}

} // namespace
