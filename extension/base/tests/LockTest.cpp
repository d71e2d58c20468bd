// The shared lock, the wait event and the counting semaphore, with real threads and bounded
// waits. "Stays blocked" is checked once the thread sleeps in its blocking call, and again after a
// short pause; every wait for progress is bounded.
#include "extension/base/FCountingSemaphore.h"
#include "extension/base/FSharedLock.h"
#include "extension/base/FThread.h"
#include "extension/base/FWaitEvent.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Korvat;

namespace {

constexpr uint32 kBound = 5000; // ms
constexpr uint32 kPause = 50;   // ms a blocked thread is given to (wrongly) get through

class TaskThread : public FThread
{
public:
    explicit TaskThread(std::function<void()> task) : FThread("lock test"), task(std::move(task)) {}
    uint32 run() override
    {
        task();
        return 0;
    }

private:
    std::function<void()> task;
};

std::unique_ptr<TaskThread> startThread(std::function<void()> task)
{
    auto thread = std::make_unique<TaskThread>(std::move(task));
    EXPECT_TRUE(thread->start());
    return thread;
}

// Waits, bounded, until `condition` holds.
bool eventually(const std::function<bool()>& condition)
{
    for (uint32 waited = 0; waited < kBound; waited += 2) {
        if (condition()) {
            return true;
        }
        FThread::sleep(2);
    }
    return condition();
}

// A thread of the test tells its kernel id just before the call it should block in; the test then
// sees, through /proc, when it sleeps in the kernel (in that call: it runs nothing else before).
class BlockProbe
{
public:
    void enter() { id = static_cast<pid_t>(::syscall(SYS_gettid)); }
    bool asleep() const
    {
        if (id == 0) {
            return false;
        }
        std::ifstream file("/proc/self/task/" + std::to_string(id.load()) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t name = stat.rfind(')'); // the state follows the parenthesised name
        return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
    }

private:
    std::atomic<pid_t> id{0};
};

// Waits, bounded, until the probed thread sleeps in its blocking call.
bool blocked(const BlockProbe& probe)
{
    return eventually([&] { return probe.asleep(); });
}

} // namespace

TEST(FSharedLock, ReadersShareWritersExclude)
{
    FSharedLock lock;
    EXPECT_TRUE(lock.isValid());
    constexpr int kReaders = 4;
    std::atomic<int> reading{0};
    std::atomic<bool> done{false};
    std::vector<std::unique_ptr<TaskThread>> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.push_back(startThread([&] {
            lock.lockRead();
            ++reading;
            eventually([&] { return done.load(); }); // hold until the writer has been tried
            lock.unlockRead();
        }));
    }
    // All readers hold the lock at the same time.
    ASSERT_TRUE(eventually([&] { return reading == kReaders; }));

    std::atomic<bool> writing{false};
    BlockProbe writerProbe;
    auto writer = startThread([&] {
        writerProbe.enter();
        lock.lockWrite();
        writing = true;
        lock.unlockWrite();
    });
    EXPECT_TRUE(blocked(writerProbe));
    FThread::sleep(kPause);
    EXPECT_FALSE(writing); // readers keep the writer out
    done = true;
    EXPECT_TRUE(eventually([&] { return writing.load(); }));
    for (auto& reader : readers) {
        EXPECT_TRUE(reader->waitDead(kBound));
    }
    EXPECT_TRUE(writer->waitDead(kBound));
}

TEST(FSharedLock, HeldWriteKeepsReadersOut)
{
    FSharedLock lock;
    lock.lockWrite();
    lock.lockWrite(); // the writer may lock again
    lock.lockRead();  // and read
    lock.unlockRead();
    std::atomic<bool> reading{false};
    BlockProbe readerProbe;
    auto reader = startThread([&] {
        readerProbe.enter();
        lock.lockRead();
        reading = true;
        lock.unlockRead();
    });
    lock.unlockWrite();
    EXPECT_TRUE(blocked(readerProbe));
    FThread::sleep(kPause);
    EXPECT_FALSE(reading); // still held once
    lock.unlockWrite();
    EXPECT_TRUE(eventually([&] { return reading.load(); }));
    EXPECT_TRUE(reader->waitDead(kBound));

    // Releases by the wrong thread or without a hold change nothing.
    lock.unlockRead();
    lock.lockWrite();
    auto stranger = startThread([&] { lock.unlockWrite(); });
    EXPECT_TRUE(stranger->waitDead(kBound));
    std::atomic<bool> gotIn{false};
    BlockProbe otherProbe;
    auto other = startThread([&] {
        otherProbe.enter();
        lock.lockWrite();
        gotIn = true;
        lock.unlockWrite();
    });
    EXPECT_TRUE(blocked(otherProbe));
    FThread::sleep(kPause);
    EXPECT_FALSE(gotIn);
    lock.unlockWrite();
    EXPECT_TRUE(eventually([&] { return gotIn.load(); }));
    EXPECT_TRUE(other->waitDead(kBound));
}

TEST(FSharedLock, ProtectsDataAcrossThreads)
{
    FSharedLock lock;
    // Plain data: ThreadSanitizer reports any access the lock does not order.
    long long total = 0;
    long long copies[2] = {0, 0};
    std::atomic<bool> torn{false};
    std::vector<std::unique_ptr<TaskThread>> threads;
    for (int w = 0; w < 2; ++w) {
        threads.push_back(startThread([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.lockWrite();
                ++total;
                copies[0] = total;
                copies[1] = total;
                lock.unlockWrite();
            }
        }));
    }
    for (int r = 0; r < 3; ++r) {
        threads.push_back(startThread([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.lockRead();
                if (copies[0] != copies[1]) {
                    torn = true;
                }
                lock.unlockRead();
            }
        }));
    }
    for (auto& thread : threads) {
        ASSERT_TRUE(thread->waitDead(kBound * 4));
    }
    EXPECT_EQ(total, 4000);
    EXPECT_FALSE(torn);
}

TEST(FWaitEvent, AutomaticReset)
{
    FWaitEvent event;
    EXPECT_TRUE(event.isValid());
    EXPECT_FALSE(event.waitTimeout(0));
    event.signal();
    EXPECT_TRUE(event.waitTimeout(0));
    EXPECT_FALSE(event.waitTimeout(0)); // reset by the wait
    event.signal();
    event.signal(); // signals coalesce
    EXPECT_TRUE(event.waitTimeout(0));
    EXPECT_FALSE(event.waitTimeout(10));
    event.signal();
    event.reset();
    EXPECT_FALSE(event.waitTimeout(0));
    event.pulse(); // nobody waits: nothing stays set
    EXPECT_FALSE(event.waitTimeout(0));
}

TEST(FWaitEvent, SignalAndPulseReleaseOneWaiter)
{
    FWaitEvent event;
    std::atomic<int> released{0};
    BlockProbe probes[2];
    std::vector<std::unique_ptr<TaskThread>> threads;
    for (BlockProbe& probe : probes) {
        threads.push_back(startThread([&] {
            probe.enter();
            if (event.waitTimeout(kBound)) {
                ++released;
            }
        }));
    }
    // Both inside the wait: asleep at the same time, so neither holds the event's lock on its way in.
    ASSERT_TRUE(eventually([&] { return probes[0].asleep() && probes[1].asleep(); }));
    event.pulse();
    EXPECT_TRUE(eventually([&] { return released == 1; }));
    FThread::sleep(kPause);
    EXPECT_EQ(released, 1); // a pulse releases one waiter only
    event.signal();
    EXPECT_TRUE(eventually([&] { return released == 2; }));
    for (auto& thread : threads) {
        EXPECT_TRUE(thread->waitDead(kBound));
    }
    EXPECT_FALSE(event.waitTimeout(0)); // the signal went to the waiter
}

TEST(FWaitEvent, InfiniteWaitEndsOnSignal)
{
    FWaitEvent event;
    std::atomic<bool> through{false};
    BlockProbe probe;
    auto thread = startThread([&] {
        probe.enter();
        event.wait();
        through = true;
    });
    EXPECT_TRUE(blocked(probe));
    FThread::sleep(kPause);
    EXPECT_FALSE(through);
    event.signal();
    EXPECT_TRUE(thread->waitDead(kBound));
    EXPECT_TRUE(through);
}

TEST(FWaitEvent, NamedEventsShareState)
{
    std::string name = "lx62.test.waitevent." + std::to_string(getpid());
    FWaitEvent first(name.c_str());
    FWaitEvent second(name.c_str());
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_FALSE(second.waitTimeout(0));
    first.signal();
    EXPECT_TRUE(second.waitTimeout(kBound));
    EXPECT_FALSE(first.waitTimeout(0)); // automatic reset
    BlockProbe probe;
    auto waiter = startThread([&] {
        probe.enter();
        EXPECT_TRUE(second.waitTimeout(kBound));
    });
    EXPECT_TRUE(blocked(probe)); // the signal wakes a waiter
    first.signal();
    EXPECT_TRUE(waiter->waitDead(kBound));
}

TEST(FCountingSemaphore, CountsAndBounds)
{
    FCountingSemaphore semaphore(2);
    ASSERT_TRUE(semaphore.isValid());
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(10));
    EXPECT_TRUE(semaphore.release(1));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.release(0));
    EXPECT_FALSE(semaphore.release(-3));
    EXPECT_TRUE(semaphore.release(FCountingSemaphore::kMaximumCount));
    EXPECT_FALSE(semaphore.release(1)); // past the maximum: nothing added
    EXPECT_FALSE(FCountingSemaphore(-1).isValid());
    EXPECT_FALSE(FCountingSemaphore(-1).wait(0));
}

TEST(FCountingSemaphore, NegativeTimeWaitsWithoutLimit)
{
    FCountingSemaphore semaphore(0);
    std::atomic<bool> acquired{false};
    BlockProbe probe;
    auto thread = startThread([&] {
        probe.enter();
        acquired = semaphore.wait(-1);
    });
    EXPECT_TRUE(blocked(probe));
    FThread::sleep(kPause);
    EXPECT_FALSE(acquired);
    EXPECT_TRUE(semaphore.release(1));
    EXPECT_TRUE(thread->waitDead(kBound));
    EXPECT_TRUE(acquired);
}

TEST(FCountingSemaphore, EveryReleaseIsTakenOnce)
{
    FCountingSemaphore semaphore(0);
    constexpr int kConsumers = 4;
    constexpr int kEach = 250;
    std::atomic<int> taken{0};
    std::vector<std::unique_ptr<TaskThread>> consumers;
    for (int i = 0; i < kConsumers; ++i) {
        consumers.push_back(startThread([&] {
            for (int n = 0; n < kEach; ++n) {
                if (semaphore.wait(static_cast<int32>(kBound))) {
                    ++taken;
                }
            }
        }));
    }
    for (int n = 0; n < kConsumers * kEach; n += 10) {
        EXPECT_TRUE(semaphore.release(10));
    }
    for (auto& consumer : consumers) {
        EXPECT_TRUE(consumer->waitDead(kBound * 2));
    }
    EXPECT_EQ(taken, kConsumers * kEach);
    EXPECT_FALSE(semaphore.wait(0));
}
