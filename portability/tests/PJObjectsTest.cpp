// CPJEvent, CPJMutex and CPJThread over their POSIX implementations, within one process.
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "portability/CPJEvent.h"
#include "portability/CPJFactory.h"
#include "portability/CPJMutex.h"
#include "portability/CPJThread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace lx62::kernel;
using lx62::kernel::testing::uniqueName;

namespace {

constexpr uint32_t kBoundMs = 5000;

TEST(CPJObjects, WithoutImplementationEveryOperationAnswersNothing)
{
    CPJEvent event(nullptr);
    EXPECT_FALSE(event.create("x", false));
    EXPECT_FALSE(event.open("x"));
    event.close();
    EXPECT_FALSE(event.set());
    EXPECT_FALSE(event.reset());
    EXPECT_FALSE(event.post());
    EXPECT_FALSE(event.isSignaled(0));
    EXPECT_EQ(event.wait(0), kWaitFailed) << "not 0, which would mean signalled";

    CPJMutex mutex(nullptr);
    EXPECT_FALSE(mutex.create("x"));
    EXPECT_FALSE(mutex.open("x"));
    mutex.close();
    EXPECT_FALSE(mutex.release());
    EXPECT_FALSE(mutex.tryLock(0));
    EXPECT_EQ(mutex.implementation(), nullptr);
    EXPECT_EQ(mutex.wait(0), kWaitFailed) << "not 0, which would mean acquired";

    CPJThread thread(nullptr);
    uint32_t code = 5;
    EXPECT_FALSE(thread.create([](void*) -> uint32_t { return 0; }, nullptr));
    thread.close();
    EXPECT_FALSE(thread.setPriority(1));
    EXPECT_EQ(thread.getPriority(), 0);
    EXPECT_FALSE(thread.terminate());
    EXPECT_FALSE(thread.getExitCode(code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(thread.threadId(), 0u);
    EXPECT_FALSE(thread.isFinished(0));
    EXPECT_EQ(thread.wait(0), kWaitFailed);
}

TEST(CPJObjects, FactoryMakesEachImplementation)
{
    CPJFactory factory;
    EXPECT_NE(factory.createEventImp(), nullptr);
    EXPECT_NE(factory.createMutexImp(), nullptr);
    EXPECT_NE(factory.createThreadImp(), nullptr);
}

TEST(CPJEvent, TwoEventsUnderOneNameSignalEachOther)
{
    const std::string name = uniqueName("pj");
    CPJEvent first;
    CPJEvent second;
    ASSERT_TRUE(first.create(name.c_str(), false));
    ASSERT_TRUE(second.create(name.c_str(), false));
    EXPECT_FALSE(first.isSignaled(0));
    EXPECT_TRUE(second.post());
    EXPECT_TRUE(second.set()); // coalesces with the post
    EXPECT_TRUE(first.isSignaled(0));
    EXPECT_FALSE(first.isSignaled(0));
    EXPECT_TRUE(first.set());
    EXPECT_TRUE(second.reset());
    EXPECT_EQ(first.wait(20), kWaitTimeout);
}

TEST(CPJEvent, ManualResetStaysSignalled)
{
    CPJEvent event;
    ASSERT_TRUE(event.create(uniqueName("pjmanual").c_str(), true));
    EXPECT_TRUE(event.set());
    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_TRUE(event.isSignaled(0));
    EXPECT_TRUE(event.reset());
    EXPECT_FALSE(event.isSignaled(0));
}

TEST(CPJEvent, CreateOnAHeldHandleClosesTheOldOneFirst)
{
    const std::string first = uniqueName("pjfirst");
    const std::string second = uniqueName("pjsecond");
    CPJEvent event;
    ASSERT_TRUE(event.create(first.c_str(), false));
    ASSERT_TRUE(event.create(second.c_str(), false));
    CPJEvent probe;
    EXPECT_FALSE(probe.open(first.c_str())) << "nobody holds the first event any more";
    ASSERT_TRUE(probe.open(second.c_str()));
    EXPECT_TRUE(probe.set());
    EXPECT_TRUE(event.isSignaled(0));
    event.close();
    EXPECT_EQ(event.wait(0), kWaitFailed);
}

struct MutexProbe
{
    CPJMutex* mutex;
    uint32_t waitResult = 0;
    bool released = false;
};

// Another thread tries the mutex (and releases what it got), answering the wait result.
MutexProbe probeFromThread(CPJMutex& mutex)
{
    MutexProbe probe{&mutex};
    CPJThread thread;
    thread.create(
        [](void* p) -> uint32_t {
            auto* probe = static_cast<MutexProbe*>(p);
            probe->released = probe->mutex->release();
            probe->waitResult = probe->mutex->wait(0);
            if (probe->waitResult == kWaitObject0)
                probe->mutex->release();
            return 0;
        },
        &probe);
    thread.wait(kBoundMs);
    return probe;
}

TEST(CPJMutex, SharedByNameOwnedByTheThreadAndRecursive)
{
    const std::string name = uniqueName("pjmutex");
    CPJMutex mutex;
    CPJMutex same;
    ASSERT_TRUE(mutex.create(name.c_str()));
    ASSERT_TRUE(same.create(name.c_str())) << "an existing name is shared, not refused";
    EXPECT_NE(mutex.implementation(), nullptr);

    EXPECT_TRUE(mutex.tryLock(0));
    EXPECT_EQ(same.wait(0), kWaitObject0) << "the owner enters again";
    MutexProbe probe = probeFromThread(mutex);
    EXPECT_FALSE(probe.released) << "only the owner releases";
    EXPECT_EQ(probe.waitResult, kWaitTimeout);

    EXPECT_TRUE(same.release());
    EXPECT_EQ(probeFromThread(mutex).waitResult, kWaitTimeout);
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(probeFromThread(mutex).waitResult, kWaitObject0);

    mutex.close();
    EXPECT_EQ(mutex.implementation(), nullptr);
    EXPECT_EQ(mutex.wait(0), kWaitFailed);
}

TEST(CPJMutex, TryLockOnAnAbandonedMutexAcquiresIt)
{
    CPJMutex mutex;
    ASSERT_TRUE(mutex.create(uniqueName("pjabandon").c_str()));
    CPJThread owner;
    ASSERT_TRUE(owner.create([](void* p) -> uint32_t { return static_cast<CPJMutex*>(p)->wait(0); }, &mutex));
    ASSERT_TRUE(owner.isFinished(kBoundMs));
    EXPECT_TRUE(mutex.tryLock(kBoundMs));
    EXPECT_TRUE(mutex.release());
    EXPECT_FALSE(mutex.release());
}

struct Gate
{
    CPJEvent go;
    CPJEvent ended;
    std::atomic<uint32_t> id{0};
    Gate()
    {
        go.create(nullptr, true);
        ended.create(nullptr, true);
    }
    static uint32_t routine(void* p)
    {
        auto* gate = static_cast<Gate*>(p);
        gate->id = lx62::kernel::currentThreadId();
        gate->go.wait(kInfinite);
        gate->ended.set();
        return 7;
    }
};

TEST(CPJThread, ReportsItsEndAndExitCode)
{
    Gate gate;
    CPJThread thread;
    ASSERT_TRUE(thread.create(&Gate::routine, &gate));
    EXPECT_NE(thread.threadId(), 0u);
    EXPECT_FALSE(thread.isFinished(0));
    uint32_t code = 0;
    ASSERT_TRUE(thread.getExitCode(code));
    EXPECT_EQ(code, lx62::kernel::kStillActive);
    EXPECT_FALSE(thread.terminate()) << "no forced end on this platform";
    EXPECT_TRUE(thread.setPriority(-1));
    EXPECT_EQ(thread.getPriority(), -1);

    gate.go.set();
    EXPECT_TRUE(thread.isFinished(kBoundMs));
    EXPECT_EQ(thread.threadId(), gate.id.load());
    ASSERT_TRUE(thread.getExitCode(code));
    EXPECT_EQ(code, 7u);
}

TEST(CPJThread, RecreatingOrDestroyingLeavesThreadsRunning)
{
    Gate first;
    Gate second;
    uint32_t secondId = 0;
    {
        CPJThread thread;
        ASSERT_TRUE(thread.create(&Gate::routine, &first));
        ASSERT_TRUE(thread.create(&Gate::routine, &second));
        secondId = thread.threadId();
        EXPECT_FALSE(thread.isFinished(0));
    }
    EXPECT_FALSE(first.ended.isSignaled(0));
    EXPECT_FALSE(second.ended.isSignaled(0));
    first.go.set();
    second.go.set();
    EXPECT_TRUE(first.ended.isSignaled(kBoundMs));
    EXPECT_TRUE(second.ended.isSignaled(kBoundMs));
    EXPECT_EQ(secondId, second.id.load());
}

} // namespace
