// The frame's window on the headless desktop: its messages as view-tree events (wheel notches,
// double clicks, capture), the resize walk up to the host's window, a window the host destroyed,
// and the plug-in frame's key view.
#include "framework/vstgui/CDrawContext.h"
#include "framework/vstgui/CFrame.h"
#include "framework/vstgui/ZKVPFrame.h"
#include "platform/window/Desktop.h"
#include "platform/window/FileDrop.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lx62::window::Desktop;

std::vector<std::string>& journal()
{
    static std::vector<std::string> log;
    return log;
}

class Recorder : public CView
{
public:
    explicit Recorder(const CRect& size) : CView(size) {}
    void draw(CDrawContext*) override {}
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        journal().push_back("down " + std::to_string(where.x) + "," + std::to_string(where.y) + " " +
                            std::to_string(buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override
    {
        journal().push_back("up");
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint&, float distance, const CButtonState&) override
    {
        journal().push_back("wheel " + std::to_string(static_cast<int>(distance)));
        return true;
    }
    int32_t onKeyDown(VstKeyCode& key) override
    {
        journal().push_back("key " + std::to_string(key.virt));
        return 1;
    }
};

// A view that takes dropped files and records the drag's calls with the paths it reads.
class DropZone : public CView
{
public:
    explicit DropZone(const CRect& size) : CView(size) {}
    void draw(CDrawContext*) override {}
    void onDragEnter(CDragContainer* drag, const CPoint& where) override
    {
        journal().push_back("enter " + std::to_string(where.x) + "," + std::to_string(where.y) + " " +
                            std::to_string(drag->getCount()));
    }
    void onDragLeave(CDragContainer*, const CPoint&) override { journal().push_back("leave"); }
    bool onDrop(CDragContainer* drag, const CPoint& where) override
    {
        std::string entry = "drop " + std::to_string(where.x) + "," + std::to_string(where.y);
        int32_t size = 0;
        int32_t type = 0;
        for (const void* item = drag->first(size, type); item; item = drag->next(size, type)) {
            entry += " " + std::to_string(type) + ":" + std::string(static_cast<const char*>(item), size);
        }
        journal().push_back(entry);
        return true;
    }
};

LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class FrameWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Desktop::instance().reset();
        Desktop::instance().useClock(&clock_);
        journal().clear();
        for (const char16_t* name : {u"TestHost", u"MDIClient"}) {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = plainProc;
            windowClass.lpszClassName = name;
            RegisterClassW(&windowClass);
        }
    }
    void TearDown() override
    {
        if (frame_) {
            frame_->forget();
        }
        Desktop::instance().reset();
        Desktop::instance().useClock(nullptr);
    }
    HWND window(const char16_t* className, HWND parent, int width, int height)
    {
        const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
        return CreateWindowExW(0, className, u"", style, 0, 0, width, height, parent, nullptr, nullptr,
                               nullptr);
    }
    static CRect windowSize(HWND w)
    {
        RECT r{};
        GetWindowRect(w, &r);
        return CRect{0, 0, r.right - r.left, r.bottom - r.top};
    }

    lx62::window::ScriptedClock clock_;
    VSTGUIEditorInterface editor_;
    CFrame* frame_ = nullptr;
};

TEST_F(FrameWindowTest, WindowMessagesBecomeWheelNotchesDoubleClicksAndCapture)
{
    HWND host = window(u"TestHost", nullptr, 200, 100);
    frame_ = new CFrame(CRect{0, 0, 200, 100}, host, &editor_);
    ASSERT_NE(frame_->getWindow(), nullptr);
    frame_->addView(new Recorder(CRect{0, 0, 200, 100}));

    // Wheel deltas in 120ths: whole notches, truncated toward zero.
    for (const auto& [delta, expected] : {std::pair{60, "wheel 0"}, std::pair{-240, "wheel -2"},
                                          std::pair{120, "wheel 1"}, std::pair{-100, "wheel 0"}}) {
        journal().clear();
        const WPARAM wParam = static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
        SendMessageW(frame_->getWindow(), WM_MOUSEWHEEL, wParam, MAKELPARAM(50, 40));
        ASSERT_EQ(journal(), std::vector<std::string>{expected}) << delta;
    }

    journal().clear();
    Desktop& desktop = Desktop::instance();
    desktop.moveMouse(30, 20);
    desktop.pressButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(GetCapture(), frame_->getWindow()) << "a handled press captures the mouse";
    desktop.releaseButton(VK_LBUTTON);
    desktop.pump();
    EXPECT_EQ(GetCapture(), nullptr) << "until the release";
    clock_.advance(50);
    desktop.pressButton(VK_LBUTTON);
    desktop.releaseButton(VK_LBUTTON);
    desktop.pump();
    const std::vector<std::string> expected{"down 30,20 2", "up", "down 30,20 1026", "up"};
    EXPECT_EQ(journal(), expected) << "the second press of a double click carries 1024";
}

TEST_F(FrameWindowTest, AResizeThatReachesTheHostsWindowStillPaintsTheWholeFrame)
{
    // The host's window is 100 pixels wider than the frame's: the walk stops there.
    HWND host = window(u"TestHost", nullptr, 300, 100);
    frame_ = new CFrame(CRect{0, 0, 200, 100}, host, &editor_);
    frame_->setBackgroundColor(CColor{0, 200, 0, 255});
    Desktop::instance().pump();

    EXPECT_TRUE(frame_->setSize(260, 140));
    EXPECT_EQ(windowSize(frame_->getWindow()), (CRect{0, 0, 260, 140}));
    EXPECT_EQ(windowSize(host), (CRect{0, 0, 300, 100})) << "the host's window is the host's";
    EXPECT_EQ(frame_->getViewSize(), (CRect{0, 0, 260, 140})) << "the frame takes the size of its window";
    frame_->invalid();
    Desktop::instance().pump();
    EXPECT_EQ(Desktop::instance().pixel(frame_->getWindow(), 230, 50), 0x00C800u)
        << "the grown part is painted";
    EXPECT_FALSE(frame_->setSize(260, 140)) << "the same size again does nothing";
}

TEST_F(FrameWindowTest, TheResizeWalkStopsBelowAnMdiClient)
{
    HWND host = window(u"TestHost", nullptr, 400, 300);
    HWND client = window(u"MDIClient", host, 400, 300);
    HWND document = window(u"TestHost", client, 210, 110);
    frame_ = new CFrame(CRect{0, 0, 200, 100}, document, &editor_);

    EXPECT_TRUE(frame_->setSize(250, 150));
    EXPECT_EQ(windowSize(frame_->getWindow()), (CRect{0, 0, 250, 150}));
    EXPECT_EQ(windowSize(document), (CRect{0, 0, 260, 160})) << "the document keeps its border";
    EXPECT_EQ(windowSize(client), (CRect{0, 0, 400, 300}));
    EXPECT_EQ(frame_->getViewSize(), (CRect{0, 0, 250, 150}));
}

TEST_F(FrameWindowTest, DroppedFilesReachTheViewUnderThePointAndOnlyWhileDropIsActive)
{
    const std::string file = "/tmp/lx62-frame-drop-" + std::to_string(::getpid()) + ".wav";
    std::ofstream(file) << "RIFF";
    HWND host = window(u"TestHost", nullptr, 200, 100);
    frame_ = new CFrame(CRect{0, 0, 200, 100}, host, &editor_);
    EXPECT_TRUE(frame_->isDropActive()) << "a frame with a window takes drops from the start";
    frame_->addView(new DropZone(CRect{100, 0, 200, 100}));

    EXPECT_TRUE(lx62::window::dropFilesAt(150, 40, {file, "/nonexistent.wav"}));
    const std::vector<std::string> expected{"enter 150,40 1", "drop 150,40 0:" + file, "leave"};
    EXPECT_EQ(journal(), expected) << "only the existing file, at the point in the frame";
    journal().clear();
    EXPECT_FALSE(lx62::window::dropFilesAt(50, 40, {file})) << "no view there takes files";
    EXPECT_TRUE(journal().empty());

    EXPECT_TRUE(frame_->setDropActive(false));
    EXPECT_FALSE(lx62::window::dropFilesAt(150, 40, {file}));
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(frame_->setDropActive(true));
    EXPECT_TRUE(lx62::window::dropFilesAt(150, 40, {file}));
    std::remove(file.c_str());
}

TEST_F(FrameWindowTest, AfterTheHostDestroysTheWindowTheFrameAnswersNothing)
{
    HWND host = window(u"TestHost", nullptr, 200, 100);
    frame_ = new CFrame(CRect{0, 0, 200, 100}, host, &editor_);
    int32_t x = -1;
    int32_t y = -1;
    CRect size;
    EXPECT_TRUE(frame_->getPosition(x, y));
    EXPECT_TRUE(frame_->getSize(size));
    auto* view = new Recorder(CRect{0, 0, 50, 50});
    frame_->addView(view);

    DestroyWindow(host);
    EXPECT_FALSE(frame_->isOpen());
    EXPECT_FALSE(frame_->getPosition(x, y));
    EXPECT_FALSE(frame_->getSize(size));
    EXPECT_FALSE(frame_->setSize(300, 200));
    view->setDirty(true);
    frame_->idle();
    EXPECT_TRUE(view->isDirty()) << "idle does no work for a closed frame";
}

TEST_F(FrameWindowTest, ThePluginFrameGivesEveryKeyToItsKeyView)
{
    auto* frame = new Korvat::Vst::ZKVPFrame(CRect{0, 0, 200, 100}, nullptr, &editor_);
    frame_ = frame;
    auto* first = new Recorder(CRect{0, 0, 100, 100});
    auto* keys = new Recorder(CRect{100, 0, 200, 100});
    frame->addView(first);
    frame->addView(keys);
    VstKeyCode key{0, 12, 0};
    EXPECT_EQ(frame->onKeyDown(key), -1) << "no key view yet";
    frame->setKeyView(keys);
    frame->setFocusView(first);
    VstKeyCode tab{9, 2, 0};
    EXPECT_EQ(frame->onKeyDown(tab), 1) << "the tab too: no focus walk";
    EXPECT_EQ(journal(), std::vector<std::string>{"key 2"});
    frame->removeView(keys);
    EXPECT_EQ(frame->getKeyView(), nullptr);
    EXPECT_EQ(frame->onKeyDown(key), -1);
}

} // namespace
