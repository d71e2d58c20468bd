// The root container of a view tree and what the tree asks of it: invalidation, the focus view,
// removed views, edits and idle work through the hosting editor's interface. It is its own
// frame and counts as attached from construction. Given a parent window, it makes a child window
// of it whose messages become view-tree events (paint, mouse, double click, wheel, leave) and
// which grows with the editor; invalidated areas are also collected for whoever paints without one.
#pragma once

#include "framework/vstgui/CView.h"

#include <memory>
#include <string>
#include <vector>

namespace lx62::window {
class DropTarget;
}

// The files of a drop, walked as items of type file (UTF-8 paths).
class WinDragContainer : public CDragContainer
{
public:
    explicit WinDragContainer(std::vector<std::string> files);
    const void* first(int32_t& size, int32_t& type) override;
    const void* next(int32_t& size, int32_t& type) override;
    int32_t getType(int32_t index) const override;
    int32_t getCount() const override;

protected:
    ~WinDragContainer() override = default;

private:
    std::vector<std::string> files_;
    size_t index_ = 0;
};

class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    virtual int32_t getKnobMode() const { return 0; }
    virtual void beginEdit(int32_t) {}
    virtual void endEdit(int32_t) {}
};

class CFrame : public CViewContainer
{
public:
    CFrame(const CRect& size, HWND parent, VSTGUIEditorInterface* editor);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    void invalidRect(const CRect& rect) override;
    void invalid() override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                 const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    bool advanceNextFocusView(CView* oldFocus, bool reverse = false) override;
    VSTGUIEditorInterface* getEditor() const override;
    bool isTypeOf(const char* name) const override;
    bool removeView(CView* view, bool withForget = true) override;
    bool removeAll(bool withForget = true) override;

    virtual bool isOpen() const { return open_; }
    virtual void setOpenFlag(bool open) { open_ = open; }
    // When open: dirty views become invalidated areas.
    virtual void idle();
    virtual void doIdleStuff();
    virtual int32_t getKnobMode() const;
    virtual void beginEdit(int32_t index);
    virtual void endEdit(int32_t index);
    virtual void setFocusView(CView* view);
    virtual CView* getFocusView() const { return focusView_; }
    virtual void onViewRemoved(CView* view);
    // Every child whose size overlaps the rectangle is set dirty.
    virtual void invalidate(const CRect& rect);
    virtual CView* getModalView() const { return modalView_; }
    virtual bool setModalView(CView* view);
    virtual uint32_t getTicks() const;
    virtual bool setPosition(int32_t x, int32_t y);
    // The top-left of the outermost window that moves with the frame, in its parent's client
    // coordinates; false when not open.
    virtual bool getPosition(int32_t& x, int32_t& y) const;
    // Grows or shrinks the window chain up to the host's window, then the frame itself.
    virtual bool setSize(int32_t width, int32_t height);
    // The parent window's rectangle; false when not open.
    virtual bool getSize(CRect& out) const;
    // Relative to the frame's window.
    virtual bool getCurrentMouseLocation(CPoint& where) const;
    virtual CButtonState getCurrentMouseButtons() const;
    // 0 default, 1 wait, 2 size west-east, 3 size north-south, 4 size all, 5 size north-east,
    // 6 size north-west, 8 not allowed, 9 hand; others restore the default.
    virtual void setCursor(int32_t type);
    // Registers the window as a drop target of the window layer (dropped local files): the
    // frame's drag enter, move, leave and drop get a `WinDragContainer` of the files.
    virtual bool setDropActive(bool active);
    virtual bool isDropActive() const { return dropActive_; }

    HWND getWindow() const { return window_; }
    HWND getParentWindow() const { return parentWindow_; }
    bool isMouseTracking() const { return mouseTracking_; }

    // The union of the areas invalidated since the last take (frame coordinates); empty when none.
    CRect takeInvalidArea();

protected:
    ~CFrame() override;

    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND parentWindow_;
    HWND window_ = nullptr;
    bool firstDraw_ = true;
    bool dropActive_ = false;
    std::unique_ptr<lx62::window::DropTarget> dropTarget_;
    bool mouseTracking_ = false;
    HCURSOR defaultCursor_ = nullptr;
    bool cursorRemembered_ = false;
    VSTGUIEditorInterface* editor_;
    CView* modalView_ = nullptr;
    CView* focusView_ = nullptr;
    CView* mouseOverView_ = nullptr;
    bool open_ = true;
    CRect invalidArea_;
    bool hasInvalidArea_ = false;
};
