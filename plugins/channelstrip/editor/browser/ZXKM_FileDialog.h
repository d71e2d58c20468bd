// The morph-data browser: a scrolling tree of the morph-data library (folders and files as the
// library manager flattens it) with a scroll bar of top, up, down and bottom buttons and a
// draggable thumb, and OK and Cancel. It never loads anything: it sets the manager's current
// entry and reports OK or cancel by broadcasting its tag. GUI thread only.
#pragma once

#include "framework/gui/controls/ZControl.h"

#include <cstdint>

class ZBitmap;

namespace lx62::chstrip {
class VLRD_Data;
class VLRD_Manager;
} // namespace lx62::chstrip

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
    static constexpr uint32_t kFirstRepeat = 500;
    static constexpr uint32_t kRepeat = 150;
    static constexpr int32_t kMinimumThumb = 7;

    ZXKM_FileDialog(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // Showing a hidden browser resets the result and refreshes.
    void show() override;

    virtual void setBackground(ZBitmap* bitmap);
    virtual void setFontSize(int32_t size);
    virtual void setTextColour(const ZColor& colour);
    virtual void setHighlightColour(const ZColor& colour);
    virtual void setFolderIcon(ZBitmap* bitmap, const ZRect& rect, int32_t frameCount, int32_t indent);
    virtual void setVisibleRows(int32_t rows);
    // Index 0 to 8; others are ignored. Rectangles in the editor's coordinates.
    virtual void setPart(int32_t index, ZBitmap* bitmap, int32_t frameCount, const ZRect& rect);
    virtual void setThumbStyle(int32_t insetX, int32_t insetY, const ZColor& colour);
    virtual void setManager(lx62::chstrip::VLRD_Manager* manager);

    virtual bool getResult() const;
    // The current file; null when a folder or nothing is current.
    virtual lx62::chstrip::VLRD_Data* getSelectedFile() const;
    virtual lx62::chstrip::VLRD_Data* getCurrent() const;
    virtual void setCurrent(lx62::chstrip::VLRD_Data* node);
    virtual void refresh();
    virtual void ensureVisible();
    virtual bool scrollToTop();
    virtual bool scrollToBottom();
    virtual bool scrollBy(int32_t rows);
    virtual int32_t indexOf(const lx62::chstrip::VLRD_Data* node) const;
    virtual lx62::chstrip::VLRD_Data* nodeAt(int32_t index) const;
    virtual lx62::chstrip::VLRD_Data* parentOf(const lx62::chstrip::VLRD_Data* node) const;
    virtual void toggle(lx62::chstrip::VLRD_Data* node, bool redraw);
    virtual void choose(lx62::chstrip::VLRD_Data* node);
    virtual void close();
    virtual bool selectionAlreadyLoaded() const;

    int32_t getFirstRow() const { return firstRow_; }
    int32_t getPressedPart() const { return pressedPart_; }
    int32_t count() const;
    // The thumb's rectangle on the track.
    ZRect thumbRect() const;

private:
    struct PartInfo
    {
        ZBitmap* bitmap = nullptr;
        int32_t frameCount = 0;
        ZRect rect;
    };

    ZRect partRect(int32_t index) const;
    bool listClick(const ZPoint& point, int buttons);
    void pageStep(const ZPoint& point);
    void thumbDrag(const ZPoint& point);
    void release();
    bool okEnabled() const;
    // Moves the current node to the index (keys), scrolling it into view.
    void moveTo(int32_t index, bool ranPast);
    void drawList(ZCanvas& canvas);
    void drawParts(ZCanvas& canvas);

    ZBitmap* background_ = nullptr;
    int32_t fontSize_ = 8;
    int32_t visibleRows_ = 0;
    int32_t firstRow_ = 0;
    int32_t firstRowAtPress_ = 0;
    PartInfo parts_[kPartCount];
    ZBitmap* folderIcon_ = nullptr;
    int32_t folderFrames_ = 0;
    ZRect folderRect_;
    int32_t indent_ = 0;
    ZColor textColour_{255, 255, 255};
    ZColor highlightColour_{0, 255, 255};
    int32_t thumbInsetX_ = 0;
    int32_t thumbInsetY_ = 0;
    ZColor thumbColour_{28, 42, 57};
    ZPoint pressPoint_;
    ZPoint lastPoint_;
    int32_t pressedPart_ = -1;
    int32_t pageStep_ = 0;
    int32_t repeatCount_ = 0;
    uint32_t repeatTime_ = 0;
    lx62::chstrip::VLRD_Manager* manager_ = nullptr;
    lx62::chstrip::VLRD_Data* currentFolder_ = nullptr;
    lx62::chstrip::VLRD_Data* currentFile_ = nullptr;
    bool result_ = false;
};
