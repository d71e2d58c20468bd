// The morph-data browser inside a hover-layer editor of the channel strip's size, driven the way
// the VST3 view drives an editor (mouse, wheel and keys into the editor, keys as VST3 virtual keys
// translated by the view's control, the view's idle moving the captured pane): opening on the loaded file,
// scrolling by buttons, track, thumb and wheel with the hold timing, folder navigation, OK and Cancel, keys;
// and the chosen morph data applied to the strip's effect only when the device takes it.
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/tests/EditorHostProbe.h"
#include "framework/gui/tests/PixelCanvas.h"
#include "framework/gui/tests/RecordingCanvas.h"
#include "framework/gui/tests/TestFrame.h"
#include "framework/gui/text/ZTextEdit.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "framework/vst3editor/ZVst3ControlWrapper.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/window/Desktop.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"
#include "plugins/channelstrip/editor/browser/ChStripMorphApply.h"
#include "plugins/channelstrip/editor/browser/ZXKM_FileDialog.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Panels.h"
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"
#include "testsupport/FakeParmlink.h"
#include "testsupport/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lx62::chstrip {
namespace {

namespace fs = std::filesystem;
using lx62::com::ComPtr;
using lx62::gui::test::EditorHost;
using lx62::testsupport::FakeParmlink;
using lx62::window::Desktop;

constexpr int32_t kNameButtonTag = 30011;
constexpr ZPoint kNameButton{400, 15};
constexpr ZPoint kOk{390, 288};
constexpr ZPoint kCancel{460, 288};
constexpr ZPoint kTop{527, 52};
constexpr ZPoint kBottom{527, 265};
constexpr ZPoint kUp{527, 67};
constexpr ZPoint kDown{527, 250};
constexpr int kRowPitch = 19;            // the list's click rows: int(227 / 12 + 0.5)
constexpr uint16_t kAttackDeviceId = 45; // the device ids of parameters 1 and 20
constexpr uint16_t kMorphDeviceId = 54;

// VST3 virtual keys.
enum VirtualKey : uint8_t
{
    kVkReturn = 4,
    kVkEscape = 6,
    kVkLeft = 11,
    kVkUp = 12,
    kVkRight = 13,
    kVkDown = 14,
    kVkPageUp = 15,
    kVkPageDown = 16,
    kVkEnter = 19,
};

// A row of the list, clicked at x (the folder icon and indent take x below 338).
ZPoint row(int visibleRow, int x = 400)
{
    return ZPoint{x, 45 + visibleRow * kRowPitch + kRowPitch / 2};
}

// Morph data whose Attack column (steps 57 to 283) runs from `attack` up, so files tell apart in
// the effect.
std::vector<uint8_t> morphFile(int attack)
{
    int16_t table[kMorphTableSize];
    std::copy(kBasicMorphTable, kBasicMorphTable + kMorphTableSize, table);
    for (int r = 0; r < kMorphBlockRows; ++r)
        table[r * kMorphColumns] = int16_t(attack + r);
    std::vector<uint8_t> block(kMorphBlockSize, 0);
    writeMorphBlock(table, block.data(), kMorphBlockSize);
    return block;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The library the tests browse: Factory (30 files), User (2 files), then two top-level files,
// two that are not morph data, and two the library does not read (too large, a pipe).
//   collapsed: Factory, User, 01 Basic, Broken, Short, Warm
//   Factory open: Factory, F00 .. F29, User, 01 Basic, Broken, Short, Warm (36 rows)
fs::path makeLibrary(const std::string& tag)
{
    const fs::path folder =
        fs::temp_directory_path() / ("lx62_browser_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.vld", i);
        writeFile(folder / "Factory" / name, morphFile(100 + i));
    }
    writeFile(folder / "User" / "Mine.vld", morphFile(180));
    writeFile(folder / "User" / "Yours.vld", morphFile(190));
    writeFile(folder / "01 Basic.vld", morphFile(60));
    writeFile(folder / "Warm.vld", morphFile(200));
    std::vector<uint8_t> broken = morphFile(210);
    std::memcpy(broken.data(), "VLRX", 4);
    writeFile(folder / "Broken.vld", broken);
    std::vector<uint8_t> shortened = morphFile(220);
    shortened.pop_back();
    writeFile(folder / "Short.vld", shortened);
    writeFile(folder / "Huge.vld", std::vector<uint8_t>(5000, 'V'));
    ::mkfifo((folder / "Pipe.vld").c_str(), 0600);
    return folder;
}

// The editor's side of the browser: the name button opens it, its broadcast closes it, and OK
// applies the choice to the effect (when there is one) as the strip's editor does.
class BrowserEditor : public ZOldHoverGuiEditor
{
public:
    BrowserEditor(ZEditorWrapper* wrapper, VLRD_Manager* manager)
        : ZOldHoverGuiEditor(wrapper), manager_(manager)
    {
        setSize(560, 315);
    }

    void onOpen() override
    {
        setBackground("vlcs_bak.png");
        nameButton = new ZClickButton(this, ZRect{314, 6, 531, 27}, kNameButtonTag);
        addControlToBackground(nameButton);
        browser = createMorphBrowser(*this, manager_);
        addControlToBackgroundHover(browser);
    }
    void valueChanged(int32_t tag, float value) override
    {
        ZOldHoverGuiEditor::valueChanged(tag, value);
        if (tag == kNameButtonTag && !browser->isShown()) {
            loadedAtOpen = manager_->getCurrent();
            nameButton->setMouseEnabled(false);
            browser->show();
        } else if (tag == kMorphBrowserTag && browser->isShown()) {
            nameButton->setMouseEnabled(true);
            browser->hide();
            closes.push_back(browser->getResult());
            if (effect && browser->getResult())
                applied.push_back(applyChosenMorphData(*manager_, *effect, loadedAtOpen, 0.0f));
        }
    }
    // The name button hands the keys to the open browser.
    bool keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override
    {
        if (getFocusPane() == nameButton && browser->isShown())
            setFocusPane(browser);
        return ZOldHoverGuiEditor::keyDown(event, character, modifiers, keyCode, time);
    }

    ZClickButton* nameButton = nullptr;
    ZXKM_FileDialog* browser = nullptr;
    ZChannel_StripEffect* effect = nullptr;
    VLRD_Data* loadedAtOpen = nullptr;
    std::vector<bool> closes;
    std::vector<int> applied;

private:
    VLRD_Manager* manager_;
};

class MorphBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop().reset();
        desktop().useClock(&clock_);
        frame_ = lx62::gui::test::openTestFrame(u"BrowserFrame", 0, 0, 560, 315);
        ASSERT_NE(frame_, nullptr);
        input_ = std::make_unique<ZWinGDIEventImp>(frame_);
        event_ = std::make_unique<ZEvent>(input_.get());
        event_->setDoubleClickTime(500);
        host_ = std::make_unique<EditorHost>(LX62_THIS_MODULE, frame_);
        folder_ = makeLibrary(::testing::UnitTest::GetInstance()->current_test_info()->name());
        manager_ = std::make_unique<VLRD_Manager>(nullptr, std::make_unique<VLRD_FolderCollection>(folder_));
        manager_->load();
        openEditor();
    }
    void TearDown() override
    {
        if (editor_)
            editor_->close();
        editor_.reset();
        event_.reset();
        input_.reset();
        desktop().reset();
        fs::remove_all(folder_);
    }
    void openEditor()
    {
        editor_ = std::make_unique<BrowserEditor>(host_.get(), manager_.get());
        editor_->open(ZPoint{});
        browser_ = editor_->browser;
    }
    static Desktop& desktop() { return Desktop::instance(); }

    // The editor input goes to: the strip's own editor where a test opened one.
    ZGuiEditor& target() { return stripEditor_ ? static_cast<ZGuiEditor&>(*stripEditor_) : *editor_; }
    // Input as the VST3 view hands it over; `now_` is the event time.
    bool press(ZPoint p, int buttons = 1) { return target().mouseDown(*event_, p, buttons, 0, now_); }
    void release(ZPoint p) { target().mouseUp(*event_, p, 0, 0, now_); }
    void click(ZPoint p)
    {
        press(p);
        release(p);
        now_ += 1000; // past the double-click time
    }
    void doubleClick(ZPoint p)
    {
        press(p);
        release(p);
        now_ += 100;
        press(p);
        release(p);
        now_ += 1000;
    }
    // The view's idle at time `at`: the captured pane's move, then the editor's idle.
    void idleAt(ZPoint p, uint32_t at)
    {
        now_ = at;
        if (target().getCapturePane())
            target().mouseMoved(*event_, p, 1, 0, now_);
        target().idle(*event_, p, 0, 0, now_);
    }
    bool wheel(ZPoint p, int distance)
    {
        idleAt(p, now_ + 30);
        return target().mouseWheel(*event_, p, distance, now_);
    }
    // A key as a VST3 host hands it to the view (a virtual key, no character), turned into the
    // editor's key record by the view's control.
    bool key(uint8_t virtualKey)
    {
        const Korvat::Vst::ZVst3ControlWrapper::EditorKey k =
            Korvat::Vst::ZVst3ControlWrapper::translateKey(VstKeyCode{0, virtualKey, 0});
        const bool taken = target().keyDown(*event_, k.character, k.modifiers, k.keyCode, now_);
        target().keyUp(*event_, k.character, k.modifiers, k.keyCode, now_);
        now_ += 50;
        return taken;
    }
    void openBrowser()
    {
        click(kNameButton);
        ASSERT_TRUE(browser_->isShown());
    }
    VLRD_Data* file(const char* name) { return manager_->findByName(name); }
    VLRD_Data* folder(const char* name)
    {
        for (auto& entry : manager_->topLevel())
            if (entry->isFolder() && entry->getName() == name)
                return entry.get();
        return nullptr;
    }
    int currentIndex() const { return browser_->indexOf(browser_->getCurrent()); }

    ZGdiplusToken gdiplus_;
    lx62::window::ScriptedClock clock_{5000};
    HWND frame_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input_;
    std::unique_ptr<ZEvent> event_;
    std::unique_ptr<EditorHost> host_;
    fs::path folder_;
    std::unique_ptr<VLRD_Manager> manager_;
    std::unique_ptr<BrowserEditor> editor_;
    std::unique_ptr<ZChannel_StripEditor> stripEditor_;
    ZXKM_FileDialog* browser_ = nullptr;
    uint32_t now_ = 100000;
};

TEST_F(MorphBrowserTest, OpensOnTheLoadedFileInItsOpenedFolderCentred)
{
    EXPECT_FALSE(browser_->isShown());
    manager_->setCurrent(file("F20"));
    openBrowser();
    EXPECT_TRUE(folder("Factory")->isExpanded());
    EXPECT_EQ(file("F20"), browser_->getSelectedFile());
    EXPECT_TRUE(browser_->isSelectionLoaded());
    // Row 21 of 36, scrolled so that it sits in the middle of the 12 rows.
    EXPECT_EQ(21, currentIndex());
    EXPECT_EQ(15, browser_->getFirstRow());
    EXPECT_FALSE(editor_->nameButton->isMouseEnabled());

    // OK cannot be pressed on the loaded file; Cancel closes without a result.
    EXPECT_FALSE(press(kOk));
    release(kOk);
    EXPECT_TRUE(browser_->isShown());
    click(kCancel);
    EXPECT_FALSE(browser_->isShown());
    EXPECT_EQ(std::vector<bool>{false}, editor_->closes);
    EXPECT_EQ(file("F20"), manager_->getCurrent());
    EXPECT_TRUE(editor_->nameButton->isMouseEnabled());
}

// What the library did not read stays out of the list; the browser's tooltip says why.
TEST_F(MorphBrowserTest, TellsWhatTheLibraryLeftOut)
{
    openBrowser();
    EXPECT_EQ(nullptr, file("Huge"));
    EXPECT_EQ(nullptr, file("Pipe"));
    const std::string tooltip = browser_->getTooltipText();
    EXPECT_EQ(0u, tooltip.rfind("Not listed:\n", 0)) << tooltip;
    EXPECT_NE(std::string::npos, tooltip.find("\"Huge.vld\": 5000 bytes, too large for morph data"))
        << tooltip;
    EXPECT_NE(std::string::npos, tooltip.find("\"Pipe.vld\": not a file that can be read")) << tooltip;
}

TEST_F(MorphBrowserTest, AShortListNeverScrolls)
{
    openBrowser();
    EXPECT_EQ(6, int(manager_->getFlatList().size()));
    EXPECT_EQ(browser_->partRect(ZXKM_FileDialog::kTrack), browser_->thumbRect());
    EXPECT_FALSE(wheel(row(2), -3));
    EXPECT_FALSE(press(ZPoint{527, 150})); // the thumb fills the track and does not drag
    release(ZPoint{527, 150});
    for (ZPoint button : {kDown, kBottom, kUp, kTop}) {
        press(button);
        idleAt(button, now_ + 1000);
        release(button);
        EXPECT_EQ(0, browser_->getFirstRow());
    }
}

// Without visible rows a list click picks nothing; with no rows or a track no taller than the
// smallest thumb, the thumb is the whole track and has no travel to drag along.
TEST_F(MorphBrowserTest, NoRowsOrATrackShorterThanAThumbDivideByNothing)
{
    const ZRect track = browser_->partRect(ZXKM_FileDialog::kTrack);
    struct Case
    {
        int rows;
        ZRect track;
    };
    for (const Case& c :
         {Case{0, track}, Case{12, ZRect{520, 75, 535, 80}}, Case{12, ZRect{520, 75, 535, 82}}}) {
        SCOPED_TRACE(c.rows);
        browser_->setVisibleRows(c.rows);
        browser_->setPart(ZXKM_FileDialog::kTrack, nullptr, 0, c.track);
        openBrowser();
        click(row(0, 322)); // opens Factory when rows are there: 36 rows, more than fit
        browser_->setCurrent(nullptr);
        lx62::gui::test::PixelCanvas pixels(560, 315);
        editor_->redrawAll(pixels.canvas(), now_);
        EXPECT_EQ(c.track, browser_->thumbRect());
        click(row(3));
        EXPECT_EQ(c.rows > 0, browser_->getCurrent() != nullptr);
        press(ZPoint{527, c.track.top + 2});
        editor_->mouseMoved(*event_, ZPoint{527, c.track.top + 40}, 1, 0, now_ + 20);
        release(ZPoint{527, c.track.top + 40});
        EXPECT_GE(browser_->getFirstRow(), 0);
        EXPECT_EQ(c.track, browser_->thumbRect());
        key(kVkEscape);
        if (VLRD_Data* factory = folder("Factory"); factory->isExpanded())
            browser_->toggle(factory, false);
    }
}

TEST_F(MorphBrowserTest, HoldingDownScrollsAtOnceAfterHalfASecondThenEvery150Milliseconds)
{
    openBrowser();
    click(row(0, 322)); // the folder icon opens Factory
    ASSERT_EQ(36, int(manager_->getFlatList().size()));
    const uint32_t t0 = now_;
    EXPECT_TRUE(press(kDown));
    EXPECT_EQ(ZXKM_FileDialog::kDown, browser_->getPressedPart());
    struct Step
    {
        uint32_t at;
        int firstRow;
    };
    for (const Step& s : {Step{0, 1}, Step{30, 1}, Step{499, 1}, Step{500, 2}, Step{649, 2}, Step{650, 3},
                          Step{799, 3}, Step{800, 4}, Step{950, 5}}) {
        idleAt(kDown, t0 + s.at);
        EXPECT_EQ(s.firstRow, browser_->getFirstRow()) << "at " << s.at << " ms";
    }
    release(kDown); // steps were taken: no further one
    EXPECT_EQ(5, browser_->getFirstRow());

    // At the end: the press does nothing and the release tries one more row, still nothing.
    click(kBottom);
    EXPECT_EQ(24, browser_->getFirstRow());
    press(kDown);
    idleAt(kDown, now_ + 700);
    release(kDown);
    EXPECT_EQ(24, browser_->getFirstRow());
    click(kTop);
    EXPECT_EQ(0, browser_->getFirstRow());
    click(kUp);
    EXPECT_EQ(0, browser_->getFirstRow());

    // Leaving the button while held cancels it.
    press(kDown);
    EXPECT_EQ(1, browser_->getFirstRow());
    editor_->mouseMoved(*event_, ZPoint{500, 250}, 1, 0, now_ + 10);
    EXPECT_EQ(-1, browser_->getPressedPart());
    idleAt(ZPoint{500, 250}, now_ + 1000);
    release(ZPoint{500, 250});
    EXPECT_EQ(1, browser_->getFirstRow());
}

TEST_F(MorphBrowserTest, TrackPagesThumbDragsWheelScrolls)
{
    openBrowser();
    click(row(0, 322));
    const ZRect track = browser_->partRect(ZXKM_FileDialog::kTrack);
    ZRect thumb = browser_->thumbRect();
    // 12 of 36 rows: a third of the 167-pixel track, at its top.
    EXPECT_EQ(track.top, thumb.top);
    EXPECT_EQ(55, thumb.height());

    // Below the thumb: a page at the press, the next after 500 ms, where it stops at the end.
    const ZPoint belowThumb{527, 235};
    press(belowThumb);
    EXPECT_EQ(12, browser_->getFirstRow());
    idleAt(belowThumb, now_ + 500);
    EXPECT_EQ(24, browser_->getFirstRow());
    idleAt(belowThumb, now_ + 150); // the thumb has reached the point: no more pages
    release(belowThumb);
    EXPECT_EQ(24, browser_->getFirstRow());
    thumb = browser_->thumbRect();
    EXPECT_EQ(track.bottom, thumb.bottom);

    // Above the thumb: one page up.
    const ZPoint aboveThumb{527, 80};
    press(aboveThumb);
    release(aboveThumb);
    EXPECT_EQ(12, browser_->getFirstRow());

    // The thumb follows the drag: 24 rows over 112 pixels of travel.
    thumb = browser_->thumbRect();
    const ZPoint grip{527, thumb.top + 5};
    EXPECT_TRUE(press(grip));
    editor_->mouseMoved(*event_, ZPoint{527, grip.y + 28}, 1, 0, now_ + 20);
    EXPECT_EQ(12 + 24 * 28 / 112, browser_->getFirstRow());
    editor_->mouseMoved(*event_, ZPoint{527, grip.y - 200}, 1, 0, now_ + 40);
    EXPECT_EQ(0, browser_->getFirstRow());
    release(ZPoint{527, grip.y - 200});

    // The wheel over the list or the track; not over the buttons.
    EXPECT_TRUE(wheel(row(3), -2));
    EXPECT_EQ(2, browser_->getFirstRow());
    EXPECT_TRUE(wheel(ZPoint{527, 150}, 1));
    EXPECT_EQ(1, browser_->getFirstRow());
    EXPECT_FALSE(wheel(kOk, -1));
    EXPECT_TRUE(wheel(row(3), 5));
    EXPECT_EQ(0, browser_->getFirstRow());
    EXPECT_FALSE(wheel(row(3), 5));
}

TEST_F(MorphBrowserTest, ClicksSelectToggleFoldersAndDoubleClickChooses)
{
    manager_->setCurrent(file("Warm"));
    openBrowser();
    EXPECT_EQ(5, currentIndex());
    // A click on a folder's name selects it; on its icon it opens; a double click right of the
    // icon closes it again.
    click(row(1));
    EXPECT_EQ(folder("User"), browser_->getCurrent());
    EXPECT_EQ(nullptr, browser_->getSelectedFile());
    EXPECT_FALSE(folder("User")->isExpanded());
    click(row(1, 322));
    EXPECT_TRUE(folder("User")->isExpanded());
    EXPECT_EQ(8, int(manager_->getFlatList().size()));
    doubleClick(row(1));
    EXPECT_FALSE(folder("User")->isExpanded());
    // OK stays up with a folder selected.
    EXPECT_FALSE(press(kOk));
    release(kOk);
    EXPECT_TRUE(browser_->isShown());

    // A double click on the loaded file does nothing; on another file it chooses it.
    doubleClick(row(5));
    EXPECT_TRUE(browser_->isShown());
    EXPECT_EQ(file("Warm"), browser_->getSelectedFile());
    doubleClick(row(2));
    EXPECT_FALSE(browser_->isShown());
    EXPECT_EQ(std::vector<bool>{true}, editor_->closes);
    EXPECT_EQ(file("01 Basic"), manager_->getCurrent());

    // Opened again: the result starts over; a file and OK choose it.
    openBrowser();
    EXPECT_FALSE(browser_->getResult());
    click(row(5));
    EXPECT_TRUE(press(kOk));
    EXPECT_EQ(ZXKM_FileDialog::kOk, browser_->getPressedPart());
    release(kOk);
    EXPECT_EQ((std::vector<bool>{true, true}), editor_->closes);
    EXPECT_EQ(file("Warm"), manager_->getCurrent());
}

TEST_F(MorphBrowserTest, KeysMoveOpenCloseChooseAndCancel)
{
    openBrowser();
    EXPECT_EQ(nullptr, browser_->getCurrent());
    EXPECT_TRUE(key(kVkDown)); // nothing current: the first entry (Factory) lights
    EXPECT_EQ(0, currentIndex());
    EXPECT_TRUE(key(kVkRight)); // opens Factory
    ASSERT_EQ(36, int(manager_->getFlatList().size()));

    struct Case
    {
        int from;
        uint8_t virtualKey;
        int to;
        int firstRow; // after the move, from a list scrolled to the top
    };
    const Case cases[] = {
        {0, kVkUp, 0, 0},          // past the top: unchanged
        {0, kVkPageUp, 0, 0},      // a page stops at the first entry
        {0, kVkDown, 1, 0},        //
        {11, kVkDown, 12, 1},      // left the bottom: scrolled by the minimum
        {0, kVkPageDown, 12, 1},   //
        {30, kVkPageDown, 35, 24}, // past the end: the last entry, made visible
        {35, kVkDown, 35, 24},     // past the end: unchanged, made visible
        {5, kVkPageUp, 0, 0},      //
    };
    for (const Case& c : cases) {
        browser_->scrollToTop();
        browser_->setCurrent(browser_->nodeAt(c.from));
        EXPECT_TRUE(key(c.virtualKey)) << c.from << " key " << int(c.virtualKey);
        EXPECT_EQ(c.to, currentIndex()) << c.from << " key " << int(c.virtualKey);
        EXPECT_EQ(c.firstRow, browser_->getFirstRow()) << c.from << " key " << int(c.virtualKey);
    }

    // Left closes the current folder; on a file it is not taken.
    browser_->setCurrent(folder("Factory"));
    EXPECT_TRUE(key(kVkLeft));
    EXPECT_FALSE(folder("Factory")->isExpanded());
    browser_->setCurrent(file("Warm"));
    EXPECT_FALSE(key(kVkLeft));
    // Enter on a file chooses it; Return on the loaded file is taken without effect.
    EXPECT_TRUE(key(kVkEnter));
    EXPECT_FALSE(browser_->isShown());
    EXPECT_EQ(file("Warm"), manager_->getCurrent());
    openBrowser();
    EXPECT_TRUE(key(kVkReturn));
    EXPECT_TRUE(browser_->isShown());
    // Escape cancels.
    EXPECT_TRUE(key(kVkEscape));
    EXPECT_FALSE(browser_->isShown());
    EXPECT_EQ((std::vector<bool>{true, false}), editor_->closes);
}

// Any mix of presses, drags, holds, wheel steps and keys leaves the browser consistent: the first
// row within the list, the thumb within the track, the current node in the library.
TEST_F(MorphBrowserTest, StaysConsistentUnderAnyInput)
{
    openBrowser();
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    const uint8_t keys[] = {kVkReturn, kVkEscape, kVkLeft,     kVkUp,   kVkRight,
                            kVkDown,   kVkPageUp, kVkPageDown, kVkEnter};
    lx62::gui::test::PixelCanvas pixels(560, 315);
    for (int step = 0; step < 3000; ++step) {
        if (!browser_->isShown())
            openBrowser();
        const ZPoint p{311 + int(next(232)), 37 + int(next(269))};
        switch (next(6)) {
        case 0:
            click(p);
            break;
        case 1:
            doubleClick(p);
            break;
        case 2:
            press(p);
            idleAt(p, now_ + next(1200));
            editor_->mouseMoved(*event_, ZPoint{p.x, p.y + int(next(80)) - 40}, 1, 0, now_ + 10);
            release(p);
            now_ += 1000;
            break;
        case 3:
            wheel(p, int(next(9)) - 4);
            break;
        default:
            key(keys[next(9)]);
            break;
        }
        const int count = int(manager_->getFlatList().size());
        ASSERT_GE(browser_->getFirstRow(), 0) << step;
        ASSERT_LE(browser_->getFirstRow(), std::max(count - browser_->getVisibleRows(), 0)) << step;
        const ZRect track = browser_->partRect(ZXKM_FileDialog::kTrack);
        const ZRect thumb = browser_->thumbRect();
        ASSERT_TRUE(thumb.top >= track.top && thumb.bottom <= track.bottom && thumb.height() >= 7) << step;
        if (VLRD_Data* current = browser_->getCurrent()) {
            ASSERT_TRUE(browser_->parentOf(current) ||
                        std::any_of(manager_->topLevel().begin(), manager_->topLevel().end(),
                                    [&](const auto& top) { return top.get() == current; }))
                << step;
        }
        if (step % 100 == 0)
            editor_->redrawAll(pixels.canvas(), now_);
    }
    // The walk went through folders and both ways out.
    EXPECT_GT(std::count(editor_->closes.begin(), editor_->closes.end(), true), 10);
    EXPECT_GT(std::count(editor_->closes.begin(), editor_->closes.end(), false), 10);
}

// The browser as drawn into the editor: the dialog's artwork, the highlighted row in the Part's
// colour, the thumb; and a picture of it for people.
TEST_F(MorphBrowserTest, DrawsItsListPartsAndThumb)
{
    manager_->setCurrent(file("F03"));
    openBrowser();
    lx62::gui::test::PixelCanvas pixels(560, 315);
    editor_->redrawAll(pixels.canvas(), now_);
    // The highlighted row (F03 is row 4 at the top of the list) in (113, 234, 255).
    const int highlightTop = 45 + 4 * 19;
    EXPECT_EQ(0xFF71EAFFu, pixels.pixel(515, highlightTop + 2));
    // The thumb in (140, 152, 167) inside its 1-pixel inset, at the track's top.
    EXPECT_EQ(0xFF8C98A7u, pixels.pixel(527, 77));
    // OK in its three frames: disabled on the loaded file, enabled on another, pressed.
    const auto okPicture = [&] {
        editor_->redrawAll(pixels.canvas(), now_);
        std::vector<uint32_t> area;
        for (int y = 279; y < 298; ++y)
            for (int x = 361; x < 423; ++x)
                area.push_back(pixels.pixel(x, y));
        return area;
    };
    const std::vector<uint32_t> disabled = okPicture();
    click(row(5));
    const std::vector<uint32_t> enabled = okPicture();
    ASSERT_TRUE(press(kOk));
    const std::vector<uint32_t> pressed = okPicture();
    EXPECT_NE(disabled, enabled);
    EXPECT_NE(enabled, pressed);
    EXPECT_NE(disabled, pressed);
    editor_->mouseMoved(*event_, ZPoint{300, 100}, 1, 0, now_); // leaving OK cancels it
    release(ZPoint{300, 100});
    EXPECT_TRUE(browser_->isShown());
    EXPECT_EQ(enabled, okPicture());
    browser_->setCurrent(file("F03"));
    editor_->redrawAll(pixels.canvas(), now_);

    const char* work = std::getenv("LX62_TEST_WORK");
    const fs::path out = fs::path(work ? work : fs::temp_directory_path().string()) / "chstrip-browser.png";
    fs::create_directories(out.parent_path());
    EXPECT_EQ(Gdiplus::Ok,
              Gdiplus::GdipSaveImageToFile(pixels.surface().getImage(),
                                           reinterpret_cast<const Gdiplus::WCHAR*>(out.u16string().c_str()),
                                           &Gdiplus::PngEncoderClsid, nullptr));
}

// A library without files says so in the list and names the folder its files go in; a library with
// files lists them and says nothing of the kind.
TEST_F(MorphBrowserTest, AnEmptyLibrarySaysWhereMorphDataGoes)
{
    const auto textsDrawn = [&] {
        lx62::gui::test::RecordingCanvas canvas;
        browser_->onDraw(canvas, now_);
        std::vector<std::string> texts;
        for (const auto& call : canvas.calls())
            if (call.op == "drawText")
                texts.push_back(call.text);
        return texts;
    };
    openBrowser();
    const std::vector<std::string> filled = textsDrawn();
    EXPECT_EQ(std::find(filled.begin(), filled.end(), "No morph data yet."), filled.end());

    const fs::path empty = folder_ / "empty" / "Zelvane" / "VLRD";
    fs::create_directories(empty);
    editor_->close();
    manager_ = std::make_unique<VLRD_Manager>(nullptr, std::make_unique<VLRD_FolderCollection>(empty));
    manager_->load();
    openEditor();
    openBrowser();
    const std::vector<std::string> texts = textsDrawn();
    const auto said = std::find(texts.begin(), texts.end(), "No morph data yet.");
    ASSERT_NE(said, texts.end());
    ASSERT_GE(texts.end() - said, 4);
    EXPECT_EQ(said[1], "Put .vld files into");
    std::string named;
    for (auto line = said + 2; line != texts.end() && *line != "and open the channel strip again."; ++line)
        named += *line;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string shown = !home.empty() && empty.string().rfind(home + "/", 0) == 0
                                  ? "~" + empty.string().substr(home.size())
                                  : empty.string();
    EXPECT_EQ(named, shown);

    // Its picture beside the full browser's.
    lx62::gui::test::PixelCanvas pixels(560, 315);
    editor_->redrawAll(pixels.canvas(), now_);
    const char* work = std::getenv("LX62_TEST_WORK");
    const fs::path out =
        fs::path(work ? work : fs::temp_directory_path().string()) / "chstrip-browser-empty.png";
    EXPECT_EQ(Gdiplus::Ok,
              Gdiplus::GdipSaveImageToFile(pixels.surface().getImage(),
                                           reinterpret_cast<const Gdiplus::WCHAR*>(out.u16string().c_str()),
                                           &Gdiplus::PngEncoderClsid, nullptr));
}

// ---- applying the chosen morph data ------------------------------------------------------------

// The strip's effect and storage as the module makes them, with its library over the test's folder
// and a device memory whose morph-table answer the test sets.
class MorphApplyTest : public MorphBrowserTest
{
protected:
    void SetUp() override
    {
        MorphBrowserTest::SetUp();
        // The storage reads <documents>/Zelvane/VLRD when it is built.
        documents_ = folder_.string() + "_documents";
        fs::create_directories(documents_ / "Zelvane");
        fs::create_directory_symlink(folder_, documents_ / "Zelvane" / "VLRD");
        ::setenv("XDG_DOCUMENTS_DIR", documents_.c_str(), 1);
        effect_.reset(static_cast<ZChannel_StripEffect*>(factory_.createEffect(nullptr)));
        factory_.createParameterStorage(effect_.get(), 2);
        effect_->installCore(factory_.createPluginCore(effect_.get()));
        ::unsetenv("XDG_DOCUMENTS_DIR");
        strip_ = dynamic_cast<ZChannel_StripStorage*>(effect_->getParameterStorage());
        ASSERT_NE(nullptr, strip_);
        library_ = strip_->getLibrary();
        device_ = lx62::com::make<FakeParmlink>();
        device_->setRange(kAttackDeviceId, 57, 283);
        device_->setRange(kMorphDeviceId, 0, 120);
        strip_->setFallbackProvider(device_.get());

        // The editor over the strip's own library, with "01 Basic" loaded.
        editor_->close();
        editor_ = std::make_unique<BrowserEditor>(host_.get(), library_);
        editor_->open(ZPoint{});
        editor_->effect = effect_.get();
        browser_ = editor_->browser;
        library_->setCurrent(library_->findByName("01 Basic"));
        effect_->readMorphBlock(library_->getCurrent()->getData().data(), kMorphBlockSize);
        effect_->setMorphName("01 Basic");
    }
    void TearDown() override
    {
        strip_->setFallbackProvider(nullptr);
        editor_->close();
        editor_.reset();
        effect_.reset();
        fs::remove_all(documents_);
        MorphBrowserTest::TearDown();
    }
    // Attack of row 0 as the effect holds it.
    int attackRow0() const { return effect_->getTableValue(0, 0); }

    ZKvpPluginFactory factory_{ChannelStripLayout::Stereo};
    std::unique_ptr<ZChannel_StripEffect> effect_;
    ZChannel_StripStorage* strip_ = nullptr;
    VLRD_Manager* library_ = nullptr;
    ComPtr<FakeParmlink> device_;
    fs::path documents_;
};

// Browse and apply: the device takes "Warm" and the effect loads it; every refusal (codes 1 to 4)
// leaves the effect's table and name and the library's loaded entry as they were.
TEST_F(MorphApplyTest, ChosenMorphDataLoadsOnlyWhenTheDeviceTakesIt)
{
    struct Case
    {
        const char* file;
        HRESULT device; // what the device memory answers
        bool linked;
        int result;
    };
    // The device memory answers "not sent" while the device is away: it keeps the data and replays
    // it when the device is back, so the strip follows it.
    const Case cases[] = {
        {"Short", S_OK, true, kMorphBadSize},       {"Broken", S_OK, true, kMorphBadMagic},
        {"Warm", E_FAIL, true, kMorphDeviceFailed}, {"Warm", S_OK, false, kMorphNoProvider},
        {"Warm", S_OK, true, kMorphSent},           {"Warm", kParmlinkNotSent, true, kMorphSent},
    };
    VLRD_Data* basic = library_->getCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        library_->setCurrent(basic);
        effect_->readMorphBlock(basic->getData().data(), kMorphBlockSize);
        effect_->setMorphName("01 Basic");
        device_->setMorphingTableResult(c.device);
        strip_->setFallbackProvider(c.linked ? device_.get() : nullptr);
        device_->clearLog();
        VLRD_Data* before = library_->getCurrent();
        openBrowser();
        const int rowOfFile = browser_->indexOf(library_->findByName(c.file)) - browser_->getFirstRow();
        doubleClick(row(rowOfFile));
        ASSERT_FALSE(browser_->isShown());
        ASSERT_EQ(c.result, editor_->applied.back());
        if (c.result == kMorphSent) {
            EXPECT_STREQ("Warm", effect_->getMorphName());
            EXPECT_EQ(200, attackRow0());
            EXPECT_EQ(library_->findByName("Warm"), library_->getCurrent());
            // The applied morph data moves the parameters at the Morph position (row 0's Attack).
            EXPECT_EQ(200, int(strip_->getLoadedPlain(kCsAttack)));
            EXPECT_EQ(std::vector<std::string>{"setMorphingTable 413"}, device_->calls());
        } else {
            EXPECT_STREQ("01 Basic", effect_->getMorphName());
            EXPECT_EQ(60, attackRow0());
            EXPECT_EQ(before, library_->getCurrent());
            const std::string message = morphApplyMessage(c.result, c.file);
            EXPECT_NE(std::string::npos, message.find(std::string("\"") + c.file + "\" was not loaded"));
        }
    }
}

// The device's morph name selects the library file of exactly that name (and the device's morph
// id) and loads it into the effect; a name that only begins a file's name, differs in case, is
// empty, or comes with another id loads nothing.
TEST_F(MorphApplyTest, TheDeviceNameLoadsOnlyTheFileOfThatName)
{
    class NamedDevice : public VLRD_Device
    {
    public:
        void readMorphName(char buffer[256]) override { std::strncpy(buffer, name.c_str(), 255); }
        void readMorphId(uint8_t buffer[4]) override { std::memcpy(buffer, id, 4); }
        int sendMorphData(const char*, const uint8_t*, int) override { return kMorphDeviceFailed; }
        std::string name;
        uint8_t id[4] = {};
    } device;
    VLRD_Manager manager(&device, std::make_unique<VLRD_FolderCollection>(folder_));
    manager.load();

    struct Case
    {
        const char* deviceName;
        const char* deviceId; // the files carry id 0
        const char* current;  // the library's current entry afterwards; null: none
        const char* effectName;
        int attack;
    };
    const Case cases[] = {
        {"Warm", "", "Warm", "Warm", 200},      {"F07", "", "F07", "F07", 107},
        {"F0", "", nullptr, "F07", 107},        {"warm", "", nullptr, "F07", 107},
        {"", "", nullptr, "F07", 107},          {"Mine", "", "Mine", "Mine", 180},
        {"Warm", "0001", nullptr, "Mine", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceName);
        device.name = c.deviceName;
        std::memset(device.id, 0, 4);
        std::memcpy(device.id, c.deviceId, std::strlen(c.deviceId));
        refreshMorphName(manager, effect_.get());
        EXPECT_EQ(c.current ? manager.findByName(c.current) : nullptr, manager.getCurrent());
        EXPECT_STREQ(c.effectName, effect_->getMorphName());
        EXPECT_EQ(c.attack, attackRow0());
    }
    // A device name with no file collapses the tree.
    for (auto& entry : manager.topLevel())
        if (entry->isFolder())
            entry->setExpanded(1);
    device.name = "Nothing";
    refreshMorphName(manager, effect_.get());
    for (auto& entry : manager.topLevel())
        EXPECT_FALSE(entry->isExpanded()) << entry->getName();
}

// ---- the strip's editor -------------------------------------------------------------------------

// The effect's properties as the module's controller hands them to its editor.
class StripEditorHost : public EditorHost
{
public:
    using EditorHost::EditorHost;
    bool getEffectProperty(int32_t identifier, void* value) override
    {
        return (effect && effect->getProperty(identifier, value)) ||
               EditorHost::getEffectProperty(identifier, value);
    }
    ZChannel_StripEffect* effect = nullptr;
};

// The strip's own editor over the effect, its storage and library, driven as the VST3 view
// drives it: the name button opens the browser, the browser's choice is applied by the editor.
class StripEditorTest : public MorphApplyTest
{
protected:
    void SetUp() override
    {
        MorphApplyTest::SetUp();
        stripHost_ = std::make_unique<StripEditorHost>(LX62_THIS_MODULE, frame_);
        stripHost_->effect = effect_.get();
        stripHost_->storage = strip_;
        editor_->close();
    }
    void TearDown() override
    {
        if (stripEditor_)
            stripEditor_->close();
        stripEditor_.reset();
        MorphApplyTest::TearDown();
    }
    void openStrip(ChannelStripLayout layout)
    {
        stripEditor_ = std::make_unique<ZChannel_StripEditor>(stripHost_.get(), layout);
        stripEditor_->open(ZPoint{});
        browser_ = nullptr;
        for (int i = 0; i < stripEditor_->getPaneList().count() && !browser_; ++i)
            browser_ = dynamic_cast<ZXKM_FileDialog*>(stripEditor_->getPaneList().get(i));
        ASSERT_NE(nullptr, browser_);
        nameButton_ = nullptr;
        for (int i = 0; i < stripEditor_->getPaneList().count(); ++i)
            if (ZPane* p = stripEditor_->getPaneList().get(i); p && p->getTag() == kNameButtonTag)
                nameButton_ = p;
        ASSERT_NE(nullptr, nameButton_);
    }

    // The name button holds `notice` (empty: none) and draws it, in amber, or no amber at all.
    bool nameShowsNotice(const std::string& notice)
    {
        auto* name = dynamic_cast<ZXKM_VLRDTextButton*>(nameButton_);
        if (!name || name->getNotice() != notice) {
            return false;
        }
        lx62::gui::test::PixelCanvas pixels(560, 315);
        stripEditor_->redrawAll(pixels.canvas(), now_);
        bool amber = false;
        for (int x = 318; x < 528 && !amber; ++x) {
            for (int y = 9; y < 24 && !amber; ++y) {
                const uint32_t p = pixels.pixel(x, y);
                amber = (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0x70 && (p >> 8 & 0xFF) < 0xC8 &&
                        (p & 0xFF) < 0x70;
            }
        }
        return amber == !notice.empty();
    }

    // The texts the name button draws.
    std::vector<std::string> nameTexts()
    {
        lx62::gui::test::RecordingCanvas canvas;
        nameButton_->onDraw(canvas, now_);
        std::vector<std::string> texts;
        for (const auto& call : canvas.calls())
            if (call.op == "drawText")
                texts.push_back(call.text);
        return texts;
    }
    // What the Drive knob stands at, as the strip's own text of that step (its range is the
    // strip's, whatever the storage holds), and what the Drive field reads.
    std::pair<std::string, std::string> driveKnobAndField()
    {
        ZControl* knob = nullptr;
        ZControl* field = nullptr;
        for (int i = 0; i < stripEditor_->compKnobs().count(); ++i)
            if (stripEditor_->compKnobs().get(i)->getTag() == kCsDrive)
                knob = stripEditor_->compKnobs().get(i);
        for (int i = 0; i < stripEditor_->compFields().count(); ++i)
            if (stripEditor_->compFields().get(i)->getTag() == kCsDrive)
                field = stripEditor_->compFields().get(i);
        if (!knob || !dynamic_cast<ZTextEdit*>(field))
            return {"no knob", "or no field"};
        const ChannelStripStepRange range = kChannelStripStepRanges[kCsDrive];
        const long step =
            range.minimum + std::lround(knob->getValue() * float(range.maximum - range.minimum));
        char own[256] = {};
        strip_->ZParameterStorageBase::valueToText(kCsDrive, float(step), own, 255);
        char shown[256] = {};
        static_cast<ZTextEdit*>(field)->getText(shown, 255);
        return {own, shown};
    }

    std::unique_ptr<StripEditorHost> stripHost_;
    ZPane* nameButton_ = nullptr;
};

// Browse and apply in both builds: while the browser is open the panel ignores the mouse; the
// device takes "Warm" and the effect loads it; each refusal (codes 1 to 4) leaves the effect's
// table and name and the library's loaded entry as they were, the name button shows it in amber
// for a few seconds and its tooltip tells why.
TEST_F(StripEditorTest, AppliesTheChosenMorphDataOnlyWhenTheDeviceTakesIt)
{
    struct Case
    {
        const char* file;
        HRESULT device;
        bool linked;
        int result;
    };
    const Case cases[] = {
        {"Short", S_OK, true, kMorphBadSize},       {"Broken", S_OK, true, kMorphBadMagic},
        {"Warm", E_FAIL, true, kMorphDeviceFailed}, {"Warm", S_OK, false, kMorphNoProvider},
        {"Warm", S_OK, true, kMorphSent},
    };
    for (ChannelStripLayout layout : {ChannelStripLayout::Stereo, ChannelStripLayout::Mono}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (layout == ChannelStripLayout::Mono ? " mono" : " stereo"));
            strip_->setFallbackProvider(c.linked ? device_.get() : nullptr);
            openStrip(layout);
            VLRD_Data* basic = library_->findByName("01 Basic");
            library_->setCurrent(basic);
            effect_->readMorphBlock(basic->getData().data(), kMorphBlockSize);
            effect_->setMorphName("01 Basic");
            device_->setMorphingTableResult(c.device);
            device_->clearLog();

            openBrowser();
            // Modal for the panel: a click on the Morph knob does not reach it.
            EXPECT_FALSE(press(ZPoint{280, 260}));
            release(ZPoint{280, 260});
            const int rowOfFile = browser_->indexOf(library_->findByName(c.file)) - browser_->getFirstRow();
            doubleClick(row(rowOfFile));
            ASSERT_FALSE(browser_->isShown());
            const std::string tooltip = nameButton_->getTooltipText();
            if (c.result == kMorphSent) {
                EXPECT_STREQ("Warm", effect_->getMorphName());
                EXPECT_EQ(200, attackRow0());
                EXPECT_EQ(library_->findByName("Warm"), library_->getCurrent());
                EXPECT_EQ(std::vector<std::string>{"setMorphingTable 413"}, device_->calls());
                EXPECT_EQ("", tooltip);
            } else {
                EXPECT_STREQ("01 Basic", effect_->getMorphName());
                EXPECT_EQ(60, attackRow0());
                EXPECT_EQ(basic, library_->getCurrent());
                EXPECT_EQ(morphApplyMessage(c.result, c.file), tooltip);
                EXPECT_TRUE(nameShowsNotice(morphApplyNotice(c.result)));
                idleAt(ZPoint{10, 10}, now_ + 30);
                idleAt(ZPoint{10, 10}, now_ + 3900);
                EXPECT_TRUE(nameShowsNotice(morphApplyNotice(c.result))) << "still shown";
                idleAt(ZPoint{10, 10}, now_ + 200);
                EXPECT_TRUE(nameShowsNotice("")) << "the name again";
            }
            // The panel takes the mouse again.
            EXPECT_TRUE(nameButton_->isMouseEnabled());
            stripEditor_->close();
            stripEditor_.reset();
        }
    }
}

// A device change of the morph name (property 20000, as the controller's timer hands it over)
// loads the library file of exactly the device's name; a name with no such file (here one that
// only begins a file's name) makes nothing current and loads nothing: the effect keeps its table.
TEST_F(StripEditorTest, TheMorphNameNoticeLoadsOnlyTheFileOfTheDevicesName)
{
    openStrip(ChannelStripLayout::Stereo);
    struct Case
    {
        const char* deviceName;
        const char* current;
        const char* effectName;
        int attack;
    };
    const Case cases[] = {
        {"Warm", "Warm", "Warm", 200}, {"Wa", nullptr, "Warm", 200}, {"F07", "F07", "F07", 107}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceName);
        device_->pokeIndexedText(kMorphSystemName, 0, c.deviceName);
        const char16_t text[] = u"";
        Korvat::Vst::ZDeviceChangeRecord record{kMorphSystemName, 0, 0, text};
        EXPECT_TRUE(
            stripEditor_->setProperty(Korvat::Vst::ZPJVst3ControllerWrapper::kDeviceChangeProperty, &record));
        EXPECT_EQ(c.current ? library_->findByName(c.current) : nullptr, library_->getCurrent());
        EXPECT_STREQ(c.effectName, effect_->getMorphName());
        EXPECT_EQ(c.attack, attackRow0());
    }
    // A notice while the browser is open: a refused choice then goes back to what the device names.
    openBrowser();
    device_->pokeIndexedText(kMorphSystemName, 0, "Warm");
    const char16_t none[] = u"";
    Korvat::Vst::ZDeviceChangeRecord notice{kMorphSystemName, 0, 0, none};
    stripEditor_->setProperty(Korvat::Vst::ZPJVst3ControllerWrapper::kDeviceChangeProperty, &notice);
    EXPECT_EQ(library_->findByName("Warm"), browser_->getSelectedFile());
    doubleClick(row(browser_->indexOf(library_->findByName("Short")) - browser_->getFirstRow()));
    ASSERT_FALSE(browser_->isShown());
    EXPECT_EQ(library_->findByName("Warm"), library_->getCurrent());
    EXPECT_STREQ("Warm", effect_->getMorphName());
    EXPECT_EQ(morphApplyMessage(kMorphBadSize, "Short"), std::string(nameButton_->getTooltipText()));
    // The name button shows what the device names, once its notice of the refusal is gone.
    idleAt(ZPoint{10, 10}, now_ + 30);
    idleAt(ZPoint{10, 10}, now_ + 5000);
    lx62::gui::test::PixelCanvas pixels(560, 315);
    stripEditor_->redrawAll(pixels.canvas(), now_);
    std::vector<uint32_t> named;
    for (int x = 320; x < 530; ++x)
        named.push_back(pixels.pixel(x, 16));
    device_->pokeIndexedText(kMorphSystemName, 0, "");
    stripEditor_->redrawAll(pixels.canvas(), now_);
    std::vector<uint32_t> unnamed;
    for (int x = 320; x < 530; ++x)
        unnamed.push_back(pixels.pixel(x, 16));
    EXPECT_NE(named, unnamed);
}

// Pictures of both builds' editors for people: normal, with the browser open, with the about box,
// and covered while detached from the device; each state shows its own layer.
TEST_F(StripEditorTest, PicturesOfBothBuildsInEveryState)
{
    const fs::path folder = lx62::testing::screenshotFolder() / "chstrip";
    fs::create_directories(folder);
    // The device has the strip's ranges, shows each step as the strip's own text does, and holds
    // Drive at 8.50 and Morph halfway; the morph data loaded below sets what the Morph moves.
    for (const ZDeviceIdMapEntry* e = kChStripDeviceIdMap; e->index != kDeviceIdMapEnd; ++e) {
        if (e->deviceId == kCombinedBypass)
            continue;
        const auto id = uint16_t(e->deviceId);
        const ChannelStripStepRange range = kChannelStripStepRanges[e->index];
        device_->setRange(id, range.minimum, range.maximum);
        for (int32_t step = range.minimum; step <= range.maximum; ++step) {
            char text[256] = {};
            strip_->ZParameterStorageBase::valueToText(e->index, float(step), text, 255);
            device_->setText(id, step, std::u16string(text, text + std::strlen(text)));
        }
    }
    device_->poke(uint16_t(strip_->indexToDeviceId(kCsDrive)), 0, 170);
    device_->poke(kMorphDeviceId, 0, 60);
    device_->setMorphingTableResult(S_OK);
    for (ChannelStripLayout layout : {ChannelStripLayout::Stereo, ChannelStripLayout::Mono}) {
        const std::string build = layout == ChannelStripLayout::Mono ? "mono" : "stereo";
        SCOPED_TRACE(build);
        device_->pokeIndexedText(kMorphSystemName, 0, "");
        // The strip links to the device as the plug-in does when it starts on it: the storage
        // takes the device's ranges and values.
        strip_->setFallbackProvider(nullptr);
        strip_->setFallbackProvider(device_.get());
        strip_->setDeviceFlag(1);
        openStrip(layout);
        // F03 loaded as a person loads it: the browser, the Factory folder, a double-click.
        openBrowser();
        click(row(0, 322));
        doubleClick(row(browser_->indexOf(library_->findByName("F03")) - browser_->getFirstRow()));
        ASSERT_FALSE(browser_->isShown());
        ASSERT_EQ(library_->findByName("F03"), library_->getCurrent());
        idleAt(ZPoint{10, 10}, now_ + 20);
        lx62::gui::test::PixelCanvas pixels(560, 315);
        const auto picture = [&](const std::string& state) {
            stripEditor_->redrawAll(pixels.canvas(), now_);
            const fs::path out = folder / ("chstrip-" + build + "-" + state + ".png");
            EXPECT_EQ(Gdiplus::Ok, Gdiplus::GdipSaveImageToFile(
                                       pixels.surface().getImage(),
                                       reinterpret_cast<const Gdiplus::WCHAR*>(out.u16string().c_str()),
                                       &Gdiplus::PngEncoderClsid, nullptr));
            return pixels.pixel(420, 160);
        };
        const uint32_t normal = picture("normal");
        // The panel agrees with itself: the Drive field reads the step its knob stands at, and
        // the name box names the loaded file.
        const auto [knob, field] = driveKnobAndField();
        EXPECT_EQ(knob, field) << "the Drive knob's step in the strip's text, and the field";
        EXPECT_EQ(" 8.50", field) << "the device's Drive: step 170 of 0.05";
        EXPECT_EQ(std::vector<std::string>{"F03"}, nameTexts());
        openBrowser();
        const uint32_t browsing = picture("browser");
        click(kCancel);
        ASSERT_FALSE(browser_->isShown());
        EXPECT_EQ(normal, picture("normal"));
        click(ZPoint{100, 18}); // the about button
        const uint32_t about = picture("about");
        click(ZPoint{300, 150}); // a click anywhere closes it
        EXPECT_EQ(normal, picture("normal"));
        strip_->setDeviceFlag(0);
        idleAt(ZPoint{10, 10}, now_ + 20);
        const uint32_t detached = picture("detached");
        EXPECT_NE(normal, browsing);
        EXPECT_NE(normal, about);
        EXPECT_NE(normal, detached);
        strip_->setDeviceFlag(1);
        stripEditor_->close();
        stripEditor_.reset();
    }
}

} // namespace
} // namespace lx62::chstrip
