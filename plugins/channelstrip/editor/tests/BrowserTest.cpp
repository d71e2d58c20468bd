// The morph-data browser over a library made in memory, driven through the editor's input calls
// with scripted times: scrolling and its repeat timing, the thumb, OK and Cancel, double-clicks,
// keys at both ends, opening on the loaded file, and a browser without rows or with a track too
// short for a thumb.
#include "framework/gui/tests/RecordingCanvas.h"
#include "plugins/channelstrip/editor/browser/ZXKM_FileDialog.h"
#include "plugins/channelstrip/editor/tests/ChStripEditorFixture.h"
#include "plugins/channelstrip/library/VLRD_Library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace chstrip_editor_test {
namespace {

using lx62::chstrip::VLRD_Collection;
using lx62::chstrip::VLRD_Data;
using lx62::chstrip::VLRD_Manager;

// A library of `files` top-level files and one folder holding `inFolder` files.
class MemoryCollection : public VLRD_Collection
{
public:
    MemoryCollection(int files, int inFolder) : files_(files), inFolder_(inFolder) {}
    void scan(std::vector<std::unique_ptr<VLRD_Data>>& out) override
    {
        auto folder = std::make_unique<VLRD_Data>();
        auto& children = folder->setFolderName("Factory");
        for (int i = 0; i < inFolder_; ++i) {
            children.push_back(file("In " + std::to_string(i)));
        }
        if (inFolder_ > 0) {
            out.push_back(std::move(folder));
        }
        for (int i = 0; i < files_; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "File %02d", i);
            out.push_back(file(name));
        }
    }

private:
    static std::unique_ptr<VLRD_Data> file(const std::string& name)
    {
        auto data = std::make_unique<VLRD_Data>();
        data->setFileData(name, 512)[0] = 'V';
        return data;
    }
    int files_;
    int inFolder_;
};

constexpr int32_t kTag = 30012;
constexpr ZRect kList{319, 45, 520, 272};
constexpr ZRect kTrack{520, 75, 535, 242};
constexpr ZPoint kDown{527, 250};
constexpr ZPoint kUp{527, 67};
constexpr ZPoint kOk{390, 288};

class BrowserTest : public ChStripEditorTest
{
protected:
    void make(int files, int inFolder, int rows = 12, ZRect track = kTrack)
    {
        manager_ = std::make_unique<VLRD_Manager>(nullptr, std::make_unique<MemoryCollection>(files, inFolder));
        manager_->load();
        open([&](TestEditor& e) {
            browser_ = new ZXKM_FileDialog(&e, ZRect{311, 37, 543, 306}, kTag);
            browser_->setManager(manager_.get());
            browser_->setFontSize(11);
            browser_->setTextColour(ZColor{0, 0, 0});
            browser_->setHighlightColour(ZColor{113, 234, 255});
            browser_->setBackground(e.getBitmap("vlcs_bak_dlg.png"));
            browser_->setPart(0, e.getBitmap("vlcs_nsw_ok.png"), 3, ZRect{361, 279, 423, 298});
            browser_->setPart(1, e.getBitmap("vlcs_nsw_ccl.png"), 2, ZRect{431, 280, 491, 297});
            browser_->setPart(2, nullptr, 0, kList);
            browser_->setVisibleRows(rows);
            browser_->setPart(3, e.getBitmap("vlcs_nsw_top.png"), 2, ZRect{520, 45, 535, 59});
            browser_->setPart(4, e.getBitmap("vlcs_nsw_btm.png"), 2, ZRect{520, 258, 535, 272});
            browser_->setPart(5, e.getBitmap("vlcs_nsw_up.png"), 2, ZRect{520, 60, 535, 74});
            browser_->setPart(6, e.getBitmap("vlcs_nsw_dwn.png"), 2, ZRect{520, 243, 535, 257});
            browser_->setPart(8, nullptr, 0, track);
            browser_->setThumbStyle(1, 1, ZColor{140, 152, 167});
            browser_->setFolderIcon(e.getBitmap("vlcs_nsw_fld.png"), ZRect{0, 0, 9, 8}, 2, 10);
            browser_->hide();
            e.addControl(browser_);
        });
        editor_->activity.clear();
    }
    bool down(ZPoint p, uint32_t t, int buttons = 1) { return editor_->mouseDown(event_, p, buttons, 0, t); }
    void up(ZPoint p, uint32_t t) { editor_->mouseUp(event_, p, 0, 0, t); }
    // The view's idle moves the captured pane at the same point.
    void hold(ZPoint p, uint32_t t) { editor_->mouseMoved(event_, p, 1, 0, t); }
    ZPoint rowPoint(int row, int x = 400) const { return ZPoint{x, kList.top + row * 19 + 9}; }
    bool key(int code)
    {
        editor_->setFocusPane(browser_);
        return editor_->keyDown(event_, 0, 0, code, 1000);
    }
    // The browser's closing broadcasts that reached the editor since the last clear.
    int closes() const
    {
        int n = 0;
        for (const auto& e : editor_->changed) {
            n += e.first == kTag ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<VLRD_Manager> manager_;
    ZXKM_FileDialog* browser_ = nullptr;
};

TEST_F(BrowserTest, AShortListNeverScrollsAndItsThumbFillsTheTrack)
{
    make(5, 0);
    browser_->show();
    EXPECT_EQ(browser_->thumbRect(), kTrack);
    EXPECT_FALSE(browser_->scrollBy(3));
    EXPECT_FALSE(browser_->scrollToBottom());
    down(ZPoint{527, 150}, 1000); // the thumb: nothing to drag
    EXPECT_EQ(browser_->getPressedPart(), -1);
    up(ZPoint{527, 150}, 1040);
    EXPECT_EQ(browser_->getFirstRow(), 0);
}

TEST_F(BrowserTest, HoldingDownScrollsAtOnceAfter500msThenEvery150ms)
{
    make(40, 0);
    browser_->show();
    struct Step
    {
        uint32_t time;
        int firstRow;
    };
    ASSERT_TRUE(down(kDown, 10000));
    EXPECT_EQ(browser_->getFirstRow(), 1); // at the press
    const Step steps[] = {{10030, 1}, {10499, 1}, {10500, 2}, {10640, 2}, {10650, 3}, {10800, 4}, {10950, 5}};
    for (const Step& s : steps) {
        hold(kDown, s.time);
        EXPECT_EQ(browser_->getFirstRow(), s.firstRow) << s.time;
    }
    up(kDown, 11000); // repeats were taken: the release adds none
    EXPECT_EQ(browser_->getFirstRow(), 5);
    // At the end of the list: nothing at the press, nor at the release that tries one more.
    browser_->scrollToBottom();
    const int last = browser_->getFirstRow();
    ASSERT_TRUE(down(kDown, 20000));
    up(kDown, 20040);
    EXPECT_EQ(browser_->getFirstRow(), last);
    ASSERT_TRUE(down(kUp, 30000));
    up(kUp, 30040);
    EXPECT_EQ(browser_->getFirstRow(), last - 1);
}

TEST_F(BrowserTest, ThumbDragAndTrackPages)
{
    make(40, 0);
    browser_->show();
    const ZRect thumb = browser_->thumbRect();
    EXPECT_EQ(thumb.height(), 50); // 167 / 40 x 12
    ASSERT_TRUE(down(ZPoint{527, thumb.top + 5}, 1000));
    editor_->mouseMoved(event_, ZPoint{527, thumb.top + 5 + 117}, 1, 0, 1040); // the whole travel
    EXPECT_EQ(browser_->getFirstRow(), 28);
    up(ZPoint{527, thumb.top + 122}, 1080);
    ASSERT_TRUE(down(ZPoint{527, kTrack.top + 2}, 5000)); // above the thumb: a page up
    up(ZPoint{527, kTrack.top + 2}, 5040);
    EXPECT_EQ(browser_->getFirstRow(), 16);
}

TEST_F(BrowserTest, OkIsDisabledForTheLoadedFileOrAFolder)
{
    make(10, 3);
    manager_->setCurrent(browser_->nodeAt(5)); // loaded
    browser_->show();
    struct Case
    {
        int index;
        bool enabled;
    };
    for (const Case& c : {Case{5, false}, Case{0, false}, Case{6, true}}) {
        browser_->setCurrent(browser_->nodeAt(c.index));
        editor_->changed.clear();
        down(kOk, 1000);
        EXPECT_EQ(browser_->getPressedPart() == ZXKM_FileDialog::kOk, c.enabled) << c.index;
        up(kOk, 1040);
        EXPECT_EQ(closes(), c.enabled ? 1 : 0);
        EXPECT_EQ(browser_->getResult(), c.enabled);
    }
    EXPECT_EQ(manager_->getCurrent(), browser_->nodeAt(6));
}

TEST_F(BrowserTest, DoubleClickChoosesAnotherFileAndClosesWithOk)
{
    make(10, 3);
    manager_->setCurrent(browser_->nodeAt(2));
    browser_->show();
    struct Case
    {
        int row;
        bool chooses;
    };
    for (const Case& c : {Case{2, false}, Case{4, true}}) {
        editor_->changed.clear();
        uint32_t t = 1000 + 10000 * static_cast<uint32_t>(c.row);
        down(rowPoint(c.row), t);
        up(rowPoint(c.row), t + 40);
        down(rowPoint(c.row), t + 100);
        up(rowPoint(c.row), t + 140);
        EXPECT_EQ(closes(), c.chooses ? 1 : 0) << c.row;
    }
    EXPECT_TRUE(browser_->getResult());
    EXPECT_EQ(manager_->getCurrent(), browser_->nodeAt(4));
}

TEST_F(BrowserTest, OpeningShowsTheLoadedFileInItsOpenedFolderCentred)
{
    make(30, 20);
    VLRD_Data* folder = browser_->nodeAt(0);
    ASSERT_TRUE(folder->isFolder());
    VLRD_Data* loaded = folder->getChildren()[9].get(); // "In 9", the folder's last
    manager_->setCurrent(loaded);
    browser_->show();
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_EQ(browser_->getSelectedFile(), loaded);
    const int index = browser_->indexOf(loaded);
    EXPECT_EQ(index, 20);
    EXPECT_EQ(browser_->getFirstRow(), index - 6);
    // A click left of a folder's name closes it.
    browser_->scrollToTop();
    down(rowPoint(0, kList.left + 5), 1000);
    up(rowPoint(0, kList.left + 5), 1040);
    EXPECT_FALSE(folder->isExpanded());
}

TEST_F(BrowserTest, KeysMoveTheCurrentEntryAndStopAtTheEnds)
{
    make(30, 0);
    browser_->show();
    struct Case
    {
        int start;
        int key;
        int index;
    };
    const Case cases[] = {{0, 16, 0},  {0, 18, 1},  {0, 11, 0},  {3, 11, 0},  {0, 10, 12},
                          {29, 18, 29}, {29, 10, 29}, {25, 10, 29}, {29, 16, 28}};
    for (const Case& c : cases) {
        browser_->setCurrent(browser_->nodeAt(c.start));
        EXPECT_TRUE(key(c.key));
        const int index = browser_->indexOf(browser_->getCurrent());
        EXPECT_EQ(index, c.index) << c.start << " key " << c.key;
        EXPECT_GE(index, browser_->getFirstRow());
        EXPECT_LT(index, browser_->getFirstRow() + 12);
    }
    editor_->changed.clear();
    EXPECT_TRUE(key(6)); // escape: cancel
    EXPECT_EQ(closes(), 1);
    EXPECT_FALSE(browser_->getResult());
}

TEST_F(BrowserTest, NoRowsOrATrackShorterThanAThumbDivideByNothing)
{
    struct Case
    {
        int rows;
        ZRect track;
    };
    for (const Case& c : {Case{0, kTrack}, Case{12, ZRect{520, 75, 535, 80}}, Case{12, ZRect{520, 75, 535, 82}}}) {
        make(40, 0, c.rows, c.track);
        browser_->show();
        lx62::gui::test::RecordingCanvas canvas;
        browser_->redraw(canvas, 0);
        EXPECT_EQ(browser_->thumbRect(), c.track);
        down(rowPoint(1), 1000); // a list click picks a row only when there are rows
        up(rowPoint(1), 1040);
        EXPECT_EQ(browser_->getCurrent() != nullptr, c.rows > 0);
        down(ZPoint{527, c.track.top + 2}, 2000); // the thumb: no travel to drag along
        editor_->mouseMoved(event_, ZPoint{527, c.track.top + 40}, 1, 0, 2040);
        up(ZPoint{527, c.track.top + 40}, 2080);
        EXPECT_GE(browser_->getFirstRow(), 0);
        editor_->close();
        editor_.reset();
    }
}

} // namespace
} // namespace chstrip_editor_test
