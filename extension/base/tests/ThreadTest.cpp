// FThread, the thread snapshot and thread-local slots, with real threads and bounded waits.
#include "extension/base/FThread.h"
#include "extension/base/FThreadLocalSlot.h"
#include "extension/base/FThreadSnapshot.h"
#include "extension/base/FWaitEvent.h"
#include "platform/kernel/Wait.h"
#include "sdk/base/FUnknown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <unistd.h>
#include <vector>

using namespace Korvat;

namespace {

constexpr uint32 kBound = 5000; // ms; every wait for another thread ends by then

class TaskThread : public FThread
{
public:
    explicit TaskThread(std::function<uint32(TaskThread&)> task, const char8* name = "task")
        : FThread(name), task(std::move(task))
    {
    }
    uint32 run() override { return task(*this); }
    using FThread::terminateRequested;

private:
    std::function<uint32(TaskThread&)> task;
};

// Counts its references; checks that a slot keeps exactly one.
class Counted : public FUnknown
{
public:
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return static_cast<uint32>(++references); }
    uint32 release() override { return static_cast<uint32>(--references); }

    std::atomic<int> references{1};
};

} // namespace

TEST(FThread, RunsOnItsOwnThreadWithItsResult)
{
    std::atomic<bool> sawItself{false};
    TaskThread thread([&](TaskThread& self) {
        // At once: start() has stored the id before the thread is let go.
        sawItself = self.isCurrentThread();
        return 7u;
    });
    EXPECT_FALSE(thread.isStarted());
    EXPECT_EQ(thread.getHandle(), nullptr);
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isStarted());
    ASSERT_TRUE(thread.waitDead(kBound));
    EXPECT_TRUE(sawItself);
    EXPECT_FALSE(thread.isCurrentThread());
    uint32 code = 0;
    ASSERT_TRUE(thread.getHandle()->exitCode(code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(thread.start()); // one thread per object
    EXPECT_STREQ(thread.getName().text8(), "task");
}

TEST(FThread, WaitDeadIsBounded)
{
    TaskThread idle([](TaskThread&) { return 0u; });
    EXPECT_TRUE(idle.waitDead(0)); // never started: true at once

    FWaitEvent go;
    TaskThread blocked([&](TaskThread&) {
        go.waitTimeout(kBound);
        return 0u;
    });
    ASSERT_TRUE(blocked.start());
    EXPECT_FALSE(blocked.waitDead(30));
    go.signal();
    EXPECT_TRUE(blocked.waitDead(kBound));
}

TEST(FThread, PriorityLevels)
{
    FWaitEvent go;
    TaskThread thread([&](TaskThread&) {
        go.waitTimeout(kBound);
        return 0u;
    });
    EXPECT_TRUE(thread.setPriority(9)); // before start: only stored
    EXPECT_EQ(thread.getPriority(), 9);
    EXPECT_TRUE(thread.setPriority(4));
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.getHandle()->priority(), 2); // level 4 under the normal class

    EXPECT_FALSE(thread.setPriority(9));
    EXPECT_EQ(thread.getHandle()->priority(), 2); // unchanged
    EXPECT_TRUE(thread.setPriority(0));
    EXPECT_EQ(thread.getHandle()->priority(), -15);

    EXPECT_TRUE(FThread::setProcessAboveNormal(true));
    EXPECT_TRUE(thread.setPriority(2));
    EXPECT_EQ(thread.getHandle()->priority(), -1); // the other table
    EXPECT_TRUE(FThread::setProcessHighPriority(false));
    EXPECT_EQ(FThread::getProcessPriorityClass(), FThread::kNormalPriorityClass);
    EXPECT_FALSE(FThread::setProcessPriorityBoost(true));

    go.signal();
    EXPECT_TRUE(thread.waitDead(kBound));
}

TEST(FThread, PriorityTable)
{
    const int32 normal[] = {-15, -1, 0, 1, 2, 15};
    const int32 other[] = {-15, -2, -1, 0, 1, 15};
    for (int32 level = 0; level <= 5; ++level) {
        EXPECT_EQ(FThread::windowsPriority(level, FThread::kNormalPriorityClass), normal[level]);
        EXPECT_EQ(FThread::windowsPriority(level, FThread::kHighPriorityClass), other[level]);
        EXPECT_EQ(FThread::windowsPriority(level, FThread::kBelowNormalPriorityClass), other[level]);
    }
}

TEST(FThread, Affinity)
{
    FWaitEvent go;
    TaskThread thread([&](TaskThread&) {
        go.waitTimeout(kBound);
        return 0u;
    });
    EXPECT_FALSE(thread.setAffinity(-2));
    EXPECT_FALSE(thread.setAffinity(0)); // before start: false, but remembered
    EXPECT_EQ(thread.getAffinity(), 0);
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.setAffinity(-2));
    EXPECT_TRUE(thread.setAffinity(-1));

    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(getpid(), sizeof(mask), &mask), 0);
    int first = 0;
    while (first < 64 && !CPU_ISSET(first, &mask)) {
        ++first;
    }
    if (first < 64) {
        EXPECT_TRUE(thread.setAffinity(first));
        cpu_set_t pinned;
        ASSERT_EQ(sched_getaffinity(static_cast<pid_t>(thread.getThreadId()), sizeof(pinned), &pinned), 0);
        EXPECT_EQ(CPU_COUNT(&pinned), 1);
        EXPECT_TRUE(CPU_ISSET(first, &pinned));
        EXPECT_TRUE(thread.setAffinity(first + 64)); // the processor number counts modulo 64
    }
    go.signal();
    EXPECT_TRUE(thread.waitDead(kBound));
}

TEST(FThread, TerminateAsksRunToReturn)
{
    std::atomic<bool> stopped{false};
    auto thread = std::make_unique<TaskThread>([&](TaskThread& self) {
        for (int i = 0; i < 1000 && !self.terminateRequested(); ++i) {
            FThread::sleep(5);
        }
        stopped = true;
        return 0u;
    });
    ASSERT_TRUE(thread->start());
    lx62::kernel::Thread* handle = thread->getHandle();
    ASSERT_NE(handle, nullptr);
    thread->terminate();
    EXPECT_EQ(thread->getHandle(), nullptr);
    EXPECT_TRUE(thread->waitDead(0)); // no handle: true at once
    // The thread still uses the object until run() returns; wait for that before it goes.
    for (int i = 0; i < 1000 && !stopped; ++i) {
        FThread::sleep(5);
    }
    EXPECT_TRUE(stopped);
}

namespace {

class RecordingObserver : public FThreadObserver
{
public:
    void threadCreated(FThread* thread) override { created.push_back(thread); }
    void threadDestroyed(FThread* thread) override { destroyed.push_back(thread); }

    std::vector<FThread*> created;
    std::vector<FThread*> destroyed;
};

} // namespace

TEST(FThread, ObserverSeesConstructionAndDestruction)
{
    RecordingObserver observer;
    FThread::setObserver(&observer);
    FThread* address = nullptr;
    {
        TaskThread thread([](TaskThread&) { return 0u; });
        address = &thread;
        ASSERT_EQ(observer.created.size(), 1u);
        EXPECT_EQ(observer.created[0], address);
        EXPECT_TRUE(observer.destroyed.empty());
    }
    FThread::setObserver(nullptr);
    ASSERT_EQ(observer.destroyed.size(), 1u);
    EXPECT_EQ(observer.destroyed[0], address);
}

TEST(FThreadSnapshot, CollectsOnlyNewThreadsUpTo32)
{
    FThreadSnapshot quiet;
    ASSERT_TRUE(quiet.take());
    EXPECT_GE(quiet.getCount(), 1);
    quiet.collectNew();
    EXPECT_EQ(quiet.getNewCount(), 0);

    FThreadSnapshot snapshot;
    ASSERT_TRUE(snapshot.take());
    // The 40 threads live until the test lets them go, however slowly the machine runs them.
    FWaitEvent go("");
    std::atomic<int> finished{0};
    std::vector<std::unique_ptr<TaskThread>> threads;
    // Let go on every way out, a failed check's too: no thread may outlive what it uses.
    struct Release
    {
        FWaitEvent& go;
        std::vector<std::unique_ptr<TaskThread>>& threads;
        ~Release()
        {
            go.signal();
            for (auto& thread : threads) {
                thread->waitDead(lx62::kernel::kInfinite);
            }
        }
    };
    std::optional<Release> release(std::in_place, go, threads);
    for (int i = 0; i < 40; ++i) {
        threads.push_back(std::make_unique<TaskThread>([&](TaskThread&) {
            go.wait();
            ++finished;
            go.signal(); // pass the release on
            return 0u;
        }));
        ASSERT_TRUE(threads.back()->start()) << "thread " << i;
    }
    snapshot.collectNew();
    ASSERT_EQ(snapshot.getNewCount(), 32);

    // The first 32 new ids in the system's listing order.
    uint32 listed[FThreadSnapshot::kMaxThreads];
    int32 listedCount = FThreadSnapshot::listThreads(listed);
    std::vector<uint32> ours;
    for (auto& thread : threads) {
        ours.push_back(thread->getThreadId());
    }
    std::vector<uint32> expected;
    for (int32 i = 0; i < listedCount && expected.size() < 32; ++i) {
        if (std::find(ours.begin(), ours.end(), listed[i]) != ours.end()) {
            expected.push_back(listed[i]);
        }
    }
    for (int32 i = 0; i < 32; ++i) {
        EXPECT_EQ(snapshot.getNewThreadId(i), expected[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(snapshot.openNewThread(0), snapshot.getNewThreadId(0));
    EXPECT_EQ(snapshot.openNewThread(32), 0u);
    EXPECT_EQ(snapshot.openNewThread(-1), 0u);

    release.reset();
    EXPECT_EQ(finished, 40);
}

TEST(FThreadLocalSlot, EachThreadHasItsOwnObject)
{
    std::unique_ptr<FThreadLocalSlot> slot(FThreadLocalSlot::create());
    ASSERT_NE(slot, nullptr);
    Counted mine;
    EXPECT_TRUE(slot->setObject(&mine));
    EXPECT_EQ(slot->get(), &mine);
    EXPECT_EQ(mine.references, 2);
    EXPECT_TRUE(slot->setObject(&mine)); // the same again: still alive, still one reference
    EXPECT_EQ(mine.references, 2);

    Counted theirs;
    std::atomic<bool> sawEmpty{false};
    TaskThread thread([&](TaskThread&) {
        sawEmpty = slot->get() == nullptr;
        slot->setObject(&theirs);
        return 0u;
    });
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.waitDead(kBound));
    EXPECT_TRUE(sawEmpty);
    EXPECT_EQ(theirs.references, 1); // released when the FThread ended
    EXPECT_EQ(slot->get(), &mine);

    EXPECT_TRUE(slot->setObject(nullptr));
    EXPECT_EQ(mine.references, 1);
    slot->free();
    EXPECT_FALSE(slot->isAllocated());
    EXPECT_EQ(slot->get(), nullptr);
    EXPECT_FALSE(slot->setObject(&mine));
}

TEST(FThreadLocalSlot, ReleasesEveryThreadsObjectsOnce)
{
    std::unique_ptr<FThreadLocalSlot> first(FThreadLocalSlot::create());
    std::unique_ptr<FThreadLocalSlot> second(FThreadLocalSlot::create());
    ASSERT_TRUE(first && second);
    Counted shared;
    std::vector<std::unique_ptr<TaskThread>> threads;
    for (int i = 0; i < 8; ++i) {
        threads.push_back(std::make_unique<TaskThread>([&](TaskThread&) {
            first->setObject(&shared);
            second->setObject(&shared);
            return 0u;
        }));
        ASSERT_TRUE(threads.back()->start());
    }
    for (auto& thread : threads) {
        ASSERT_TRUE(thread->waitDead(kBound));
    }
    EXPECT_EQ(shared.references, 1);
}
