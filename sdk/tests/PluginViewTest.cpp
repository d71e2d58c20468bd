// The plug-in view, the editor view and the VSTGUI bridge, with a scripted frame and timer.
#include "sdk/tests/VstTestDoubles.h"
#include "sdk/vst/VSTGUIEditor.h"

#include <gtest/gtest.h>

#include <string>

using namespace VstTest;

namespace {

// Records the views it is told about.
class ViewController : public EditController
{
public:
    void viewAttached(EditorView*) override { events.push_back("attached"); }
    void viewRemoved(EditorView*) override { events.push_back("removed"); }
    void viewDestroyed(EditorView*) override { events.push_back("destroyed"); }
    std::vector<std::string> events;
};

class ScriptedFrame : public VSTGUI::EditorFrame
{
public:
    void getSize(ViewRect& size) const override { size = ViewRect{10, 20, 410, 320}; }
    void setSize(int32 width, int32 height) override { sizes.push_back({width, height}); }
    void idle() override { ++idles; }
    int32 onKeyDown(VSTGUI::VstKeyCode& code) override
    {
        keys.push_back(code);
        return handleKeys ? 1 : 0;
    }
    int32 onKeyUp(VSTGUI::VstKeyCode& code) override
    {
        keys.push_back(code);
        return handleKeys ? 1 : 0;
    }
    void getCurrentMouseLocation(int32& x, int32& y) override
    {
        x = 33;
        y = 44;
    }
    int32 getCurrentMouseButtons() override { return 2; }
    bool onWheel(int32 x, int32 y, float distance, int32 buttons) override
    {
        wheel = {x, y, static_cast<int32>(distance * 10), buttons};
        return true;
    }

    std::vector<std::pair<int32, int32>> sizes;
    std::vector<VSTGUI::VstKeyCode> keys;
    std::vector<int32> wheel;
    int idles = 0;
    bool handleKeys = true;
};

class ScriptedTimer : public VSTGUI::EditorTimer
{
public:
    ScriptedTimer(VSTGUI::CBaseObject* listener, int32 period) : listener(listener), period(period)
    {
        last = this;
    }
    ~ScriptedTimer() override { last = nullptr; }
    bool start() override { return running = true; }
    bool stop() override
    {
        running = false;
        return true;
    }
    void setFireTime(int32 value) override { period = value; }
    void fire() { listener->notify(nullptr, VSTGUI::kMsgTimer); }

    static std::unique_ptr<VSTGUI::EditorTimer> make(VSTGUI::CBaseObject* listener, int32 period)
    {
        return std::make_unique<ScriptedTimer>(listener, period);
    }

    VSTGUI::CBaseObject* listener;
    int32 period;
    bool running = false;
    static inline ScriptedTimer* last = nullptr;
};

class RecordingPlugFrame : public FObject, public IPlugFrame
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IPlugFrame>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult resizeView(IPlugView* view, ViewRect* size) override
    {
        resized.push_back(*size);
        lastView = view;
        return kResultOk;
    }
    std::vector<ViewRect> resized;
    IPlugView* lastView = nullptr;
};

class Editor : public VSTGUIEditor
{
public:
    Editor(EditController* controller, bool opens) : VSTGUIEditor(controller), opens(opens) {}
    bool openView(void*) override
    {
        ++opened;
        if (opens) {
            frame = &scripted;
        }
        return opens;
    }
    void closeView() override
    {
        ++closed;
        frame = nullptr;
    }

    ScriptedFrame scripted;
    bool opens;
    int opened = 0;
    int closed = 0;
};

class PluginViewTest : public ::testing::Test
{
protected:
    void SetUp() override { VSTGUI::EditorTimer::setFactory(ScriptedTimer::make); }
    void TearDown() override { VSTGUI::EditorTimer::setFactory(nullptr); }

    IPtr<ViewController> controller = owned(new ViewController);
};

} // namespace

TEST(CPluginView, GenericAnswers)
{
    ViewRect start{1, 2, 3, 4};
    IPtr<CPluginView> view = owned(new CPluginView(&start));
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 3);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kNotImplemented);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onFocus(true), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&size), kResultFalse);
    EXPECT_EQ(view->onSize(nullptr), kResultOk);
    EXPECT_EQ(view->getRect().bottom, 4);
    ViewRect bigger{0, 0, 800, 600};
    EXPECT_EQ(view->onSize(&bigger), kResultOk);
    EXPECT_EQ(view->getRect().right, 800);
    int window = 0;
    EXPECT_EQ(view->attached(&window, "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(view->getSystemWindow(), &window);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->getSystemWindow(), nullptr);
    EXPECT_STREQ(view->className(), "CPluginView");
    void* face = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugView::iid, &face), kResultOk);
    static_cast<IPlugView*>(face)->release();
}

TEST_F(PluginViewTest, EditorViewTellsItsControllerAndHoldsIt)
{
    {
        IPtr<EditorView> view = owned(new EditorView(controller));
        EXPECT_EQ(controller->getRefCount(), 2);
        view->attached(nullptr, "X11EmbedWindowID");
        view->removed();
    }
    EXPECT_EQ(controller->events, (std::vector<std::string>{"attached", "removed", "destroyed"}));
    EXPECT_EQ(controller->getRefCount(), 1);
    IPtr<EditorView> orphan = owned(new EditorView(nullptr));
    EXPECT_EQ(orphan->attached(nullptr, "X11EmbedWindowID"), kResultOk);
}

TEST_F(PluginViewTest, OnlyTheWholePlatformTypeNameIsSupported)
{
    IPtr<Editor> editor = owned(new Editor(controller, true));
    EXPECT_EQ(editor->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    for (const char* type : {"X11EmbedWindowIDX", "X11", "HWND", "NSView", ""}) {
        EXPECT_EQ(editor->isPlatformTypeSupported(type), kInvalidArgument) << type;
    }
    EXPECT_EQ(editor->isPlatformTypeSupported(nullptr), kInvalidArgument);
    EXPECT_STREQ(editor->className(), "CPluginView");
}

TEST_F(PluginViewTest, AttachOpensTheFrameAndAsksTheHostForItsSize)
{
    IPtr<Editor> editor = owned(new Editor(controller, true));
    IPtr<RecordingPlugFrame> plugFrame = owned(new RecordingPlugFrame);
    ASSERT_NE(ScriptedTimer::last, nullptr);
    EXPECT_EQ(ScriptedTimer::last->period, 100);
    EXPECT_FALSE(ScriptedTimer::last->running);

    editor->setFrame(plugFrame);
    int window = 0;
    EXPECT_EQ(editor->attached(&window, "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(ScriptedTimer::last->running);
    ViewRect size;
    editor->getSize(&size);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.right, 400);
    EXPECT_EQ(size.bottom, 300);
    ASSERT_EQ(plugFrame->resized.size(), 1u);
    EXPECT_EQ(plugFrame->resized[0].getWidth(), 400);
    EXPECT_EQ(plugFrame->lastView, static_cast<IPlugView*>(editor.get()));
    EXPECT_EQ(controller->events, std::vector<std::string>{"attached"});

    ScriptedTimer::last->fire();
    ScriptedTimer::last->fire();
    EXPECT_EQ(editor->scripted.idles, 2);
    const std::string sameText = VSTGUI::kMsgTimer; // equal text, another address
    EXPECT_EQ(editor->notify(nullptr, sameText.c_str()), VSTGUI::kMessageUnknown);

    ViewRect newSize{0, 0, 640, 480};
    EXPECT_EQ(editor->onSize(&newSize), kResultOk);
    ASSERT_EQ(editor->scripted.sizes.size(), 1u);
    EXPECT_EQ(editor->scripted.sizes[0], std::make_pair(640, 480));
    EXPECT_EQ(editor->onSize(nullptr), kResultOk);
    EXPECT_EQ(editor->getRect().right, 640);

    EXPECT_EQ(editor->onWheel(0.5f), kResultTrue);
    EXPECT_EQ(editor->scripted.wheel, (std::vector<int32>{33, 44, 5, 2}));

    EXPECT_EQ(editor->removed(), kResultOk);
    EXPECT_FALSE(ScriptedTimer::last->running);
    EXPECT_EQ(editor->closed, 1);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(controller->events, (std::vector<std::string>{"attached", "removed"}));

    // It can be attached again.
    editor->attached(&window, "X11EmbedWindowID");
    EXPECT_EQ(editor->opened, 2);
    editor->removed();
}

TEST_F(PluginViewTest, AViewWhoseFrameFailsToOpenIsAttachedButInert)
{
    IPtr<Editor> editor = owned(new Editor(controller, false));
    IPtr<RecordingPlugFrame> plugFrame = owned(new RecordingPlugFrame);
    editor->setFrame(plugFrame);
    EXPECT_EQ(editor->attached(nullptr, "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(plugFrame->resized.empty());
    EXPECT_EQ(controller->events, std::vector<std::string>{"attached"});
    EXPECT_EQ(editor->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(editor->onKeyUp(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(editor->onWheel(1.0f), kResultFalse);
    ViewRect newSize{0, 0, 50, 60};
    EXPECT_EQ(editor->onSize(&newSize), kResultOk);
    EXPECT_EQ(editor->getRect().bottom, 60);
    ScriptedTimer::last->fire(); // idle without a frame does nothing
    EXPECT_EQ(editor->notify(nullptr, VSTGUI::kMsgTimer), VSTGUI::kMessageNotified);
}

TEST(VSTGUIEditorKeys, TranslationOfCharactersAndVirtualKeys)
{
    struct Case
    {
        char16 key;
        int16 keyCode;
        int32 character;
        uint8 virt;
    };
    const Case cases[] = {
        {0, 0x85, 0x35, 0x85},    // a digit key without character: '5'
        {0, 0x80, 0x30, 0x80},    // '0'
        {0, 7, 0x20, 7},          // the space key
        {0, 3, 0, 3},             // no character
        {u'a', 0, 'a', 0},        // a character as it is
        {u'\u00e9', 12, 0, 12},   // two UTF-8 bytes: no character
        {u'\u20ac', 0, 0, 0},     // three UTF-8 bytes
        {u'x', 0x1FF, 'x', 0xFF}, // only the low byte of the virtual key
    };
    for (const Case& c : cases) {
        VSTGUI::VstKeyCode code = VSTGUIEditor::translateKeyCode(c.key, c.keyCode, 0);
        EXPECT_EQ(code.character, c.character) << int(c.key) << " " << c.keyCode;
        EXPECT_EQ(code.virt, c.virt) << int(c.key) << " " << c.keyCode;
        EXPECT_EQ(code.modifier, 0);
    }
}

TEST(VSTGUIEditorKeys, ModifierBitsSwapCommandAndControl)
{
    struct Case
    {
        int16 modifiers;
        uint8 expected;
    };
    const Case cases[] = {
        {kShiftKey, 1},   {kAlternateKey, 2},           {kCommandKey, 8},
        {kControlKey, 4}, {kShiftKey | kCommandKey, 9}, {15, 15},
        {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VSTGUIEditor::translateKeyCode(u'a', 0, c.modifiers).modifier, c.expected) << c.modifiers;
    }
}

TEST_F(PluginViewTest, KeysReachTheOpenFrame)
{
    IPtr<Editor> editor = owned(new Editor(controller, true));
    editor->attached(nullptr, "X11EmbedWindowID");
    EXPECT_EQ(editor->onKeyDown(0, 0x85, kShiftKey | kCommandKey), kResultTrue);
    ASSERT_EQ(editor->scripted.keys.size(), 1u);
    EXPECT_EQ(editor->scripted.keys[0].character, 0x35);
    EXPECT_EQ(editor->scripted.keys[0].modifier, 9);
    editor->scripted.handleKeys = false;
    EXPECT_EQ(editor->onKeyUp(u'a', 0, 0), kResultFalse);
    editor->removed();
}

TEST_F(PluginViewTest, KnobModeAndEditsThroughTheEditorInterface)
{
    IPtr<Editor> editor = owned(new Editor(controller, true));
    struct Case
    {
        int32 hostMode;
        int32 seen;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 0}, Case{-1, 0}}) {
        controller->setKnobMode(c.hostMode);
        EXPECT_EQ(editor->queryKnobMode(), c.seen) << c.hostMode;
    }
    controller->setKnobMode(kCircularMode);

    IPtr<RecordingHandler> handler = owned(new RecordingHandler);
    controller->setComponentHandler(handler.get());
    editor->beginControlEdit(4);
    editor->endControlEdit(4);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"begin 4", "end 4"}));
    controller->setComponentHandler(nullptr);
}

TEST_F(PluginViewTest, TheBaseObjectCountIsTheViewsCount)
{
    IPtr<Editor> editor = owned(new Editor(controller, true));
    editor->remember();
    EXPECT_EQ(editor->getRefCount(), 2);
    editor->forget();
    EXPECT_EQ(editor->getRefCount(), 1);
    editor->setIdleRate(40);
    EXPECT_EQ(ScriptedTimer::last->period, 40);
}

TEST(VSTGUIEditorTimer, WithoutAnInstalledTimerTheEditorRunsWithoutIdle)
{
    IPtr<ViewController> controller = owned(new ViewController);
    IPtr<Editor> editor = owned(new Editor(controller, true));
    EXPECT_EQ(editor->attached(nullptr, "X11EmbedWindowID"), kResultOk);
    editor->setIdleRate(10);
    EXPECT_EQ(editor->removed(), kResultOk);
}
