// The editor core's host side: edits clamped and sent to the host, properties from the effect,
// the interface the effect asks for, and the meter fade-out.
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/controls/ZControl.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZView.h"
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/tests/NullEditorWrapper.h"
#include "framework/gui/tests/PaneProbes.h"
#include "framework/gui/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace lx62::gui::test {
namespace {

class HostBinding : public NullEditorWrapper
{
public:
    bool setEffectProperty(int32_t type, void*) override
    {
        effectSets.push_back(type);
        return true;
    }
    void setParameter(int32_t tag, float value) override { sent.emplace_back(tag, value); }
    void hostHook() override { ++hooks; }

    std::vector<std::pair<int32_t, float>> sent;
    std::vector<int32_t> effectSets;
    int hooks = 0;
};

class CoreEditor : public ZGuiEditor
{
public:
    explicit CoreEditor(ZEditorWrapper* wrapper) : ZGuiEditor(wrapper) {}
    void setParameter(int32_t index, float value) override { shown.emplace_back(index, value); }
    bool isOpen() const override { return openForTest; }
    void setSampleRate(double rate) override { sampleRate = rate; }
    void setBypass(uint8_t bypass) override { this->bypass = bypass; }

    std::vector<std::pair<int32_t, float>> shown;
    bool openForTest = false;
    double sampleRate = 0.0;
    int bypass = -1;
};

TEST(EditorCore, EditsAreClampedForTheHostAndReachTheControlsEvenOutsideTheStorage)
{
    HostBinding host;
    CoreEditor editor(&host);
    ZParameterStorageBase storage;
    storage.resize(1, 4);
    ASSERT_EQ(storage.getParameterCount(), 4);
    ASSERT_TRUE(editor.setProperty(2, &storage));
    EXPECT_EQ(editor.getParameterStorage(), &storage);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t index;
        float value;
        bool toHost;
        float expected;
    };
    const Case cases[] = {{1, 1.5f, true, 1.0f}, {1, -0.2f, true, 0.0f},  {2, 0.25f, true, 0.25f},
                          {3, nan, true, 0.0f},  {-1, 1.5f, false, 1.5f}, {4, -3.0f, false, -3.0f},
                          {0, 1.0f, true, 1.0f}};
    for (const Case& c : cases) {
        host.sent.clear();
        editor.shown.clear();
        editor.valueChanged(c.index, c.value); // what a control's broadcast does
        SCOPED_TRACE(c.index);
        ASSERT_EQ(editor.shown.size(), 1u);
        EXPECT_EQ(editor.shown[0].first, c.index);
        EXPECT_EQ(editor.shown[0].second, c.expected);
        ASSERT_EQ(host.sent.size(), c.toHost ? 1u : 0u);
        if (c.toHost) {
            EXPECT_EQ(host.sent[0], std::make_pair(c.index, c.expected));
        }
    }

    // Property 12: the storage's value goes to the controls.
    storage.setNormalized(2, 0.75f);
    editor.shown.clear();
    int32_t index = 2;
    EXPECT_TRUE(editor.setProperty(12, &index));
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.shown[0], std::make_pair(2, 0.75f));
}

TEST(EditorCore, PropertiesInterfaceAndHostPassThrough)
{
    HostBinding host;
    CoreEditor editor(&host);
    double rate = 48000.0;
    uint8_t bypass = 1;
    int32_t channels = 6;
    EXPECT_TRUE(editor.setProperty(5, &rate));
    EXPECT_EQ(editor.sampleRate, 48000.0);
    EXPECT_TRUE(editor.setProperty(9, &bypass));
    EXPECT_EQ(editor.bypass, 1);
    EXPECT_TRUE(editor.setProperty(13, &channels));
    int32_t count = 0;
    editor.getChannelCount(count);
    EXPECT_EQ(count, 6);
    for (int32_t type : {5, 6, 9, 10, 12, 13}) {
        EXPECT_FALSE(editor.setProperty(type, nullptr)) << type;
    }
    EXPECT_FALSE(editor.setProperty(11, &channels));
    EXPECT_FALSE(editor.setProperty(14, &channels));
    EXPECT_TRUE(editor.setProperty(7, nullptr));

    void* out = nullptr;
    EXPECT_TRUE(editor.getInterface(5000, &out));
    EXPECT_EQ(out, static_cast<ZGuiEditor*>(&editor));
    EXPECT_FALSE(editor.getInterface(5001, &out));
    EXPECT_FALSE(editor.getInterface(5000, nullptr));

    EXPECT_TRUE(editor.setEffectProperty(20, nullptr));
    EXPECT_EQ(host.effectSets, std::vector<int32_t>{20});
    editor.hostHook();
    EXPECT_EQ(host.hooks, 1);
    ZGuiEditor unbound(nullptr);
    EXPECT_FALSE(unbound.setEffectProperty(20, nullptr));
    unbound.hostHook();
}

TEST(EditorCore, MetersFadeOutOnlyWhenAudioStopsWhileOpen)
{
    CoreEditor editor(nullptr);
    EXPECT_EQ(editor.setAudioActive(false), 0);
    EXPECT_EQ(editor.getMeterFade(), 0.0f) << "stopped while closed: no fade, level 0";
    editor.stepMeterFade();
    EXPECT_EQ(editor.getMeterFade(), 0.0f);
    editor.setAudioActive(true);
    EXPECT_EQ(editor.getMeterFade(), 1.0f);

    editor.openForTest = true;
    editor.setAudioActive(false);
    EXPECT_EQ(editor.getMeterFade(), 1.0f);
    // The float steps the fade takes: 0.9048373 after one idle, 0.3678786 after ten, 0 at 136.
    int steps = 0;
    float after1 = 0, after10 = 0;
    while (editor.getMeterFade() > 0.0f && steps < 1000) {
        editor.stepMeterFade();
        ++steps;
        if (steps == 1) {
            after1 = editor.getMeterFade();
        }
        if (steps == 10) {
            after10 = editor.getMeterFade();
        }
    }
    EXPECT_NEAR(after1, 0.9048373f, 2e-7f);
    EXPECT_NEAR(after10, 0.3678786f, 2e-6f);
    EXPECT_EQ(steps, 136);
    EXPECT_EQ(editor.getMeterFade(), 0.0f);

    editor.setAudioActive(true);
    EXPECT_EQ(editor.getMeterFade(), 1.0f);
    editor.setAudioActive(false);
    EXPECT_EQ(editor.getMeterFade(), 1.0f) << "a new stop starts from full again";
}

} // namespace
} // namespace lx62::gui::test

namespace lx62::gui::test {
namespace {

// A host that answers the storage and a block size, and nothing else.
class StorageHost : public HostBinding
{
public:
    bool getEffectProperty(int32_t type, void* value) override
    {
        if (type == 2) {
            *static_cast<void**>(value) = storage;
            return true;
        }
        if (type == 6) {
            *static_cast<int32_t*>(value) = 512;
            return true;
        }
        return false;
    }
    ZParameterStorageBase* storage = nullptr;
};

class CountingControl : public ZControl
{
public:
    CountingControl(ZGuiEditor* owner, int32_t tag, int* deleted)
        : ZControl(owner, {0, 0, 300, 200}, tag), deleted_(deleted)
    {
    }
    ~CountingControl() override { ++*deleted_; }
    void setParameter(int32_t tag, float value) override
    {
        received.emplace_back(tag, value);
        ZControl::setParameter(tag, value);
    }
    std::vector<std::pair<int32_t, float>> received;

private:
    int* deleted_;
};

class BuildingEditor : public ZGuiEditor
{
public:
    explicit BuildingEditor(ZEditorWrapper* wrapper) : ZGuiEditor(wrapper) {}
    void onOpen() override
    {
        ++opened;
        control = new CountingControl(this, 1, &deleted);
        getPaneList().add(control);
        getControlList().add(control);
        getRootView()->addChild(control);
        popup = new ProbePane(this, {10, 10, 20, 20});
        getPaneList().add(popup);
        getRootView()->addChild(popup);
    }
    void onClose() override { ++closed; }
    void setSampleRate(double rate) override { sampleRate = rate; }
    void setBlockSize(int32_t size) override { blockSize = size; }

    int opened = 0;
    int closed = 0;
    int deleted = 0;
    double sampleRate = 0;
    int32_t blockSize = 0;
    CountingControl* control = nullptr;
    ProbePane* popup = nullptr;
};

TEST(EditorCore, OpenPollAndCloseKeepTheControlsInStepAndOwnThePanes)
{
    ZParameterStorageBase storage;
    storage.resize(1, 3);
    storage.setNormalized(1, 0.5f);
    StorageHost host;
    host.storage = &storage;
    BuildingEditor editor(&host);
    editor.open(ZPoint{5, 7});
    ASSERT_TRUE(editor.isOpen());
    editor.open(ZPoint{5, 7});
    EXPECT_EQ(editor.opened, 1) << "opening twice does nothing";
    EXPECT_EQ(editor.getParameterStorage(), &storage);
    EXPECT_EQ(editor.sampleRate, 44100.0) << "an unanswered property keeps its preset";
    EXPECT_EQ(editor.blockSize, 512);
    int32_t w = 0, h = 0;
    editor.getSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    ZPoint at;
    editor.getPosition(at);
    EXPECT_EQ(at, (ZPoint{5, 7}));
    CountingControl& control = *editor.control;
    ASSERT_EQ(control.received.size(), 3u) << "every parameter shown at open";
    EXPECT_EQ(control.getValue(), 0.5f);

    HeadlessEvent event;
    control.received.clear();
    editor.idle(event, {}, 0, 0, 0);
    editor.idle(event, {}, 0, 0, 0);
    EXPECT_TRUE(control.received.empty()) << "unchanged polls touch no control";
    storage.setNormalized(2, 0.25f);
    editor.idle(event, {}, 0, 0, 0);
    ASSERT_EQ(control.received.size(), 1u);
    EXPECT_EQ(control.received[0], std::make_pair(2, 0.25f));

    // A value pushed while a popup is open closes it at the next idle, without commit.
    editor.setPopupPane(editor.popup);
    storage.setNormalized(0, 0.75f);
    editor.idle(event, {}, 0, 0, 0);
    EXPECT_EQ(editor.getPopupPane(), nullptr);
    const auto& calls = editor.popup->calls;
    EXPECT_TRUE(
        std::any_of(calls.begin(), calls.end(), [](const HookCall& c) { return c.hook == "closePopup-"; }));
    EXPECT_FALSE(
        std::any_of(calls.begin(), calls.end(), [](const HookCall& c) { return c.hook == "closePopup+"; }));

    editor.close();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.closed, 1);
    EXPECT_EQ(editor.deleted, 1) << "the panes go with the editor's close";
    EXPECT_EQ(editor.getParameterStorage(), nullptr);
    EXPECT_EQ(editor.getPaneList().count(), 0);
    EXPECT_EQ(editor.getControlList().count(), 0);
    editor.close();
    EXPECT_EQ(editor.closed, 1);

    editor.open(ZPoint{});
    EXPECT_EQ(editor.opened, 2) << "reopens with a new set of panes";
}

// A pane hidden (a light going out by a timer) while a small pane is dirty: what the host paints
// again covers the whole of what the hidden pane showed, once; with nothing else dirty too.
TEST(EditorCore, TheRedrawAreaCoversAPaneHiddenSinceTheLastAsk)
{
    StorageHost host;
    BuildingEditor editor(&host);
    editor.open(ZPoint{});
    RecordingCanvas canvas;
    editor.redrawAll(canvas, 0);
    ZRect area;
    ASSERT_FALSE(editor.getRedrawArea(area)) << "all painted";

    editor.control->hide();
    editor.popup->setDirty(true);
    ASSERT_TRUE(editor.getRedrawArea(area));
    EXPECT_EQ(area, (ZRect{0, 0, 300, 200})) << "the hidden pane's area, not only the dirty one's";
    editor.redrawAll(canvas, 0);
    EXPECT_FALSE(editor.getRedrawArea(area)) << "owed once";

    editor.control->show();
    editor.redrawAll(canvas, 0);
    editor.control->hide();
    ASSERT_TRUE(editor.getRedrawArea(area)) << "a hide alone is owed a paint";
    EXPECT_EQ(area, (ZRect{0, 0, 300, 200}));
    editor.close();
}

// A storage that tells when it goes.
class GoingStorage : public ZParameterStorageBase
{
public:
    explicit GoingStorage(bool* gone) : gone_(gone) { resize(1, 1); }
    ~GoingStorage() override { *gone_ = true; }

private:
    bool* gone_;
};

// Writes its view state into the storage it shows when it closes, as the reverb's editor does.
class StateKeepingEditor : public ZGuiEditor
{
public:
    explicit StateKeepingEditor(ZEditorWrapper* wrapper) : ZGuiEditor(wrapper) {}
    void onClose() override
    {
        closedWith = getParameterStorage();
        if (closedWith != nullptr) {
            closedWith->setNormalized(0, 0.25f);
        }
    }
    ZParameterStorageBase* closedWith = nullptr;
};

TEST(EditorCore, AStorageTheEffectLetsGoLivesUntilTheOpenEditorHasLetItGo)
{
    bool firstGone = false;
    bool secondGone = false;
    // What the effect holds: the reference its storage was made with.
    ZParameterStorageHolder effectStorage(new GoingStorage(&firstGone));
    StorageHost host;
    host.storage = effectStorage.get();
    StateKeepingEditor editor(&host);
    editor.open(ZPoint{});

    // The effect replaces its storage (the host set its buses); the editor moves on at its next
    // property 2.
    auto* second = new GoingStorage(&secondGone);
    effectStorage.reset(second);
    EXPECT_FALSE(firstGone) << "the open editor still shows it";
    host.storage = second;
    editor.setProperty(2, second);
    EXPECT_TRUE(firstGone) << "let go once the editor moved on";

    // The effect goes with its storage while the window is still open.
    effectStorage.reset();
    EXPECT_FALSE(secondGone);
    editor.close();
    EXPECT_EQ(editor.closedWith, second) << "closing writes into the storage it shows";
    EXPECT_TRUE(secondGone) << "and then lets it go";

    // A closed editor keeps no storage alive.
    bool thirdGone = false;
    ZParameterStorageHolder third(new GoingStorage(&thirdGone));
    editor.setProperty(2, third.get());
    third.reset();
    EXPECT_TRUE(thirdGone);
}

} // namespace
} // namespace lx62::gui::test

namespace lx62::gui::test {
namespace {

class RoutingEditor : public ZGuiEditor
{
public:
    RoutingEditor() : ZGuiEditor(nullptr) {}
    void onOpen() override
    {
        for (ProbePane** pane : {&a, &b}) {
            *pane = new ProbePane(this, pane == &a ? ZRect{0, 0, 100, 100} : ZRect{100, 0, 200, 100});
            getPaneList().add(*pane);
            getRootView()->addChild(*pane);
        }
    }
    ProbePane* a = nullptr;
    ProbePane* b = nullptr;
};

size_t hooks(const ProbePane& pane, const std::string& hook)
{
    return static_cast<size_t>(std::count_if(pane.calls.begin(), pane.calls.end(),
                                             [&](const HookCall& c) { return c.hook == hook; }));
}

TEST(EditorCore, MouseKeysAndPopupRouting)
{
    RoutingEditor editor;
    editor.open(ZPoint{});
    HeadlessEvent event;
    ProbePane& a = *editor.a;
    ProbePane& b = *editor.b;

    EXPECT_TRUE(editor.mouseDown(event, {50, 50}, 1, 0, 10));
    EXPECT_EQ(editor.getCapturePane(), &a);
    EXPECT_EQ(editor.getFocusPane(), &a);
    EXPECT_TRUE(editor.mouseMoved(event, {150, 50}, 1, 0, 20)) << "the capture follows outside the pane";
    EXPECT_EQ(hooks(a, "moved"), 1u);
    EXPECT_FALSE(editor.mouseUp(event, {150, 50}, 0, 0, 30));
    EXPECT_EQ(editor.getCapturePane(), nullptr);
    EXPECT_EQ(editor.getHoverPane(), &b) << "hover follows after the release";

    // Re-entry while busy is dropped.
    editor.setBusy(true);
    EXPECT_FALSE(editor.mouseDown(event, {50, 50}, 1, 0, 40));
    EXPECT_EQ(hooks(a, "down"), 1u);
    editor.setBusy(false);
    EXPECT_TRUE(editor.mouseDown(event, {50, 50}, 1, 0, 50));
    editor.mouseUp(event, {50, 50}, 0, 0, 60);

    // A press elsewhere closes the popup: with commit for the left button only.
    editor.setPopupPane(&b);
    editor.mouseDown(event, {50, 50}, 1, 0, 70);
    editor.mouseUp(event, {50, 50}, 0, 0, 80);
    EXPECT_EQ(hooks(b, "closePopup+"), 1u);
    editor.setPopupPane(&b);
    editor.mouseDown(event, {50, 50}, 2, 0, 90);
    editor.mouseUp(event, {50, 50}, 0, 0, 100);
    EXPECT_EQ(hooks(b, "closePopup-"), 1u);
    editor.setPopupPane(&b);
    editor.focusLost();
    EXPECT_EQ(hooks(b, "closePopup-"), 2u);
    EXPECT_EQ(editor.getPopupPane(), nullptr);

    // Keys: the popup first, then the focus pane.
    editor.setFocusPane(&a);
    EXPECT_TRUE(editor.keyDown(event, 'x', 0, 0, 110));
    EXPECT_EQ(hooks(a, "keyDown"), 1u);
    editor.setPopupPane(&b);
    EXPECT_TRUE(editor.keyUp(event, 'x', 0, 0, 120));
    EXPECT_EQ(hooks(b, "keyUp"), 1u);
    EXPECT_EQ(hooks(a, "keyUp"), 0u);
    editor.setPopupPane(nullptr);
    a.answer = false;
    EXPECT_FALSE(editor.keyRepeat(event, 'x', 0, 0, 130)) << "nobody handles it: the hook answers";
}

TEST(EditorCore, APopupOnScreenIsFramedByFourBandsOfTheOffscreenRoot)
{
    RoutingEditor editor;
    editor.open(ZPoint{});
    editor.b->setRect({50, 20, 150, 80}); // a popup in the middle of the 200 x 100 root
    editor.setPopupPane(editor.b);
    RecordingCanvas canvas;
    editor.draw(canvas, 0, ZRect{});
    std::vector<ZRect> clips;
    size_t copies = 0;
    for (const Call& c : canvas.calls()) {
        if (c.op == "setClipRect") {
            clips.push_back(c.rect);
        }
        if (c.op.rfind("drawCanvas", 0) == 0) {
            ++copies;
        }
    }
    EXPECT_EQ(copies, 4u);
    const std::vector<ZRect> bands = {
        {0, 0, 200, 20}, {0, 20, 50, 80}, {150, 20, 200, 80}, {0, 80, 200, 100}};
    ASSERT_GE(clips.size(), 4u);
    EXPECT_EQ(std::vector<ZRect>(clips.end() - 4, clips.end()), bands);
}

} // namespace
} // namespace lx62::gui::test
