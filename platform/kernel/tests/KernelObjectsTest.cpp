// Named events and mutexes between real processes: the peer program holds the same objects.
#include "platform/kernel/NamedEvent.h"
#include "platform/kernel/NamedMutex.h"
#include "platform/kernel/NamedObjectFailure.h"
#include "platform/kernel/SharedObject.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lx62::kernel;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::uniqueName;

namespace {

constexpr int kAnswerMs = 5000;

std::string answer(uint32_t value)
{
    return std::to_string(value);
}

// A peer process that has created the object `command` names.
std::unique_ptr<ChildProcess> startPeer(const std::string& command)
{
    auto peer = std::make_unique<ChildProcess>();
    if (!peer->start(KERNEL_PEER))
        return nullptr;
    if (peer->request(command) != "1")
        return nullptr;
    return peer;
}

long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

std::string objectPath(const std::string& name)
{
    std::string error;
    return detail::SharedObject::filePath(name, error);
}

// ---------------------------------------------------------------------------------------------
// Events

TEST(NamedEventAcrossProcesses, SetInOneProcessWakesWaiterInAnother)
{
    const std::string name = uniqueName("wake");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    auto peer = startPeer("open-event " + name);
    ASSERT_TRUE(peer);

    ASSERT_TRUE(peer->send("wait 10000"));
    ASSERT_TRUE(peer->waitUntilBlocked(kAnswerMs));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.set());
    EXPECT_EQ(peer->readLine(kAnswerMs), answer(kWaitObject0));
    EXPECT_LT(elapsedMs(start), 2000);
    // The waiter took the signal of the auto-reset event.
    EXPECT_EQ(event.wait(0), kWaitTimeout);
}

TEST(NamedEventAcrossProcesses, AutoResetReleasesExactlyOneWaiter)
{
    const std::string name = uniqueName("one");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    auto first = startPeer("event " + name + " 0");
    auto second = startPeer("event " + name + " 0");
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(first->send("wait 1500"));
    ASSERT_TRUE(second->send("wait 1500"));
    ASSERT_TRUE(first->waitUntilBlocked(kAnswerMs));
    ASSERT_TRUE(second->waitUntilBlocked(kAnswerMs));
    EXPECT_TRUE(event.set());

    const auto a = first->readLine(kAnswerMs);
    const auto b = second->readLine(kAnswerMs);
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a == answer(kWaitObject0)) + (*b == answer(kWaitObject0)), 1) << *a << " " << *b;
    EXPECT_EQ((*a == answer(kWaitTimeout)) + (*b == answer(kWaitTimeout)), 1) << *a << " " << *b;
    EXPECT_EQ(event.wait(0), kWaitTimeout);
}

TEST(NamedEventAcrossProcesses, SignalsWithoutWaiterCoalesce)
{
    const std::string name = uniqueName("coalesce");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    auto peer = startPeer("open-event " + name);
    ASSERT_TRUE(peer);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(peer->request("set"), "1");

    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_EQ(event.wait(0), kWaitTimeout);
    EXPECT_EQ(peer->request("wait 0"), answer(kWaitTimeout));
}

TEST(NamedEventAcrossProcesses, ManualResetStaysSetUntilReset)
{
    const std::string name = uniqueName("manual");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, true));
    auto first = startPeer("open-event " + name);
    auto second = startPeer("open-event " + name);
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(first->send("wait 10000"));
    ASSERT_TRUE(second->send("wait 10000"));
    ASSERT_TRUE(first->waitUntilBlocked(kAnswerMs));
    ASSERT_TRUE(second->waitUntilBlocked(kAnswerMs));
    EXPECT_TRUE(event.set());
    EXPECT_EQ(first->readLine(kAnswerMs), answer(kWaitObject0));
    EXPECT_EQ(second->readLine(kAnswerMs), answer(kWaitObject0));

    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_EQ(first->request("wait 0"), answer(kWaitObject0));

    EXPECT_EQ(second->request("reset"), "1");
    EXPECT_EQ(event.wait(0), kWaitTimeout);
    EXPECT_EQ(first->request("wait 0"), answer(kWaitTimeout));
}

TEST(NamedEvent, TimeOutAnswers258AfterTheTimeOut)
{
    for (const bool manual : {false, true}) {
        NamedEvent event;
        ASSERT_TRUE(event.create(uniqueName("timeout"), manual));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(event.wait(120), kWaitTimeout);
        EXPECT_GE(elapsedMs(start), 120);
        EXPECT_LT(elapsedMs(start), 3000);
    }
}

TEST(NamedEventAcrossProcesses, WaiterKilledWhileWaitingTakesNoSignalWithIt)
{
    const std::string name = uniqueName("deadwaiter");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    auto peer = startPeer("open-event " + name);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->send("wait " + answer(kInfinite)));
    ASSERT_TRUE(peer->waitUntilBlocked(kAnswerMs));
    peer->kill();

    EXPECT_TRUE(event.set());
    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_TRUE(event.set());
    EXPECT_EQ(event.wait(0), kWaitObject0);
}

TEST(NamedEventAcrossProcesses, NothingOfACrashedLastHolderSurvives)
{
    const std::string name = uniqueName("stale");
    auto peer = startPeer("event " + name + " 1");
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->request("set"), "1");
    peer->kill();

    // Its file is still there, but nobody holds the event: it is gone, as on Windows.
    struct stat st
    {
    };
    EXPECT_EQ(stat(objectPath(name).c_str(), &st), 0);
    NamedEvent event;
    EXPECT_FALSE(event.open(name));
    EXPECT_EQ(errno, ENOENT);

    auto again = startPeer("event " + name + " 1");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->request("set"), "1");
    again->kill();
    ASSERT_TRUE(event.create(name, false));
    EXPECT_EQ(event.wait(0), kWaitTimeout) << "a fresh event, not the signalled one left behind";
    EXPECT_TRUE(event.set());
    EXPECT_EQ(event.wait(0), kWaitObject0);
    EXPECT_EQ(event.wait(0), kWaitTimeout) << "auto-reset now, as created";
}

TEST(NamedEvent, LastCloseRemovesTheObject)
{
    const std::string name = uniqueName("last");
    const std::string other = uniqueName("other");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    struct stat st
    {
    };
    ASSERT_EQ(stat(objectPath(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    // create on a held handle lets the old event go first.
    ASSERT_TRUE(event.create(other, false));
    NamedEvent probe;
    EXPECT_FALSE(probe.open(name));
    EXPECT_NE(stat(objectPath(name).c_str(), &st), 0);

    event.close();
    EXPECT_FALSE(probe.open(other));
    EXPECT_FALSE(event.isOpen());
}

TEST(NamedEvent, TwoHandlesOfOneNameInOneProcessSignalEachOther)
{
    const std::string name = uniqueName("same");
    NamedEvent first;
    NamedEvent second;
    ASSERT_TRUE(first.create(name, false));
    ASSERT_TRUE(second.create(name, true)); // exists: the flag is ignored
    EXPECT_TRUE(second.set());
    EXPECT_EQ(first.wait(0), kWaitObject0);
    EXPECT_EQ(second.wait(0), kWaitTimeout);
}

TEST(NamedEvent, ClosingAHandleWhileAnotherThreadWaitsOnItIsSafe)
{
    const std::string name = uniqueName("closewait");
    struct Shared
    {
        NamedEvent waited;
        uint32_t result = 0;
    } shared;
    ASSERT_TRUE(shared.waited.create(name, false));
    NamedEvent other;
    ASSERT_TRUE(other.open(name));

    Thread waiter;
    ASSERT_TRUE(waiter.start(
        [](void* p) -> uint32_t {
            auto* s = static_cast<Shared*>(p);
            s->result = s->waited.wait(kInfinite);
            return 0;
        },
        &shared));
    ASSERT_TRUE(lx62::kernel::testing::waitUntilInFutex(static_cast<pid_t>(waiter.id()), kAnswerMs));
    shared.waited.close();
    EXPECT_TRUE(other.set());
    ASSERT_EQ(waiter.wait(kAnswerMs), kWaitObject0);
    EXPECT_EQ(shared.result, kWaitObject0);
}

// Another local user can compute every name. Names in the shared memory folder could be taken
// first by them (empty files, 0666) and lock the person out; the objects live in the person's
// private folder instead, and what is refused there says what and where.
TEST(NamedObjects, LiveInThePersonsPrivateFolderWhereNoOtherUserCanTakeTheirNames)
{
    const std::string name = uniqueName("private");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr) << "the tests run with a runtime folder of their own";
    EXPECT_EQ(objectPath(name), std::string(runtime) + "/lx62/kernel-" + name);

    // What another user would have made first under the name the shared folder used.
    const std::string taken = "/dev/shm/lx62k-" + std::to_string(geteuid()) + "-" + name;
    const int fd = ::open(taken.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, 0666);
    if (geteuid() == 0) {
        EXPECT_EQ(::fchown(fd, 65534, 65534), 0);
    }
    ::close(fd);
    NamedEvent event;
    NamedMutex mutex;
    const bool made = event.create(name, false) && mutex.create(name + ".mutex");
    ::unlink(taken.c_str());
    EXPECT_TRUE(made) << lastNamedObjectFailure();
}

TEST(NamedObjects, ObjectsAndFoldersOfOthersAreRefusedNamingWhatAndWhere)
{
    struct Case
    {
        const char* what;
        bool needsRoot;
        uid_t owner;
        mode_t mode;
        std::string reason;
    };
    const Case cases[] = {
        {"a file of ours others may open", false, geteuid(), 0666, " is open to other users (mode 0666)"},
        {"a file another user made first", true, 65534, 0666, " belongs to another user (uid 65534)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            std::cout << "skipped \"" << c.what << "\": only root can hand a file to another user\n";
            continue;
        }
        const std::string name = uniqueName("squat");
        const std::string path = objectPath(name);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, c.mode), 0);
        ASSERT_EQ(::fchown(fd, c.owner, c.owner), 0);
        ::close(fd);
        NamedEvent event;
        EXPECT_FALSE(event.create(name, false));
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(lastNamedObjectFailure(), path + c.reason);
        ::unlink(path.c_str());
        EXPECT_TRUE(event.create(name, false)) << "once it is gone";
        EXPECT_EQ(lastNamedObjectFailure(), "");
    }

    // The whole folder made first by someone else (as in /tmp without a runtime folder).
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    char folder[] = "/tmp/lx62-kernel-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string taken = std::string(folder) + "/lx62";
    ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
    ::chmod(taken.c_str(), 0777);
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    NamedMutex mutex;
    EXPECT_FALSE(mutex.create(uniqueName("folder")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(lastNamedObjectFailure(), taken + " is open to other users (mode 0777)");
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    ::rmdir(taken.c_str());
    ::rmdir(folder);
}

TEST(NamedEvent, ClosedHandleFailsEveryOperation)
{
    NamedEvent event;
    EXPECT_FALSE(event.set());
    EXPECT_FALSE(event.reset());
    EXPECT_EQ(event.wait(0), kWaitFailed);
    EXPECT_FALSE(event.open(uniqueName("missing")));
    EXPECT_EQ(errno, ENOENT);
}

TEST(NamedObjects, AnEventNameCannotBeOpenedAsAMutex)
{
    const std::string name = uniqueName("kind");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    NamedMutex mutex;
    EXPECT_FALSE(mutex.create(name));
    EXPECT_EQ(errno, EINVAL);
    auto peer = std::make_unique<ChildProcess>();
    ASSERT_TRUE(peer->start(KERNEL_PEER));
    EXPECT_EQ(peer->request("mutex " + name), "0");
}

TEST(NamedObjects, NamesWithSlashesAndOverlongNames)
{
    const std::string name = uniqueName("Local\\with/slash%");
    NamedEvent event;
    ASSERT_TRUE(event.create(name, false));
    NamedEvent other;
    ASSERT_TRUE(other.open(name));
    EXPECT_TRUE(other.set());
    EXPECT_EQ(event.wait(0), kWaitObject0);

    EXPECT_FALSE(event.create(std::string(300, 'x'), false));
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// ---------------------------------------------------------------------------------------------
// Mutexes

TEST(NamedMutexAcrossProcesses, HolderKilledGivesNextWaiterTheMutexAbandoned)
{
    const std::string name = uniqueName("abandon");
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    auto peer = startPeer("mutex " + name);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->request("lock 0"), answer(kWaitObject0));
    EXPECT_EQ(mutex.wait(100), kWaitTimeout);

    peer->kill();
    EXPECT_EQ(mutex.wait(kAnswerMs), kWaitAbandoned);
    // Owned now, and sound again: recursion and release work, the next process acquires plainly.
    EXPECT_EQ(mutex.wait(0), kWaitObject0);
    EXPECT_TRUE(mutex.release());
    EXPECT_TRUE(mutex.release());
    EXPECT_FALSE(mutex.release());

    auto next = startPeer("mutex " + name);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->request("lock 0"), answer(kWaitObject0));
    EXPECT_EQ(next->request("unlock"), "1");
}

TEST(NamedMutexAcrossProcesses, WaiterBlockedInAnotherProcessGetsAbandonedMutex)
{
    const std::string name = uniqueName("blockedwaiter");
    auto holder = startPeer("mutex " + name);
    auto waiter = startPeer("mutex " + name);
    ASSERT_TRUE(holder && waiter);
    ASSERT_EQ(holder->request("lock 0"), answer(kWaitObject0));
    ASSERT_TRUE(waiter->send("lock 10000"));
    EXPECT_FALSE(waiter->readLine(100)) << "must wait while the holder lives";
    holder->kill();
    EXPECT_EQ(waiter->readLine(kAnswerMs), answer(kWaitAbandoned));
}

TEST(NamedMutexAcrossProcesses, OnlyTheOwnerReleases)
{
    const std::string name = uniqueName("owner");
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    ASSERT_EQ(mutex.wait(0), kWaitObject0);
    auto peer = startPeer("mutex " + name);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->request("unlock"), "0");
    EXPECT_EQ(peer->request("lock 50"), answer(kWaitTimeout));
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(peer->request("lock 1000"), answer(kWaitObject0));
    EXPECT_EQ(mutex.wait(0), kWaitTimeout);
}

TEST(NamedMutexAcrossProcesses, CrashedLastHolderLeavesAFreeMutex)
{
    const std::string name = uniqueName("stalemutex");
    auto peer = startPeer("mutex " + name);
    ASSERT_TRUE(peer);
    ASSERT_EQ(peer->request("lock 0"), answer(kWaitObject0));
    peer->kill();
    // Nobody held it when its holder died: the next run starts with a new, free mutex.
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    EXPECT_EQ(mutex.wait(0), kWaitObject0);
    EXPECT_TRUE(mutex.release());
}

struct ThreadMutexCase
{
    NamedMutex* mutex;
    uint32_t timeoutMs;
    uint32_t result;
    bool released;
};

uint32_t waitFromThread(void* parameter)
{
    auto* c = static_cast<ThreadMutexCase*>(parameter);
    c->result = c->mutex->wait(c->timeoutMs);
    c->released = c->mutex->release();
    if (c->result == kWaitObject0 || c->result == kWaitAbandoned)
        c->mutex->release();
    return 0;
}

uint32_t tryFromThread(NamedMutex& mutex, uint32_t timeoutMs = 0)
{
    ThreadMutexCase c{&mutex, timeoutMs, 0, false};
    Thread thread;
    if (!thread.start(waitFromThread, &c) || thread.wait(kAnswerMs) != kWaitObject0)
        return kWaitFailed;
    return c.result;
}

TEST(NamedMutex, RecursiveAndOwnedByTheThread)
{
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(uniqueName("recursive")));
    ASSERT_EQ(mutex.wait(0), kWaitObject0);
    ASSERT_EQ(mutex.wait(kInfinite), kWaitObject0);
    ASSERT_EQ(mutex.wait(100), kWaitObject0);

    // Another thread can neither take nor release it.
    ThreadMutexCase c{&mutex, 50, 0, true};
    Thread thread;
    ASSERT_TRUE(thread.start(waitFromThread, &c));
    ASSERT_EQ(thread.wait(kAnswerMs), kWaitObject0);
    EXPECT_EQ(c.result, kWaitTimeout);
    EXPECT_FALSE(c.released);

    EXPECT_TRUE(mutex.release());
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(tryFromThread(mutex), kWaitTimeout);
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(tryFromThread(mutex), kWaitObject0);
    EXPECT_FALSE(mutex.release());
}

TEST(NamedMutex, ThreadEndingWhileOwningAbandonsIt)
{
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(uniqueName("threadabandon")));
    Thread thread;
    ASSERT_TRUE(
        thread.start([](void* p) -> uint32_t { return static_cast<NamedMutex*>(p)->wait(0); }, &mutex));
    ASSERT_EQ(thread.wait(kAnswerMs), kWaitObject0);
    uint32_t code = 1;
    ASSERT_TRUE(thread.exitCode(code));
    ASSERT_EQ(code, kWaitObject0);
    thread.close();
    EXPECT_EQ(mutex.wait(kAnswerMs), kWaitAbandoned);
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(tryFromThread(mutex), kWaitObject0);
}

TEST(NamedMutex, TimedWaitOnAHeldMutexTimesOut)
{
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(uniqueName("timed")));
    ASSERT_EQ(mutex.wait(0), kWaitObject0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tryFromThread(mutex, 150), kWaitTimeout);
    EXPECT_GE(elapsedMs(start), 150);
    EXPECT_TRUE(mutex.release());
}

TEST(NamedMutex, ClosedHandleFails)
{
    NamedMutex mutex;
    EXPECT_EQ(mutex.wait(0), kWaitFailed);
    EXPECT_FALSE(mutex.release());
    EXPECT_FALSE(mutex.open(uniqueName("missing")));
}

TEST(NamedMutex, ClosingWhileOwnedKeepsTheMutexForItsOwner)
{
    const std::string name = uniqueName("closeowned");
    NamedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    ASSERT_EQ(mutex.wait(0), kWaitObject0);
    mutex.close();
    // Still owned by this thread: another process cannot take it.
    auto peer = startPeer("mutex " + name);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->request("lock 0"), answer(kWaitTimeout));
    // Reopened, the owner can release it.
    ASSERT_TRUE(mutex.open(name));
    EXPECT_TRUE(mutex.release());
    EXPECT_EQ(peer->request("lock 0"), answer(kWaitObject0));
}

} // namespace
