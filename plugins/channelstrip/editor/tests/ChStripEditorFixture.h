// The channel strip's editor controls under test: a small editor over the strip's real storage
// and DSP core, with the host binding of the framework's editor tests (bitmaps from the strip's
// own artwork, edits written into the storage), driven through the editor's input calls. The
// core takes every value the editor pushes, as the processor does.
#pragma once

#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/panes/ZEventImp.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/tests/EditorHostProbe.h"
#include "framework/gui/tests/RecordingCanvas.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_GuideHost.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace chstrip_editor_test {

using lx62::chstrip::ZChannel_StripStorage;
using Codes = std::vector<int32_t>;

// The platform side of events: remembers the cursor kinds the controls ask for.
class CursorEventImp : public ZEventImp
{
public:
    void getMousePosition(ZPoint& out) override { out = ZPoint{}; }
    int getButtons() override { return 0; }
    int getModifiers() override { return 0; }
    uint32_t getTime() override { return 0; }
    uint32_t getDoubleClickTime() override { return 500; }
    ZPoint getDoubleClickArea() override { return ZPoint{4, 4}; }
    void setArrowCursor() override { cursors.push_back(0); }
    void setCursor(int kind) override { cursors.push_back(kind); }
    void showCursor() override {}
    void hideCursor() override {}
    void setMousePosition(const ZPoint&) override {}
    void getCurrentMousePosition(ZPoint& out) override { out = ZPoint{}; }
    void setMouseInside(bool) override {}
    bool isMouseInside() override { return true; }

    std::vector<int> cursors;
};

class TestEditor : public ZGuiEditor, public ZXKM_GuideHost
{
public:
    TestEditor(ZEditorWrapper* host, Channel_Strip& core) : ZGuiEditor(host), core_(core) {}

    void onOpen() override
    {
        if (build) {
            build(*this);
        }
    }
    void setParameter(int32_t index, float value) override
    {
        if (ZParameterStorageBase* s = getParameterStorage();
            s && index >= 0 && index < s->getParameterCount()) {
            core_.setParameterOld(index, s->fromNormalized(index, value));
        }
        ZGuiEditor::setParameter(index, value);
    }
    void valueChanged(int32_t tag, float value) override
    {
        changed.emplace_back(tag, value);
        ZGuiEditor::valueChanged(tag, value);
    }
    void valueChangedInt(int32_t code, intptr_t sender) override { activity.emplace_back(code, sender); }
    bool anyGuideOpen() const override { return guideOpen; }

    std::function<void(TestEditor&)> build;
    std::vector<std::pair<int32_t, float>> changed;
    std::vector<std::pair<int32_t, intptr_t>> activity;
    bool guideOpen = false;

private:
    Channel_Strip& core_;
};

class ChStripEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storage_.reset(static_cast<ZChannel_StripStorage*>(
            lx62::chstrip::ZKvpPluginFactory(ChannelStripLayout::Stereo).createParameterStorage(nullptr, 2)));
        for (int32_t i = 0; i < storage_->getParameterCount(); ++i) {
            core_.setParameterOld(i, storage_->getPlain(i));
        }
        host_.storage = storage_.get();
    }
    void TearDown() override
    {
        if (editor_) {
            editor_->close();
        }
    }
    // Opens the editor with what `build` adds.
    TestEditor& open(std::function<void(TestEditor&)> build)
    {
        editor_ = std::make_unique<TestEditor>(&host_, core_);
        editor_->build = std::move(build);
        editor_->setSize(560, 315);
        editor_->open(ZPoint{0, 0});
        return *editor_;
    }
    // Draws the whole editor, so that only what changes afterwards is dirty.
    void settle()
    {
        lx62::gui::test::RecordingCanvas canvas;
        editor_->redrawAll(canvas, 0);
    }
    // The activity codes the controls sent, in order.
    Codes codes() const
    {
        Codes out;
        for (const auto& a : editor_->activity) {
            out.push_back(a.first);
        }
        return out;
    }
    // The editor's input calls at scripted times.
    bool down(ZPoint p, uint32_t t, int buttons = 1) { return editor_->mouseDown(event_, p, buttons, 0, t); }
    bool move(ZPoint p, uint32_t t, int buttons = 1) { return editor_->mouseMoved(event_, p, buttons, 0, t); }
    bool up(ZPoint p, uint32_t t) { return editor_->mouseUp(event_, p, 0, 0, t); }
    // An idle at the point first, so that the editor knows the pane under the mouse.
    bool wheel(ZPoint p, int distance, uint32_t t)
    {
        editor_->idle(event_, p, 0, 0, t);
        return editor_->mouseWheel(event_, p, distance, t);
    }
    lx62::gui::test::EditorDriver driver() { return lx62::gui::test::EditorDriver(*editor_, host_, event_); }
    // The plain step the storage holds.
    float plain(int32_t index) const
    {
        return storage_->fromNormalized(index, storage_->getNormalized(index));
    }
    void setPlain(int32_t index, float step)
    {
        editor_->setParameterFromGui(index, storage_->toNormalized(index, step));
        host_.endEdits();
        host_.clearEdits();
    }

    ZGdiplusToken gdiplus_;
    std::unique_ptr<ZChannel_StripStorage> storage_;
    Channel_Strip core_{nullptr, ChannelStripLayout::Stereo};
    lx62::gui::test::EditorHost host_{LX62_THIS_MODULE};
    CursorEventImp input_;
    ZEvent event_{&input_};
    std::unique_ptr<TestEditor> editor_;
};

} // namespace chstrip_editor_test
