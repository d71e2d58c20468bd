// The morph-data browser: a scrolling tree of the morph-data library (folders and files as the
// library flattens them), a scroll bar with top, up, down and bottom buttons and a draggable
// thumb, and OK and Cancel. It never loads anything itself: OK sets the library's current entry,
// and OK or Cancel broadcast the browser's tag so that the editor hides it and applies the choice.
// GUI thread only.
//
// Key codes: 5 enter, 6 escape, 10 page down, 11 page up, 12 return, 15 left, 16 up, 17 right,
// 18 down.
#pragma once

#include "framework/gui/canvas/ZTypes.h"
#include "framework/gui/controls/ZControl.h"

#include <cstdint>

class ZBitmap;

namespace lx62::chstrip {

class VLRD_Data;
class VLRD_Manager;

class ZXKM_FileDialog : public ZControl
{
public:
    enum Part : int32_t
    {
        kOk = 0,
        kCancel = 1,
        kList = 2,
        kTop = 3,
        kBottom = 4,
        kUp = 5,
        kDown = 6,
        kThumb = 7,
        kTrack = 8,
        kPartCount = 9,
    };
    static constexpr int kKeyEnter = 5;
    static constexpr int kKeyEscape = 6;
    static constexpr int kKeyReturn = 12;
    static constexpr int kKeyLeft = 15;
    static constexpr int kKeyRight = 17;
    // Hold times of the scroll buttons and the track: the first repeat, then the following ones.
    static constexpr uint32_t kFirstRepeat = 500;
    static constexpr uint32_t kNextRepeat = 150;
    static constexpr int32_t kMinimumThumb = 7;

    // Hidden until the editor shows it.
    ZXKM_FileDialog(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    // The settings (bitmaps are the editor's, not owned). Rectangles are in the coordinates of
    // the browser's parent view, which are the editor's for a layer at the window's corner.
    void setBackgroundBitmap(ZBitmap* bitmap) { background_ = bitmap; }
    void setFontSize(int32_t size) { fontSize_ = size; }
    void setTextColor(const ZColor& color) { textColor_ = color; }
    void setHighlightColor(const ZColor& color) { highlightColor_ = color; }
    void setFolderIcon(ZBitmap* bitmap, const ZRect& rect, int32_t frames, int32_t indent);
    void setVisibleRows(int32_t rows) { rows_ = rows > 0 ? rows : 0; }
    // Ignored for an index above 8.
    void setPart(int32_t index, ZBitmap* bitmap, int32_t frames, const ZRect& rect);
    void setThumbStyle(int32_t insetX, int32_t insetY, uint8_t red, uint8_t green, uint8_t blue);
    void setManager(VLRD_Manager* manager) { manager_ = manager; }

    // True when the last close was OK.
    bool getResult() const { return result_; }
    // The current file; null when a folder or nothing is current.
    VLRD_Data* getSelectedFile() const { return currentFile_; }
    // The current folder when set, else the current file.
    VLRD_Data* getCurrent() const;
    // Null clears both; a folder becomes the current folder, a file the current file.
    void setCurrent(VLRD_Data* node);
    // The library's current entry becomes the current file, its folder opens, and it is scrolled
    // into view. The files the library left out become the browser's tooltip, with the reasons.
    void refresh();
    void ensureVisible();
    bool scrollToTop();
    bool scrollToBottom();
    bool scrollBy(int32_t rows);
    int32_t indexOf(const VLRD_Data* node) const;
    VLRD_Data* nodeAt(int32_t index) const;
    VLRD_Data* parentOf(const VLRD_Data* node) const;
    void toggle(VLRD_Data* node, bool redraw);
    // A file becomes the library's current entry and the browser closes with OK.
    void choose(VLRD_Data* node);
    // Broadcasts (tag, 0).
    void close();
    // The library's current entry is a file and the browser's current file.
    bool isSelectionLoaded() const;
    int32_t getFirstRow() const { return firstRow_; }
    int32_t getVisibleRows() const { return rows_; }
    int32_t getPressedPart() const { return pressed_; }
    // The thumb's rectangle for the present scroll position (the whole track when nothing scrolls,
    // no row is visible, or the track is no taller than the smallest thumb).
    ZRect thumbRect() const;
    const ZRect& partRect(int32_t index) const { return parts_[index].rect; }

    // A hidden browser first forgets its last result and refreshes.
    void show() override;
    void hide() override;
    // Shown by the editor (whatever its layer's state).
    bool isShown() const { return shown_; }
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // A held arrow or page key keeps moving; nothing else repeats.
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

private:
    struct PartSetting
    {
        ZBitmap* bitmap = nullptr;
        int32_t frames = 0;
        ZRect rect;
    };

    int32_t count() const;
    int32_t okFrame() const;
    void drawList(ZCanvas& canvas);
    // An empty library says so and names the folder its files go in.
    void drawEmptyLibrary(ZCanvas& canvas);
    void drawParts(ZCanvas& canvas);
    bool listClick(const ZPoint& point, int buttons);
    void repeatStep(uint32_t time);
    void pageStep();
    void dragThumb(const ZPoint& point);
    void release();
    bool moveCurrent(int keyCode);
    bool takeKey(int keyCode);

    ZBitmap* background_ = nullptr;
    int32_t fontSize_ = 8;
    int32_t rows_ = 0;
    int32_t firstRow_ = 0;
    int32_t firstRowAtPress_ = 0;
    PartSetting parts_[kPartCount];
    ZBitmap* folderIcon_ = nullptr;
    int32_t folderFrames_ = 0;
    ZRect folderRect_;
    int32_t indent_ = 0;
    ZColor textColor_{255, 255, 255};
    ZColor highlightColor_{0, 255, 255};
    int32_t thumbInsetX_ = 0;
    int32_t thumbInsetY_ = 0;
    ZColor thumbColor_{28, 42, 57};
    ZPoint pressPoint_;
    ZPoint lastPoint_;
    int32_t pressed_ = -1;
    int32_t pageStep_ = 0;
    int32_t repeatCount_ = 0;
    uint32_t repeatTime_ = 0;
    VLRD_Manager* manager_ = nullptr;
    VLRD_Data* currentFolder_ = nullptr;
    VLRD_Data* currentFile_ = nullptr;
    bool result_ = false;
    bool shown_ = false;
};

// The channel-strip editor's browser (tag 30012) over its library, with its images, placement and
// colours; hidden. The editor adds it to the hover sub-layer of its background.
inline constexpr int32_t kMorphBrowserTag = 30012;
ZXKM_FileDialog* createMorphBrowser(ZGuiEditor& editor, VLRD_Manager* manager);

} // namespace lx62::chstrip
