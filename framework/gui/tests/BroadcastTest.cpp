// The (tag, value) pair between controls and editors: order, enabling, duplicates and unlinking.
#include "framework/gui/panes/ZBroadcaster.h"
#include "framework/gui/panes/ZListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lx62::gui::test {
namespace {

struct Received
{
    std::string who;
    int32_t tag;
    float value;
    intptr_t pointer;
};

class RecordingListener : public ZListener
{
public:
    RecordingListener(std::string name, std::vector<Received>& log) : name_(std::move(name)), log_(log) {}
    void valueChanged(int32_t tag, float value) override { log_.push_back({name_, tag, value, 0}); }
    void valueChangedInt(int32_t tag, intptr_t value) override { log_.push_back({name_, tag, 0, value}); }

private:
    std::string name_;
    std::vector<Received>& log_;
};

TEST(Broadcast, ListenersHearInTheOrderTheyWereAddedAndDisabledOnesAreSkipped)
{
    std::vector<Received> log;
    RecordingListener a("a", log), b("b", log), c("c", log);
    ZBroadcaster control;
    EXPECT_TRUE(control.addListener(&a));
    EXPECT_TRUE(c.addBroadcaster(&control)) << "either side links both";
    EXPECT_TRUE(control.addListener(&b));
    control.broadcast(7, 0.25f);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].who + log[1].who + log[2].who, "acb");
    EXPECT_EQ(log[1].tag, 7);
    EXPECT_EQ(log[1].value, 0.25f);

    log.clear();
    c.setEnabled(false);
    control.broadcast(7, 1.0f);
    EXPECT_EQ(log.size(), 2u);
    int dummy = 0;
    control.broadcastInt(9, reinterpret_cast<intptr_t>(&dummy));
    EXPECT_EQ(log.back().pointer, reinterpret_cast<intptr_t>(&dummy));

    log.clear();
    control.setEnabled(false);
    control.broadcast(7, 1.0f);
    control.broadcastInt(7, 1);
    EXPECT_TRUE(log.empty()) << "a disabled broadcaster sends nothing";
}

TEST(Broadcast, NullAndDuplicatePartnersAreRefused)
{
    std::vector<Received> log;
    RecordingListener editor("editor", log);
    ZBroadcaster control;
    EXPECT_FALSE(control.addListener(nullptr));
    EXPECT_TRUE(control.addListener(&editor));
    EXPECT_FALSE(control.addListener(&editor));
    EXPECT_FALSE(editor.addBroadcaster(&control));
    control.broadcast(1, 0.5f);
    EXPECT_EQ(log.size(), 1u) << "one entry, one call";
    EXPECT_TRUE(control.hasListener(&editor));
    EXPECT_TRUE(editor.hasBroadcaster(&control));
    EXPECT_FALSE(control.hasListener(nullptr));
    EXPECT_TRUE(editor.removeBroadcaster(&control));
    EXPECT_FALSE(control.hasListener(&editor));
    EXPECT_FALSE(control.removeListener(&editor));
    EXPECT_FALSE(editor.removeBroadcaster(nullptr));
}

TEST(Broadcast, DestroyingEitherSideLeavesTheOtherWithoutIt)
{
    std::vector<Received> log;
    auto editor = std::make_unique<RecordingListener>("editor", log);
    auto first = std::make_unique<ZBroadcaster>();
    ZBroadcaster second;
    first->addListener(editor.get());
    second.addListener(editor.get());
    first.reset();
    EXPECT_TRUE(editor->hasBroadcaster(&second));
    editor.reset();
    EXPECT_FALSE(second.hasListener(nullptr));
    second.broadcast(1, 1.0f);
    EXPECT_TRUE(log.empty());
}

// A listener breaking the rule and leaving during the broadcast must not bring the editor down.
TEST(Broadcast, AListenerLeavingDuringTheBroadcastDoesNoHarm)
{
    std::vector<Received> log;
    ZBroadcaster control;
    class Leaving : public ZListener
    {
    public:
        explicit Leaving(ZBroadcaster& from) : from_(from) {}
        void valueChanged(int32_t, float) override { from_.removeListener(this); }

    private:
        ZBroadcaster& from_;
    } leaving(control);
    RecordingListener after("after", log);
    control.addListener(&leaving);
    control.addListener(&after);
    control.broadcast(3, 0.0f);
    control.broadcast(3, 0.0f);
    EXPECT_FALSE(control.hasListener(&leaving));
    EXPECT_GE(log.size(), 1u);
}

} // namespace
} // namespace lx62::gui::test
