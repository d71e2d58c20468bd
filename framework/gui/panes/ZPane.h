// A rectangle of the editor's element tree. It belongs to one editor, may sit in a parent view,
// and turns the editor's input calls (points in window coordinates) into calls of its own hooks
// with the point in its parent's space and the event's offset at its origin. GUI thread only.
//
// Input values: buttons 1 left, 2 middle, 4 right, 8 double click; modifiers 1 shift, 2 control,
// 4 alt; times in milliseconds of the tick count. Tags: -2 no tag; -1 in the ByTag forms means
// every pane.
#pragma once

#include "framework/gui/canvas/ZTypes.h"
#include "framework/gui/panes/ZClickCounter.h"

#include <cstdint>
#include <string>

class ZCanvas;
class ZEvent;
class ZGuiEditor;
class ZView;

class ZPane
{
public:
    static constexpr int32_t kNoTag = -2;
    static constexpr int32_t kAnyTag = -1;
    // Bits of the mouse handlers' `buttons`.
    static constexpr int kLeftButton = 1;
    static constexpr int kDoubleClick = 8;

    explicit ZPane(ZGuiEditor* owner);
    // Leaves its parent view.
    virtual ~ZPane();
    ZPane(const ZPane&) = delete;
    ZPane& operator=(const ZPane&) = delete;

    virtual void reserved();
    virtual ZGuiEditor* getEditor() const;
    virtual void setParent(ZView* parent);
    virtual ZView* getParent() const;
    // Marks the pane dirty when the rectangle changes. In the parent's coordinates.
    virtual void setRect(const ZRect& rect);
    virtual void getRect(ZRect& out) const;
    // Keeps width and height.
    virtual void moveTo(const ZPoint& point);
    virtual void getPosition(ZPoint& out) const;
    // Where the parent's space begins in window coordinates.
    virtual void getOrigin(ZPoint& out) const;
    virtual void setTag(int32_t tag);
    virtual int32_t getTag() const;

    // Redraws when dirty (own or inherited) or when the update rectangle meets the pane.
    virtual void draw(ZCanvas& canvas, uint32_t time, const ZRect& update);
    virtual void redraw(ZCanvas& canvas, uint32_t time);

    // True: the pane takes the mouse capture.
    virtual bool mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    // False ends the capture.
    virtual bool mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time);
    virtual bool keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool keyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool openPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool closePopup(bool commit);
    virtual void mouseEnter(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual void mouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual void hostHook();
    virtual void idle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool intersectsUpdate(ZCanvas& canvas, uint32_t time, const ZRect& update);
    // The pane itself or null.
    virtual ZPane* hitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);

    virtual void show();
    // Also clears the dirty flag; the area it covered is owed a paint (takeVanishedArea).
    virtual void hide();
    virtual void showByTag(int32_t tag);
    virtual void hideByTag(int32_t tag);
    virtual bool isVisible() const;
    virtual void setDirty(bool dirty);
    virtual void setDirtyByTag(int32_t tag, bool dirty);
    virtual bool isDirty() const;
    // Hidden since the editor last took its area: the screen still shows it, though nothing of
    // it is dirty. The editor-space area it covered, once.
    bool takeVanishedArea(ZRect& area);
    virtual void setEnabled(bool enabled);
    virtual void setEnabledByTag(int32_t tag, bool enabled);
    virtual bool isEnabled() const;
    // Relative to the pane's top-left corner; (0, 0, 0, 0) is the whole pane.
    virtual void setDrawRect(const ZRect& rect);
    // In the parent's coordinates.
    virtual void getDrawRect(ZRect& out) const;
    // The draw rectangle in the editor's coordinates.
    void getEditorDrawRect(ZRect& out) const;
    virtual void setMouseEnabled(bool enabled);
    virtual void setMouseEnabledByTag(int32_t tag, bool enabled);
    virtual bool isMouseEnabled() const;
    virtual void setHitRect(const ZRect& rect);
    virtual void getHitRect(ZRect& out) const;
    virtual void setWheelEnabled(bool enabled);
    virtual void setWheelEnabledByTag(int32_t tag, bool enabled);
    virtual bool isWheelEnabled() const;
    virtual void setKeyEnabled(bool enabled);
    virtual void setKeyEnabledByTag(int32_t tag, bool enabled);
    virtual bool isKeyEnabled() const;
    virtual void setTooltipText(const char* text);
    virtual const char* getTooltipText() const;

    // Hooks: points in the parent's space, the event's offset at the pane's origin.
    virtual void onDraw(ZCanvas& canvas, uint32_t time);
    virtual void onDrawDisabled(ZCanvas& canvas, uint32_t time);
    virtual bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time);
    virtual bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onClosePopup(bool commit);
    virtual void onMouseEnter(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual void onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    // The draw rectangle overlaps `rect`.
    virtual bool onIntersects(ZCanvas& canvas, uint32_t time, const ZRect& rect);
    // 0 miss, 1 hit, 2 grab zone, 3 swallow; the base answers 1 inside the hit rectangle.
    virtual int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);

protected:
    // The point in the parent's space, with the event's offset at the pane's origin until the
    // scope ends.
    class Dispatch;
    // The editor's click counter; the pane's own when it has no editor.
    ZClickCounter& clicks() const;

private:
    bool visibleAndMouse() const { return isVisible() && isMouseEnabled(); }
    int doubleClickBit(int buttons) const;

    ZGuiEditor* owner_;
    ZView* parent_ = nullptr;
    ZRect rect_;
    int32_t tag_ = kNoTag;
    bool visible_ = true;
    bool dirty_ = true;
    bool vanished_ = false;
    bool enabled_ = true;
    ZRect drawRect_;
    bool mouseEnabled_ = true;
    ZRect hitRect_;
    bool wheelEnabled_ = true;
    bool keyEnabled_ = true;
    mutable ZClickCounter ownClicks_;
    std::string tooltipText_;
};
