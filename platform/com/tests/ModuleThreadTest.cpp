#include "platform/com/ModuleThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using lx62::com::ModuleThread;
using lx62::com::moduleThreadsFinished;

namespace {

bool finishedWithin(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!moduleThreadsFinished()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ModuleThread, AReleasedThreadKeepsTheModuleBusyUntilItHasEnded)
{
    ASSERT_TRUE(moduleThreadsFinished());
    std::atomic<bool> letGo{false};
    std::atomic<bool> ran{false};
    ASSERT_TRUE(lx62::com::runOnModuleThread([&] {
        letGo.wait(false);
        ran = true;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(moduleThreadsFinished()) << "still running";
    letGo = true;
    letGo.notify_all();
    EXPECT_TRUE(finishedWithin(std::chrono::seconds(5)));
    EXPECT_TRUE(ran);
}

TEST(ModuleThread, AThreadMayReleaseItselfAndAnOwnedOneIsJoined)
{
    ModuleThread self;
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    self = ModuleThread([&] {
        started.wait(false);
        EXPECT_TRUE(self.isCurrent());
        self.release(); // as a worker asked to stop from inside itself
        released = true;
        released.notify_all();
    });
    ASSERT_TRUE(self.started());
    EXPECT_FALSE(self.isCurrent());
    started = true;
    started.notify_all();
    released.wait(false);
    EXPECT_TRUE(finishedWithin(std::chrono::seconds(5)));
    EXPECT_FALSE(self.started());

    std::atomic<int> count{0};
    {
        ModuleThread owned([&] { ++count; });
        ASSERT_TRUE(owned.started());
    }
    EXPECT_EQ(1, count.load()) << "destroying an owned thread joins it";
    EXPECT_TRUE(moduleThreadsFinished());
}

} // namespace
