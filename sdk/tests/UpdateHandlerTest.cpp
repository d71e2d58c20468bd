#include "sdk/base/UpdateHandler.h"
#include "sdk/base/IPtr.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Korvat;

namespace {

using Log = std::vector<std::string>;

// A watched object that records its follow-up notifications.
class Subject : public FObject
{
public:
    explicit Subject(Log& log) : log(log) {}
    void changeDone(int32 message) override { log.push_back("changeDone " + std::to_string(message)); }

private:
    Log& log;
};

// A dependent that records its calls and can run an action inside them.
class Watcher : public FObject
{
public:
    Watcher(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void update(FUnknown*, int32 message) override
    {
        log.push_back(name + " " + std::to_string(message));
        if (action) {
            action();
        }
    }
    std::function<void()> action;

private:
    Log& log;
    std::string name;
};

class UpdateHandlerTest : public testing::Test
{
protected:
    UpdateHandlerTest()
    {
        handler = owned(new UpdateHandler);
        subject = owned(new Subject(log));
        first = owned(new Watcher(log, "first"));
        second = owned(new Watcher(log, "second"));
    }

    FUnknown* object() { return static_cast<FObject*>(subject); }

    Log log;
    IPtr<UpdateHandler> handler;
    IPtr<Subject> subject;
    IPtr<Watcher> first;
    IPtr<Watcher> second;
};

} // namespace

TEST_F(UpdateHandlerTest, BecomesTheModuleHandlerWhileItLives)
{
    EXPECT_EQ(FObject::getUpdateHandler(), static_cast<IUpdateHandler*>(handler));
    IPtr<UpdateHandler> another = owned(new UpdateHandler);
    EXPECT_EQ(FObject::getUpdateHandler(), static_cast<IUpdateHandler*>(handler));
    EXPECT_STREQ(handler->className(), "UpdateHandler");
    EXPECT_TRUE(handler->isKindOf("FObject"));
    EXPECT_TRUE(queryInterfaceAs<IUpdateManager>(static_cast<IUpdateHandler*>(handler)) != nullptr);
}

TEST_F(UpdateHandlerTest, DependentsAreCalledInTheOrderTheyWereAdded)
{
    EXPECT_EQ(handler->addDependent(object(), second), kResultOk);
    EXPECT_EQ(handler->addDependent(object(), first), kResultOk);
    subject->changed(); // through the module handler
    EXPECT_EQ(log, (Log{"second 1", "first 1", "changeDone 1"}));
}

TEST_F(UpdateHandlerTest, TriggerWithoutDependentsStillFollowsUpExceptOnDestruction)
{
    EXPECT_EQ(handler->triggerUpdates(object(), 5), kResultFalse);
    EXPECT_EQ(handler->triggerUpdates(object(), IDependent::kDestroyed), kResultFalse);
    EXPECT_EQ(log, (Log{"changeDone 5"}));
}

TEST_F(UpdateHandlerTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(handler->addDependent(nullptr, first), kResultFalse);
    EXPECT_EQ(handler->addDependent(object(), nullptr), kResultFalse);
    EXPECT_EQ(handler->removeDependent(nullptr, nullptr), kResultFalse);
    EXPECT_EQ(handler->triggerUpdates(nullptr, 1), kResultFalse);
    EXPECT_EQ(handler->deferUpdates(nullptr, 1), kResultFalse);
    EXPECT_EQ(handler->cancelUpdates(nullptr), kResultFalse);
}

TEST_F(UpdateHandlerTest, ObjectsAreKeyedByTheirCanonicalPointer)
{
    // Asked through another of its faces, the handler is still the same watched object.
    handler->addDependent(static_cast<IUpdateManager*>(handler), first);
    EXPECT_EQ(handler->triggerUpdates(static_cast<FObject*>(handler), 3), kResultOk);
    EXPECT_EQ(log, (Log{"first 3"}));
}

TEST_F(UpdateHandlerTest, ADependentRemovedDuringThePassIsNotCalledLater)
{
    handler->addDependent(object(), first);
    handler->addDependent(object(), second);
    first->action = [&] { handler->removeDependent(object(), second); };
    handler->triggerUpdates(object(), 1);
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1"}));
}

TEST_F(UpdateHandlerTest, ADependentRemovingItselfIsNotCalledAgain)
{
    handler->addDependent(object(), first);
    first->action = [&] { handler->removeDependent(object(), first); };
    handler->triggerUpdates(object(), 1);
    handler->triggerUpdates(object(), 2);
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1"}));
}

TEST_F(UpdateHandlerTest, RemovalFromAnotherThreadDuringThePassIsRespected)
{
    handler->addDependent(object(), first);
    handler->addDependent(object(), second);
    std::mutex mutex;
    std::condition_variable wake;
    bool removed = false;
    std::thread remover;
    first->action = [&] {
        remover = std::thread([&] {
            handler->removeDependent(nullptr, second); // from every object
            std::lock_guard guard(mutex);
            removed = true;
            wake.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(wake.wait_for(lock, std::chrono::seconds(10), [&] { return removed; }));
    };
    handler->triggerUpdates(object(), 1);
    remover.join();
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1"}));
}

TEST_F(UpdateHandlerTest, DeferredChangesAreKeptOncePerMessage)
{
    handler->addDependent(object(), first);
    handler->deferUpdates(object(), 1);
    handler->deferUpdates(object(), 1);
    handler->deferUpdates(object(), 4);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(handler->triggerDeferedUpdates(), kResultOk);
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1", "first 4", "changeDone 4"}));
    log.clear();
    handler->triggerDeferedUpdates();
    EXPECT_TRUE(log.empty());
}

TEST_F(UpdateHandlerTest, DeferringWithoutDependentsFollowsUpAtOnce)
{
    subject->deferChange(6);
    EXPECT_EQ(log, (Log{"changeDone 6"}));
}

TEST_F(UpdateHandlerTest, TriggeringOneObjectsDeferredChangesLeavesOthers)
{
    Log otherLog;
    IPtr<Subject> other = owned(new Subject(otherLog));
    handler->addDependent(object(), first);
    handler->addDependent(static_cast<FObject*>(other), second);
    handler->deferUpdates(static_cast<FObject*>(other), 2);
    handler->deferUpdates(object(), 1);
    handler->triggerDeferedUpdates(object());
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1"}));
    log.clear();
    handler->triggerDeferedUpdates(static_cast<FObject*>(other));
    EXPECT_EQ(log, (Log{"second 2"}));
}

TEST_F(UpdateHandlerTest, RemovingTheLastDependentDropsDeferredChanges)
{
    handler->addDependent(object(), first);
    handler->addDependent(object(), second);
    handler->deferUpdates(object(), 1);
    handler->removeDependent(object(), first);
    handler->removeDependent(object(), first); // not there any more: changes nothing
    handler->triggerDeferedUpdates();
    EXPECT_EQ(log, (Log{"second 1", "changeDone 1"}));

    log.clear();
    handler->deferUpdates(object(), 1);
    handler->removeDependent(object(), second);
    handler->triggerDeferedUpdates();
    EXPECT_TRUE(log.empty());
}

TEST_F(UpdateHandlerTest, RemovingAllDependentsOfAnObject)
{
    handler->addDependent(object(), first);
    handler->addDependent(object(), second);
    EXPECT_EQ(handler->removeDependent(object(), nullptr), kResultOk);
    EXPECT_EQ(handler->triggerUpdates(object(), 1), kResultFalse);
}

TEST_F(UpdateHandlerTest, CancelDropsEveryDeferredChangeOfTheObject)
{
    handler->addDependent(object(), first);
    handler->deferUpdates(object(), 1);
    handler->deferUpdates(object(), 2);
    EXPECT_EQ(handler->cancelUpdates(object()), kResultOk);
    handler->triggerDeferedUpdates();
    EXPECT_TRUE(log.empty());
}

TEST_F(UpdateHandlerTest, DeferredChangeOfAnObjectInPassStaysQueued)
{
    handler->addDependent(object(), first);
    handler->deferUpdates(object(), 9);
    first->action = [&] {
        first->action = nullptr;
        handler->triggerDeferedUpdates(object());
    };
    handler->triggerUpdates(object(), 1);
    EXPECT_EQ(log, (Log{"first 1", "changeDone 1"}));
    log.clear();
    handler->triggerDeferedUpdates();
    EXPECT_EQ(log, (Log{"first 9", "changeDone 9"}));
}
