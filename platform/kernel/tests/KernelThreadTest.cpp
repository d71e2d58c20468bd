// Threads, critical sections and sleeping.
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/NamedEvent.h"
#include "platform/kernel/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace lx62::kernel;

namespace {

constexpr uint32_t kBoundMs = 5000;

// A routine that reports its start and its id, then ends with 42 once told to.
struct Gate
{
    NamedEvent started;
    NamedEvent proceed;
    NamedEvent ended;
    std::atomic<uint32_t> id{0};

    Gate()
    {
        started.create({}, true);
        proceed.create({}, true);
        ended.create({}, true);
    }

    static uint32_t routine(void* parameter)
    {
        auto* gate = static_cast<Gate*>(parameter);
        gate->id = currentThreadId();
        gate->started.set();
        gate->proceed.wait(kInfinite);
        gate->ended.set();
        return 42;
    }
};

TEST(Thread, RunsWaitsAndReportsItsExitCode)
{
    Gate gate;
    Thread thread;
    ASSERT_TRUE(thread.start(&Gate::routine, &gate));
    ASSERT_EQ(gate.started.wait(kBoundMs), kWaitObject0);
    EXPECT_EQ(thread.id(), gate.id.load());
    EXPECT_NE(thread.id(), currentThreadId());

    uint32_t code = 0;
    EXPECT_EQ(thread.wait(0), kWaitTimeout);
    ASSERT_TRUE(thread.exitCode(code));
    EXPECT_EQ(code, kStillActive);

    gate.proceed.set();
    ASSERT_EQ(thread.wait(kBoundMs), kWaitObject0);
    ASSERT_TRUE(thread.exitCode(code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(thread.wait(kInfinite), kWaitObject0);
}

TEST(Thread, ClosingLeavesTheThreadRunning)
{
    Gate gate;
    {
        Thread thread;
        ASSERT_TRUE(thread.start(&Gate::routine, &gate));
        ASSERT_EQ(gate.started.wait(kBoundMs), kWaitObject0);
    }
    EXPECT_EQ(gate.ended.wait(0), kWaitTimeout);
    gate.proceed.set();
    EXPECT_EQ(gate.ended.wait(kBoundMs), kWaitObject0);
}

TEST(Thread, StartingAgainLetsTheFirstThreadGoOn)
{
    Gate first;
    Gate second;
    Thread thread;
    ASSERT_TRUE(thread.start(&Gate::routine, &first));
    ASSERT_EQ(first.started.wait(kBoundMs), kWaitObject0);
    ASSERT_TRUE(thread.start(&Gate::routine, &second));
    ASSERT_EQ(second.started.wait(kBoundMs), kWaitObject0);
    EXPECT_EQ(thread.id(), second.id.load());
    first.proceed.set();
    EXPECT_EQ(first.ended.wait(kBoundMs), kWaitObject0);
    EXPECT_EQ(thread.wait(0), kWaitTimeout);
    second.proceed.set();
    EXPECT_EQ(thread.wait(kBoundMs), kWaitObject0);
}

TEST(Thread, ClosedHandleAnswersFailure)
{
    Thread thread;
    uint32_t code = 7;
    EXPECT_EQ(thread.wait(0), kWaitFailed);
    EXPECT_FALSE(thread.exitCode(code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(thread.id(), 0u);
    EXPECT_FALSE(thread.setPriority(1));
    EXPECT_FALSE(thread.start(nullptr, nullptr));
}

TEST(Thread, PriorityIsKeptWithTheThread)
{
    Gate gate;
    Thread thread;
    ASSERT_TRUE(thread.start(&Gate::routine, &gate));
    EXPECT_EQ(thread.priority(), 0);
    for (const int priority : {-15, -2, -1, 1, 2, 15, 0}) {
        EXPECT_TRUE(thread.setPriority(priority));
        EXPECT_EQ(thread.priority(), priority);
    }
    EXPECT_FALSE(thread.setPriority(3));
    EXPECT_EQ(thread.priority(), 0);
    gate.proceed.set();
    EXPECT_EQ(thread.wait(kBoundMs), kWaitObject0);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CriticalSection section;
    section.enter();
    section.enter();
    auto tryFromThread = [&section] {
        struct Probe
        {
            CriticalSection* section;
            bool entered = false;
        } probe{&section};
        Thread thread;
        thread.start(
            [](void* p) -> uint32_t {
                auto* probe = static_cast<Probe*>(p);
                probe->entered = probe->section->tryEnter();
                if (probe->entered)
                    probe->section->leave();
                return 0;
            },
            &probe);
        thread.wait(kBoundMs);
        return probe.entered;
    };
    EXPECT_FALSE(tryFromThread());
    section.leave();
    EXPECT_FALSE(tryFromThread());
    section.leave();
    EXPECT_TRUE(tryFromThread());
}

TEST(Sleep, SleepsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    sleepMs(60);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

} // namespace
