// The shared lock, the wait event and the counting semaphore, with real threads and bounded
// waits. "Stays blocked" is checked over a short pause; every wait for progress is bounded.
#include "extension/base/FCountingSemaphore.h"
#include "extension/base/FSharedLock.h"
#include "extension/base/FThread.h"
#include "extension/base/FWaitEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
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
    auto writer = startThread([&] {
        lock.lockWrite();
        writing = true;
        lock.unlockWrite();
    });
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
    auto reader = startThread([&] {
        lock.lockRead();
        reading = true;
        lock.unlockRead();
    });
    lock.unlockWrite();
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
    auto other = startThread([&] {
        lock.lockWrite();
        gotIn = true;
        lock.unlockWrite();
    });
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
    std::atomic<int> waiting{0};
    std::vector<std::unique_ptr<TaskThread>> threads;
    for (int i = 0; i < 2; ++i) {
        threads.push_back(startThread([&] {
            ++waiting;
            if (event.waitTimeout(kBound)) {
                ++released;
            }
        }));
    }
    ASSERT_TRUE(eventually([&] { return waiting == 2; }));
    FThread::sleep(kPause); // both are inside the wait by now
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
    auto thread = startThread([&] {
        event.wait();
        through = true;
    });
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
    auto waiter = startThread([&] { EXPECT_TRUE(second.waitTimeout(kBound)); });
    FThread::sleep(kPause);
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
    auto thread = startThread([&] { acquired = semaphore.wait(-1); });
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
