// The mixer application's side of the device hand-over against a real second process that plays
// the host extension with the same named objects.
#include "platform/kernel/Wait.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "portability/CMySwitchHandler.h"
#include "portability/CPJMutex.h"
#include "portability/CPJSwitcherLow.h"
#include "portability/HandoverNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::uniqueName;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAnswerMs = 5000;

std::string answer(uint32_t value)
{
    return std::to_string(value);
}

long long msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Plays the main window: records the codes with their times; answers a release request at once
// (setting the release event from the callback) or leaves that to the test.
class FakeWindow
{
public:
    struct Entry
    {
        int32_t code;
        Clock::time_point at;
    };

    static void callback(int32_t code, void* userData)
    {
        auto* window = static_cast<FakeWindow*>(userData);
        {
            std::lock_guard<std::mutex> lock(window->lock_);
            window->entries_.push_back({code, Clock::now()});
        }
        window->changed_.notify_all();
        if (code == kSwitchReleaseRequested && window->answerAtOnce_)
            window->handler_->releaseEvent().set();
    }

    void attach(CMySwitchHandler* handler, bool answerAtOnce)
    {
        handler_ = handler;
        answerAtOnce_ = answerAtOnce;
    }

    // The `count`-th entry, once it arrived within `timeoutMs`.
    std::optional<Entry> waitForEntry(size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(lock_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return entries_.size() >= count; }))
            return std::nullopt;
        return entries_[count - 1];
    }

    std::vector<int32_t> codes()
    {
        std::lock_guard<std::mutex> lock(lock_);
        std::vector<int32_t> result;
        for (const Entry& entry : entries_)
            result.push_back(entry.code);
        return result;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
    CMySwitchHandler* handler_ = nullptr;
    bool answerAtOnce_ = false;
};

class Handover : public ::testing::Test
{
protected:
    void startApplication(bool answerAtOnce)
    {
        switcher_ = std::make_unique<CPJSwitcherLow>(prefix_);
        auto handler = std::make_unique<CMySwitchHandler>(&FakeWindow::callback, &window_, prefix_);
        handler_ = handler.get();
        window_.attach(handler_, answerAtOnce);
        startedAt_ = Clock::now();
        ASSERT_TRUE(switcher_->start(std::move(handler)));
    }

    std::unique_ptr<ChildProcess> startExtension()
    {
        auto peer = std::make_unique<ChildProcess>();
        if (!peer->start(HANDOVER_PEER) || peer->request("open " + prefix_) != "1")
            return nullptr;
        return peer;
    }

    void TearDown() override { switcher_.reset(); }

    const std::string prefix_ = uniqueName("com.zelvane");
    FakeWindow window_;
    std::unique_ptr<CPJSwitcherLow> switcher_;
    CMySwitchHandler* handler_ = nullptr;
    Clock::time_point startedAt_;
};

TEST_F(Handover, TakesTheFreeDeviceWithinTheFirstWait)
{
    startApplication(true);
    const auto acquired = window_.waitForEntry(1, kAnswerMs);
    ASSERT_TRUE(acquired);
    EXPECT_EQ(acquired->code, kSwitchAcquired);
    EXPECT_LT(msBetween(startedAt_, acquired->at), 500);

    // The extension cannot take the mutex without asking.
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->request("hold 0"), answer(lx62::kernel::kWaitTimeout));
}

// Another user cannot make the objects first in the person's private folder; a file there that is
// not the person's alone (made so by hand, or by another user where the folder is shared) is
// refused, and the switcher says which and why until it has gone.
TEST_F(Handover, AnObjectThatIsNotThePersonsAloneIsNamedUntilItHasGone)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr) << "the tests run with a runtime folder of their own";
    const std::string folder = std::string(runtime) + "/lx62";
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/kernel-" + handoverObjectName(prefix_, kDeviceHandoverEventSuffix);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    }
    ::close(fd);

    startApplication(true);
    EXPECT_EQ(switcher_->objectsFailure(),
              path + (root ? " belongs to another user (uid 65534)" : " is open to other users (mode 0666)"));
    ::unlink(path.c_str());
    const auto acquired = window_.waitForEntry(1, kAnswerMs);
    ASSERT_TRUE(acquired) << "the switcher tries again";
    EXPECT_EQ(acquired->code, kSwitchAcquired);
    EXPECT_EQ(switcher_->objectsFailure(), "");
}

TEST_F(Handover, WaitsWhileTheExtensionHoldsTheDevice)
{
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    ASSERT_EQ(extension->request("hold 0"), answer(lx62::kernel::kWaitObject0));
    startApplication(true);
    EXPECT_FALSE(window_.waitForEntry(1, 1200)) << "nothing is posted while the extension holds the device";

    ASSERT_EQ(extension->request("release"), "1");
    const auto releasedAt = Clock::now();
    const auto acquired = window_.waitForEntry(1, kAnswerMs);
    ASSERT_TRUE(acquired);
    EXPECT_EQ(acquired->code, kSwitchAcquired);
    EXPECT_LT(msBetween(releasedAt, acquired->at), 1000);
}

TEST_F(Handover, GivesTheDeviceUpOnlyAfterTheWindowHasLetGo)
{
    startApplication(false);
    ASSERT_TRUE(window_.waitForEntry(1, kAnswerMs));
    auto extension = startExtension();
    ASSERT_TRUE(extension);

    ASSERT_TRUE(extension->send("takeover 3000"));
    const auto requested = window_.waitForEntry(2, kAnswerMs);
    ASSERT_TRUE(requested);
    EXPECT_EQ(requested->code, kSwitchReleaseRequested);
    // The window is still disconnecting: the extension must not get the device yet.
    EXPECT_FALSE(extension->readLine(400));

    handler_->releaseEvent().set();
    EXPECT_EQ(extension->readLine(kAnswerMs), answer(lx62::kernel::kWaitObject0));
    const auto released = window_.waitForEntry(3, kAnswerMs);
    ASSERT_TRUE(released);
    EXPECT_EQ(released->code, kSwitchReleased);

    // The extension lets go: after its pause the application takes the device again.
    EXPECT_FALSE(window_.waitForEntry(4, 600)) << "the extension still holds the device";
    ASSERT_EQ(extension->request("release"), "1");
    const auto again = window_.waitForEntry(4, kAnswerMs);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, kSwitchAcquired);
    EXPECT_GE(msBetween(released->at, again->at), CPJSwitcherLow::kPauseAfterReleaseMs);
    EXPECT_EQ(window_.codes(), (std::vector<int32_t>{2, 3, 4, 2}));
}

TEST_F(Handover, TheReleaseEventIsSharedByName)
{
    startApplication(false);
    ASSERT_TRUE(window_.waitForEntry(1, kAnswerMs));
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    ASSERT_TRUE(extension->send("takeover 3000"));
    ASSERT_TRUE(window_.waitForEntry(2, kAnswerMs));

    CPJEvent sameEvent;
    ASSERT_TRUE(sameEvent.open(handoverObjectName(prefix_, kDeviceReleaseEventSuffix).c_str()));
    EXPECT_TRUE(sameEvent.set());
    EXPECT_EQ(extension->readLine(1500), answer(lx62::kernel::kWaitObject0));
}

TEST_F(Handover, AWindowThatNeverAnswersDoesNotKeepTheDeviceFromTheExtension)
{
    startApplication(false);
    ASSERT_TRUE(window_.waitForEntry(1, kAnswerMs));
    auto extension = startExtension();
    ASSERT_TRUE(extension);

    const auto askedAt = Clock::now();
    ASSERT_TRUE(extension->send("takeover 3000"));
    EXPECT_EQ(extension->readLine(kAnswerMs), answer(lx62::kernel::kWaitObject0));
    EXPECT_GE(msBetween(askedAt, Clock::now()), CMySwitchHandler::kReleaseWaitMs - 100);
    ASSERT_TRUE(window_.waitForEntry(3, kAnswerMs));
    EXPECT_EQ(window_.codes(), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(Handover, ExtensionDyingWhileHoldingTheDeviceDoesNotBlockTheApplication)
{
    startApplication(true);
    ASSERT_TRUE(window_.waitForEntry(1, kAnswerMs));
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    ASSERT_EQ(extension->request("takeover 3000"), answer(lx62::kernel::kWaitObject0));
    ASSERT_TRUE(window_.waitForEntry(3, kAnswerMs));

    const auto killedAt = Clock::now();
    extension->kill();
    const auto again = window_.waitForEntry(4, kAnswerMs);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, kSwitchAcquired);
    EXPECT_LT(msBetween(killedAt, again->at), 1500);

    // The application owns the abandoned mutex once, so one release lets the next extension in.
    auto next = startExtension();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->request("takeover 3000"), answer(lx62::kernel::kWaitObject0));
    ASSERT_TRUE(window_.waitForEntry(6, kAnswerMs));
    EXPECT_EQ(window_.codes(), (std::vector<int32_t>{2, 3, 4, 2, 3, 4}));
}

TEST_F(Handover, StoppingWhileWaitingForTheDeviceReportsNothing)
{
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    ASSERT_EQ(extension->request("hold 0"), answer(lx62::kernel::kWaitObject0));
    startApplication(true);
    EXPECT_FALSE(window_.waitForEntry(1, 300));

    const auto stoppingAt = Clock::now();
    switcher_.reset();
    EXPECT_LT(msBetween(stoppingAt, Clock::now()), 1500);
    EXPECT_TRUE(window_.codes().empty());
}

TEST_F(Handover, StoppingWhileHoldingGivesTheDeviceUpWithoutWaitingForTheWindow)
{
    startApplication(false);
    ASSERT_TRUE(window_.waitForEntry(1, kAnswerMs));

    const auto stoppingAt = Clock::now();
    switcher_.reset();
    EXPECT_LT(msBetween(stoppingAt, Clock::now()), 1500);
    EXPECT_EQ(window_.codes(), (std::vector<int32_t>{2, 3}));

    auto extension = startExtension();
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->request("hold 0"), answer(lx62::kernel::kWaitObject0));
}

// CPJMutex against another process.

TEST_F(Handover, MutexHeldByAnotherProcessAndAbandonedByIt)
{
    auto extension = startExtension();
    ASSERT_TRUE(extension);
    ASSERT_EQ(extension->request("hold 0"), answer(lx62::kernel::kWaitObject0));

    CPJMutex mutex;
    ASSERT_TRUE(mutex.create(handoverObjectName(prefix_, kDeviceHandoverMutexSuffix).c_str()));
    CPJEvent event; // held here too, so the crash leaves no object file behind
    ASSERT_TRUE(event.open(handoverObjectName(prefix_, kDeviceHandoverEventSuffix).c_str()));
    const auto before = Clock::now();
    EXPECT_FALSE(mutex.tryLock(150));
    EXPECT_GE(msBetween(before, Clock::now()), 150);

    extension->kill();
    EXPECT_TRUE(mutex.tryLock(kAnswerMs)) << "abandoned: acquired, and owned";
    EXPECT_TRUE(mutex.release());
    EXPECT_FALSE(mutex.release());
}

} // namespace
