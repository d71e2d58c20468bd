// The effect managers against a recording device memory and recording windows: the resource
// table of switching on, edit states and the slots' owners, type changes, pair links and the
// reverb window.
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/IEffectHub.h"
#include "mixer/scenes/effects/MasterEffectManager.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"
#include "testsupport/FakeParmlink.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using lx62::testsupport::FakeParmlink;
namespace param = lx62::protocol::param;
using Log = std::vector<std::string>;

namespace {

// Notifies like the application's hub; paired reads ChPairOnf of the channel's element.
class Notifier : public QObject
{
    Q_OBJECT
signals:
    void digitalLayoutChanged();
};

class TestHub final : public IEffectHub
{
public:
    explicit TestHub(FakeParmlink* link) : link(link) {}

    ILXParmlink* parmlink() const override { return link; }
    IModelService* modelService() const override { return link; }
    bool isPaired(int channel) const override
    {
        return channel >= 0 && channel < 6 && link->peek(param::ChPairOnf, elementOf(channel)) != 0;
    }
    uint16_t elementOf(int channel) const override { return static_cast<uint16_t>(channel); }
    int inputChannelOf(int strip) const override
    {
        return strip >= 0 && strip < 6 ? inputs[size_t(strip)] : -1;
    }
    QString channelName(int channel, bool) const override { return QString::number(channel); }
    int chFxKind(int channel) const override { return kinds[size_t(channel)]; }
    int chFxType(int channel) const override { return ampTypes[size_t(channel)]; }
    int fxInsPoint(int channel) const override { return points[size_t(channel)]; }
    void setChFxType(int channel, int t) override
    {
        kinds[size_t(channel)] = t > 0 ? 1 : 0;
        ampTypes[size_t(channel)] = t > 0 ? t - 1 : 0;
        typeLog.push_back("type " + std::to_string(channel) + "=" + std::to_string(t));
    }
    QObject* notifier() override { return &notices; }

    FakeParmlink* link;
    std::array<int, 6> kinds{};
    std::array<int, 6> ampTypes{};
    std::array<int, 6> points{};
    std::array<int, 6> inputs{0, 1, 2, 3, 4, 5};
    Log typeLog;
    Notifier notices;
};

// A window as the managers see it: it records what it is asked and, like the real one, reports
// closed and deletes itself when it closes.
class TestWindow : public QObject, public IEffectWindow
{
    Q_OBJECT

public:
    TestWindow(const EffectWindowRequest& request, Log& log, bool paired)
        : request(request), log(log), current(request.channel), paired(paired)
    {
    }

    QObject* object() override { return this; }
    void setChannel(int channel) override
    {
        current = channel;
        log.push_back(name() + " setChannel " + std::to_string(channel));
    }
    int channel() const override { return current; }
    void showWindow() override { log.push_back(name() + " show"); }
    void hideWindow() override { log.push_back(name() + " hide"); }
    void raiseWindow() override { log.push_back(name() + " raise"); }
    void closeWindow() override
    {
        log.push_back(name() + " close");
        // As the close button: the odd partner first, then the channel.
        const int type = request.reverb ? request.reverbType : request.kind;
        if (paired) {
            emit closed(current + 1, 1, type);
        }
        emit closed(current, 1, type);
        emit closed(current, 1);
        deleteLater();
    }
    void postClose() override { log.push_back(name() + " postClose"); }
    void deleteWindow() override
    {
        log.push_back(name() + " delete");
        delete this;
    }
    QPoint position() const override { return {}; }

    std::string name() const
    {
        return request.reverb ? "reverb"
                              : "window" + std::to_string(request.kind) + "/" + std::to_string(opened);
    }

    EffectWindowRequest request;
    Log& log;
    int current;
    bool paired;
    int opened = 0;

signals:
    void closed(int channel, int state, int type);
    void closed(int channel, int state);
    void changedCh(int channel);
};

class EffectManagers : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "effect_manager_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    void SetUp() override
    {
        const EffectWindowFactory factory = [this](const EffectWindowRequest& request) {
            auto* window = new TestWindow(request, windowLog, pairedWindows);
            window->opened = request.channel;
            windowLog.push_back(window->name() + " open");
            windows.push_back(window);
            return window;
        };
        effects.setWindowFactory(factory);
        master.setWindowFactory(factory);
        QObject::connect(&effects, &EffectManager::effectEditValueChanged, [this](int ch, int state) {
            events.push_back("edit " + std::to_string(ch) + "=" + std::to_string(state));
        });
        QObject::connect(&effects, &EffectManager::effectOnOffValueChanged, [this](int ch, bool on) {
            events.push_back("onoff " + std::to_string(ch) + "=" + std::to_string(on));
        });
        QObject::connect(&effects, &EffectManager::notEnoughResources,
                         [this] { events.push_back("Not enough FX resources."); });
        QObject::connect(&master, &MasterEffectManager::effectEditValueChanged, [this](int ch, int state) {
            events.push_back("master " + std::to_string(ch) + "=" + std::to_string(state));
        });
    }

    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void insert(int channel, int value = 1, uint16_t patch = param::ChFxInsPrePatch)
    {
        link->poke(patch, static_cast<uint16_t>(channel), value);
    }
    void pair(int even)
    {
        link->poke(param::ChPairOnf, static_cast<uint16_t>(even), 1), link->poke(0, uint16_t(even + 1), 1);
    }
    void clearLogs()
    {
        link->clearLog();
        events.clear();
        windowLog.clear();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    lx62::com::ComPtr<FakeParmlink> link = lx62::com::ComPtr<FakeParmlink>::adopt(new FakeParmlink);
    TestHub hub{link.get()};
    EffectManager effects{&hub};
    MasterEffectManager master{&hub};
    Log events;
    Log windowLog;
    std::vector<QPointer<TestWindow>> windows;
    bool pairedWindows = false;
};

// --- Switching on and off within the resources ---

TEST_F(EffectManagers, SwitchingOnFollowsTheResourceTable)
{
    struct Case
    {
        const char* name;
        bool paired;
        int kind;
        HRESULT check;
        bool insertedBefore;
        bool accepted;
        Log calls;
        Log events;
    };
    const std::vector<Case> cases{
        {"strip fits", false, 0, 0, false, true, {"check 0/2", "assign 0/2/1"}, {}},
        {"amp on the strip's channel",
         false,
         1,
         4096,
         false,
         true,
         {"check 1/2", "release 0/2", "release 1/2", "assign 1/2/1", "set 102/0=3"},
         {}},
        {"already there", false, 0, 16, true, true, {"check 0/2"}, {}},
        {"not now, nothing inserted",
         false,
         0,
         16,
         false,
         false,
         {"check 0/2"},
         {"onoff 2=0", "Not enough FX resources."}},
        {"no DSP unit left",
         false,
         0,
         256,
         false,
         false,
         {"check 0/2"},
         {"onoff 2=0", "Not enough FX resources."}},
        {"failure", false, 1, 1, false, false, {"check 1/2"}, {"onoff 2=0", "Not enough FX resources."}},
        {"pair fits", true, 0, 0, false, true, {"check 0/2", "assign 0/2/1"}, {"edit 3=1"}},
        {"amp on a pair",
         true,
         1,
         4096,
         false,
         false,
         {"check 1/2"},
         {"onoff 2=0", "Not enough FX resources."}},
        {"pair, already there",
         true,
         0,
         16,
         true,
         false,
         {"check 0/2"},
         {"onoff 2=0", "Not enough FX resources."}},
    };
    for (const Case& c : cases) {
        link->poke(param::ChPairOnf, 2, c.paired ? 1 : 0);
        insert(2, c.insertedBefore ? 1 : 0);
        hub.kinds[2] = c.kind;
        hub.ampTypes[2] = c.kind == 1 ? 3 : 0;
        hub.points[2] = 1;
        link->setEffectResource(uint16_t(c.kind), 2, c.check);
        clearLogs();
        EXPECT_EQ(effects.setEffectOn(2, true), c.accepted) << c.name;
        Log calls = link->calls();
        std::erase_if(calls, [](const std::string& call) { return call.rfind("set 0/", 0) == 0; });
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
    clearLogs();
    hub.kinds[4] = 1;
    EXPECT_TRUE(effects.setEffectOn(4, false));
    EXPECT_EQ(link->calls(), Log{"release 1/4"}) << "off releases the channel's kind, nothing else";
}

TEST_F(EffectManagers, TypeChangeTestAcceptsWhatCanBeMadeToFit)
{
    for (const auto& [result, fits] : std::vector<std::pair<HRESULT, bool>>{
             {0, true}, {16, true}, {4096, true}, {256, false}, {1, false}}) {
        link->setEffectResource(1, 3, result);
        clearLogs();
        EXPECT_EQ(effects.resourceAvailable(3, 2), fits) << result;
        EXPECT_EQ(link->calls(), Log{"check 1/3"}) << "an amp type is asked as kind 1";
        EXPECT_EQ(events.size(), fits ? 0u : 1u) << result;
    }
}

// --- Edit states and owners ---

TEST_F(EffectManagers, EditMovesTheSlotWindowBetweenChannelsOfOneKind)
{
    insert(0);
    insert(2);
    insert(4, 1, param::ChGtrFxInsPrePatch);
    hub.kinds[4] = 1;
    effects.setEditState(0, 2);
    ASSERT_NE(effects.effectWindow(0), nullptr);
    EXPECT_TRUE(effects.isEditing(0));
    clearLogs();

    effects.setEditState(2, 2);
    EXPECT_EQ(events, Log{"edit 0=1"});
    EXPECT_EQ(windowLog, (Log{"window0/0 setChannel 2", "window0/0 raise"}));
    EXPECT_EQ(effects.slotOwner(0), 2);
    EXPECT_FALSE(effects.isEditing(0));

    clearLogs();
    effects.setEditState(4, 2);
    EXPECT_EQ(events, Log{}) << "an amp window leaves the strip's owner alone";
    EXPECT_EQ(windowLog, Log{"window1/4 open"});
    EXPECT_EQ(effects.slotOwner(0), 2);
    EXPECT_EQ(effects.slotOwner(1), 4);

    clearLogs();
    effects.setEditState(2, 1);
    EXPECT_EQ(events, Log{"edit 2=1"});
    EXPECT_EQ(windowLog, Log{"window0/0 close"}) << "closed quietly: its closed signal is not heard";
    EXPECT_EQ(effects.effectWindow(2), nullptr);
    EXPECT_EQ(effects.slotOwner(0), -1);
}

TEST_F(EffectManagers, WindowClosedByItsUserStopsTheEditOfThePair)
{
    pair(2);
    insert(2, 2); // a pair's strip takes units on both elements
    insert(3, 3);
    pairedWindows = true;
    effects.setEditState(2, 2);
    ASSERT_EQ(windows.size(), 1u);
    clearLogs();
    windows[0]->closeWindow(); // its close button
    settle();
    EXPECT_EQ(events, (Log{"edit 3=1", "edit 2=1"}))
        << "the odd partner's report stops the pair; the window then closes quietly";
    EXPECT_EQ(effects.effectWindow(2), nullptr);
    EXPECT_EQ(effects.slotOwner(0), -1);
    EXPECT_TRUE(windows[0].isNull());
}

TEST_F(EffectManagers, AWindowThatWentIsNeverUsed)
{
    insert(1);
    effects.setEditState(1, 2);
    ASSERT_EQ(windows.size(), 1u);
    delete windows[0].data(); // gone without a word, e.g. with its QObject parent
    EXPECT_EQ(effects.effectWindow(1), nullptr);
    effects.showWindows();
    effects.closeWindows();
    effects.setEditState(1, 2);
    EXPECT_EQ(windows.size(), 2u) << "a new window opens in place of the lost one";
}

TEST_F(EffectManagers, ShownAgainAWindowRereadsItsChannel)
{
    insert(0);
    effects.setEditState(0, 2);
    effects.hideWindows();
    clearLogs();
    effects.showWindows();
    EXPECT_EQ(windowLog, (Log{"window0/0 show", "window0/0 setChannel 0"}))
        << "insert and pair changes that came while it was hidden reach the panel";
}

TEST_F(EffectManagers, ChannelPickedInTheWindowBecomesTheOwner)
{
    pair(0);
    insert(0);
    insert(2);
    effects.setEditState(0, 2);
    clearLogs();
    effects.slotEffectChannelChanged(2);
    EXPECT_EQ(events, (Log{"edit 0=1", "edit 1=1", "edit 2=2"}));
    EXPECT_EQ(effects.slotOwner(0), 2);
}

// --- Type changes ---

TEST_F(EffectManagers, TypeChangeWhileEditingOpensTheNewTypesWindow)
{
    insert(2);
    effects.setEditState(2, 2);
    ASSERT_EQ(windows.size(), 1u);
    link->setEffectResource(1, 2, 4096);
    clearLogs();
    effects.changeType(2, 3);
    settle();
    EXPECT_TRUE(windows[0].isNull()) << "the strip's window went";
    EXPECT_EQ(hub.typeLog.back(), "type 2=3");
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->request.kind, 1);
    EXPECT_EQ(windows[1]->request.channel, 2);
    EXPECT_EQ(effects.slotOwner(3), 2) << "Lead is slot 3";
    EXPECT_EQ(effects.slotOwner(0), -1);
    EXPECT_EQ(events, Log{}) << "the old window closed quietly";
    const Log calls = link->calls();
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 5),
              (Log{"check 1/2", "release 0/2", "release 1/2", "assign 1/2/0", "set 102/0=2"}));
}

TEST_F(EffectManagers, TypeChangeThatCannotBeSwitchedOnEndsTheEdit)
{
    insert(2);
    effects.setEditState(2, 2);
    link->setEffectResource(1, 2, 256);
    clearLogs();
    effects.changeType(2, 1);
    EXPECT_EQ(events, (Log{"onoff 2=0", "Not enough FX resources.", "edit 2=1"}));
    EXPECT_EQ(windows.size(), 1u) << "no window for a type that is not on";
}

TEST_F(EffectManagers, TypeChangeOfAPairSetsBothChannels)
{
    pair(0);
    hub.typeLog.clear();
    effects.changeType(0, 0);
    EXPECT_EQ(hub.typeLog, (Log{"type 0=0", "type 1=0"}));
}

// --- Pairs ---

TEST_F(EffectManagers, LinkingClosesTheOddChannelsWindowBeforeThePairIsWritten)
{
    insert(3);
    effects.setEditState(3, 2);
    ASSERT_EQ(windows.size(), 1u);
    clearLogs();
    effects.checkPairLink(2, true); // channel 2 has no effect
    settle();
    EXPECT_TRUE(windows[0].isNull());
    EXPECT_EQ(events, Log{"edit 3=1"});
    EXPECT_EQ(link->calls(), Log{}) << "nothing written yet";

    // Both inserted with one kind: the odd window stays.
    insert(2);
    effects.setEditState(3, 2);
    clearLogs();
    effects.checkPairLink(3, true);
    EXPECT_EQ(events, Log{});
}

TEST_F(EffectManagers, LinkWithoutRoomReleasesBothAndFallsBackToTheStrip)
{
    insert(2);
    hub.kinds = {0, 0, 1, 0, 0, 0};
    link->setEffectResource(1, 3, 256);
    pair(2);
    clearLogs();
    effects.applyPairLink(2, true);
    const Log calls = link->calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 3), (Log{"check 1/3", "release 1/2", "release 0/3"}));
    EXPECT_EQ(hub.typeLog, (Log{"type 2=0", "type 3=0"}));
    clearLogs();
    effects.applyPairLink(3, true);
    EXPECT_EQ(link->calls(), Log{}) << "the odd strip does nothing";
}

TEST_F(EffectManagers, PairFollowMovesTheOwnerToTheEvenChannel)
{
    insert(2);
    insert(3);
    effects.setEditState(3, 2);
    clearLogs();
    effects.followPairWindow(2, true);
    EXPECT_EQ(events, (Log{"edit 2=2", "edit 3=1"}));
    EXPECT_EQ(effects.slotOwner(0), 2);
    EXPECT_EQ(windowLog, Log{"window0/3 setChannel 2"});
    clearLogs();
    effects.followPairWindow(-1, true);
    effects.followPairWindow(3, true);
    EXPECT_EQ(events, Log{});
}

// --- Layout, teardown ---

TEST_F(EffectManagers, ChannelsThatLeaveTheLayoutLoseTheirEffect)
{
    insert(5);
    effects.setEditState(5, 2);
    hub.inputs = {0, 1, 2, 3, 4, -1};
    clearLogs();
    emit hub.notices.digitalLayoutChanged();
    settle();
    EXPECT_EQ(events, Log{"edit 5=1"});
    EXPECT_EQ(link->calls(), Log{"release 0/5"});
    EXPECT_EQ(effects.effectWindow(5), nullptr);
}

TEST_F(EffectManagers, TeardownDeletesWindowsWithoutSignals)
{
    insert(0);
    insert(1, 1, param::ChGtrFxInsPostPatch);
    hub.kinds[1] = 1;
    effects.setEditState(0, 2);
    effects.setEditState(1, 2);
    clearLogs();
    effects.closeWindows();
    EXPECT_EQ(windowLog, (Log{"window0/0 postClose", "window1/1 postClose"}));
    clearLogs();
    effects.deleteWindows();
    EXPECT_EQ(windowLog, (Log{"window0/0 delete", "window1/1 delete"}));
    EXPECT_EQ(events, Log{});
    EXPECT_EQ(effects.effectWindow(0), nullptr);
}

// --- Reverb ---

TEST_F(EffectManagers, MasterButtonOpensThenClosesTheReverbWindow)
{
    link->poke(param::FxRevType, 0, 2);
    master.setWindowState(8, 2);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->request.reverb);
    EXPECT_EQ(windows[0]->request.reverbType, 2);
    EXPECT_EQ(windows[0]->request.channel, 8);
    EXPECT_EQ(master.window(), windows[0].data());

    master.setWindowState(8, 2);
    EXPECT_EQ(windows.size(), 1u) << "pressed while open: raised, not opened again";

    events.clear();
    master.setWindowState(8, 1);
    settle();
    EXPECT_TRUE(windows[0].isNull());
    EXPECT_EQ(master.window(), nullptr);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "master 8=1") << "the button ends enabled and off";
}

} // namespace

#include "EffectManagerTest.moc"
