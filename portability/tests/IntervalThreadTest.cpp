// IntervalThread, ThreadWrapper and ThreadRegistry.
#include "portability/IntervalThread.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "portability/CPJEvent.h"
#include "portability/ThreadRegistry.h"
#include "portability/ThreadWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lx62::kernel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kBoundMs = 5000;

// Counts its passes (also into `passCount`, which outlives it); a pass can be held open by the test.
class CountingThread : public IntervalThread
{
public:
    explicit CountingThread(uint32_t intervalMs, bool holdPasses = false,
                            std::atomic<int>* passCount = nullptr, bool intervalWork = true)
        : IntervalThread("Test", intervalMs), holdPasses_(holdPasses), passCount_(passCount),
          intervalWork_(intervalWork)
    {
        passStarted_.create(nullptr, false);
        passEnded_.create(nullptr, false);
        letPassEnd_.create(nullptr, false);
        start();
    }
    ~CountingThread() override { stop(); }

    void endPass() { letPassEnd_.set(); }
    // Work for a pass on the interval, added without waking the thread.
    void addIntervalWork()
    {
        intervalWork_ = true;
        intervalWorkAdded();
    }
    bool waitForPassStart() { return passStarted_.wait(kBoundMs) == kWaitObject0; }
    bool waitForPassEnd(uint32_t timeoutMs = kBoundMs) { return passEnded_.wait(timeoutMs) == kWaitObject0; }

    std::vector<Clock::time_point> passes()
    {
        std::lock_guard<lx62::kernel::CriticalSection> guard(lock());
        return passes_;
    }

protected:
    bool hasIntervalWork() override { return intervalWork_; }
    void run() override
    {
        {
            std::lock_guard<lx62::kernel::CriticalSection> guard(lock());
            passes_.push_back(Clock::now());
        }
        if (passCount_)
            ++*passCount_;
        passStarted_.set();
        if (holdPasses_)
            letPassEnd_.wait(kInfinite);
        passEnded_.set();
    }

private:
    bool holdPasses_;
    std::atomic<int>* passCount_;
    std::atomic<bool> intervalWork_;
    CPJEvent passStarted_;
    CPJEvent passEnded_;
    CPJEvent letPassEnd_;
    std::vector<Clock::time_point> passes_;
};

TEST(IntervalThread, RunsAtItsInterval)
{
    constexpr uint32_t kIntervalMs = 40;
    CountingThread thread(kIntervalMs);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(thread.waitForPassEnd());
    const auto passes = thread.passes();
    ASSERT_GE(passes.size(), 6u);
    for (size_t i = 1; i < passes.size(); ++i)
        EXPECT_GE(passes[i] - passes[i - 1], std::chrono::milliseconds(kIntervalMs));
    EXPECT_LT(passes[5] - passes[0], std::chrono::milliseconds(5 * kIntervalMs + 2000));
}

TEST(IntervalThread, WithoutTimeLimitRunsOnceThenOnlyWhenWoken)
{
    CountingThread thread(kInfinite);
    ASSERT_TRUE(thread.waitForPassEnd());
    EXPECT_EQ(thread.passes().size(), 1u);
    thread.wake();
    ASSERT_TRUE(thread.waitForPassEnd());
    EXPECT_EQ(thread.passes().size(), 2u);
}

TEST(IntervalThread, WithoutIntervalWorkSleepsUntilWokenAndStillEndsPromptly)
{
    constexpr uint32_t kIntervalMs = 10;
    std::atomic<int> passes{0};
    auto thread = std::make_unique<CountingThread>(kIntervalMs, false, &passes, false);
    ASSERT_TRUE(thread->waitForPassEnd());
    EXPECT_FALSE(thread->waitForPassEnd(30 * kIntervalMs)) << "a pass on the interval with nothing to do";
    EXPECT_EQ(passes, 1);

    thread->wake();
    EXPECT_TRUE(thread->waitForPassEnd()) << "woken after a long sleep";
    const auto stopping = Clock::now();
    thread.reset();
    EXPECT_LT(Clock::now() - stopping, std::chrono::milliseconds(kBoundMs));
}

TEST(IntervalThread, WorkAddedWithoutWakeTakesTheIntervalUpAgain)
{
    constexpr uint32_t kIntervalMs = 20;
    CountingThread thread(kIntervalMs, false, nullptr, false);
    ASSERT_TRUE(thread.waitForPassEnd());
    // Asleep until woken by now, most likely; either way the work must get its pass.
    EXPECT_FALSE(thread.waitForPassEnd(5 * kIntervalMs));
    const auto added = Clock::now();
    thread.addIntervalWork();
    ASSERT_TRUE(thread.waitForPassEnd()) << "work added without a wake waits for ever";
    EXPECT_GE(thread.passes().back(), added);
    // With the work still there, the interval goes on.
    EXPECT_TRUE(thread.waitForPassEnd());
}

TEST(IntervalThread, WakeUpsDuringAPassGiveOneMorePass)
{
    std::atomic<int> passes{0};
    auto thread = std::make_unique<CountingThread>(kInfinite, true, &passes);
    ASSERT_TRUE(thread->waitForPassStart());
    thread->wake();
    thread->wake();
    thread->wake();
    thread->endPass();
    ASSERT_TRUE(thread->waitForPassStart());
    thread->endPass();
    // Stopping wakes the thread once more, but it must not run another pass.
    thread.reset();
    EXPECT_EQ(passes, 2);
}

TEST(IntervalThread, DestroyingWaitsForTheBusyPassAndRunsNoOther)
{
    auto thread = std::make_unique<CountingThread>(10, true);
    ASSERT_TRUE(thread->waitForPassStart());
    std::atomic<bool> destroyed{false};
    CPJEvent done;
    ASSERT_TRUE(done.create(nullptr, true));
    struct Destroyer
    {
        std::unique_ptr<CountingThread>* thread;
        std::atomic<bool>* destroyed;
        CPJEvent* done;
    } destroyer{&thread, &destroyed, &done};
    lx62::kernel::Thread killer;
    // Destroy from another thread while the pass is held open.
    CountingThread* raw = thread.get();
    ASSERT_TRUE(killer.start(
        [](void* p) -> uint32_t {
            auto* d = static_cast<Destroyer*>(p);
            d->thread->reset();
            *d->destroyed = true;
            d->done->set();
            return 0;
        },
        &destroyer));
    EXPECT_FALSE(done.isSignaled(200)) << "the destructor waits for the pass in progress";
    const size_t passesBefore = raw->passes().size();
    raw->endPass();
    EXPECT_TRUE(done.isSignaled(kBoundMs));
    EXPECT_EQ(passesBefore, 1u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(killer.wait(kBoundMs), kWaitObject0);
}

// Files of named kernel objects in the user's private folder (the test's own runtime folder).
std::vector<std::string> namedObjectFiles()
{
    std::vector<std::string> found;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(runtime != nullptr ? runtime : "/nonexistent") / "lx62", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("kernel-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

TEST(IntervalThread, WakeEventLeavesNoNameBehindAndStillWakes)
{
    // A killed process cannot remove what it named: the wake event must have no name at all.
    CountingThread thread(kInfinite);
    ASSERT_TRUE(thread.waitForPassEnd());
    EXPECT_EQ(thread.roleWord(), "Test");
    EXPECT_TRUE(namedObjectFiles().empty()) << "named kernel object left: " << namedObjectFiles().front();

    thread.wake();
    EXPECT_TRUE(thread.waitForPassEnd());
}

TEST(ThreadWrapper, IsRegisteredWhileItLives)
{
    CPJEvent go;
    ASSERT_TRUE(go.create(nullptr, true));
    CPJEvent ended;
    ASSERT_TRUE(ended.create(nullptr, true));
    struct Events
    {
        CPJEvent* go;
        CPJEvent* ended;
    } events{&go, &ended};
    const size_t before = ThreadRegistry::instance().size();
    {
        ThreadWrapper wrapper(
            [](void* p) -> uint32_t {
                auto* e = static_cast<Events*>(p);
                e->go->wait(kInfinite);
                e->ended->set();
                return 0;
            },
            &events);
        EXPECT_TRUE(wrapper.isRunning());
        EXPECT_EQ(wrapper.priorityLevel(), 3);
        EXPECT_NE(wrapper.threadId(), 0u);
        EXPECT_TRUE(ThreadRegistry::instance().contains(&wrapper));
        EXPECT_EQ(ThreadRegistry::instance().size(), before + 1);
        // Destroyed while its thread runs: unregistered, the thread goes on.
    }
    EXPECT_EQ(ThreadRegistry::instance().size(), before);
    EXPECT_FALSE(ended.isSignaled(0));
    go.set();
    EXPECT_TRUE(ended.isSignaled(kBoundMs));
}

TEST(ThreadWrapper, JoinWaitsForTheThreadAndClearsTheRunningFlag)
{
    ThreadWrapper wrapper([](void*) -> uint32_t { return 0; }, nullptr);
    wrapper.join();
    EXPECT_FALSE(wrapper.isRunning());
    EXPECT_TRUE(ThreadRegistry::instance().contains(&wrapper));
}

TEST(ThreadRegistry, RemovingAnUnlistedWrapperChangesNothing)
{
    const size_t before = ThreadRegistry::instance().size();
    ThreadRegistry::instance().remove(nullptr);
    EXPECT_EQ(ThreadRegistry::instance().size(), before);
}

} // namespace
