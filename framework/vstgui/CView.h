// The retained view tree: views with a rectangle, flags, a background bitmap and attributes;
// containers owning their children (by reference) and routing drawing, mouse, wheel, keys and
// drags to them; abstract controls with a value and a listener. The frame at the top binds the
// tree to a window. GUI thread only.
#pragma once

#include "framework/vstgui/CBaseObject.h"
#include "platform/window/Window.h"

#include <cstddef>
#include <memory>
#include <vector>

class CBitmap;
class CDrawContext;
class COffscreenContext;
class CFrame;
class CViewContainer;
class CControl;
class VSTGUIEditorInterface;

// The data of an ongoing drag (files or text); the frame's window side fills it.
class CDragContainer : public CBaseObject
{
public:
    enum Type : int32_t
    {
        kFile = 0,
        kText = 1,
        kUnicodeText = 2,
        kUnknown = -1,
        kError = -2,
    };
    // The first item (restarting the walk) and the ones after it: the item's bytes (a file's
    // UTF-8 path, zero-terminated, `size` without the zero) or null past the last one.
    virtual const void* first(int32_t& size, int32_t& type);
    virtual const void* next(int32_t& size, int32_t& type);
    virtual int32_t getType(int32_t index) const;
    virtual int32_t getCount() const;
};

class CView : public CBaseObject
{
public:
    enum Autosize : int32_t
    {
        kAutosizeLeft = 1,
        kAutosizeTop = 2,
        kAutosizeRight = 4,
        kAutosizeBottom = 8,
        kAutosizeColumn = 16,
        kAutosizeRow = 32,
    };

    explicit CView(const CRect& size);

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& update);
    virtual bool checkUpdate(const CRect& update) const;
    virtual bool isDirty() const;
    virtual void setDirty(bool dirty = true);
    virtual void invalidRect(const CRect& rect);
    virtual void invalid();
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // Inclusive edges, against the mouseable area.
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = 0);
    virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                         const CButtonState& buttons);
    virtual bool onWheel(const CPoint& where, float distance, const CButtonState& buttons);
    virtual void setMouseEnabled(bool enabled);
    virtual bool getMouseEnabled() const;
    virtual void setMouseableArea(const CRect& area);
    virtual CRect& getMouseableArea(CRect& out) const;
    virtual const CRect& getMouseableArea() const;
    virtual bool onDrop(CDragContainer* drag, const CPoint& where);
    virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
    virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
    virtual void onDragMove(CDragContainer* drag, const CPoint& where);
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);
    virtual void setViewSize(const CRect& size, bool invalidate = true);
    virtual const CRect& getViewSize() const;
    virtual CRect& getViewSize(CRect& out) const;
    virtual CRect getVisibleSize() const;
    virtual void parentSizeChanged();
    virtual CPoint& frameToLocal(CPoint& point) const;
    virtual CPoint& localToFrame(CPoint& point) const;
    virtual void setAutosizeFlags(int32_t flags);
    virtual int32_t getAutosizeFlags() const;
    virtual void looseFocus();
    virtual void takeFocus();
    virtual bool wantsFocus() const;
    virtual void setWantsFocus(bool wants);
    virtual void setBackground(CBitmap* background);
    virtual CBitmap* getBackground() const;
    virtual void setTransparency(bool transparent);
    virtual bool getTransparency() const;
    virtual bool removed(CView* parent);
    virtual bool attached(CView* parent);
    virtual VSTGUIEditorInterface* getEditor() const;
    virtual bool isTypeOf(const char* name) const;
    virtual CView* newCopy() const;

    // Bytes under an identifier: an existing entry is overwritten, its buffer grown when needed.
    bool setAttribute(int32_t id, int32_t size, const void* data);
    bool getAttributeSize(int32_t id, int32_t& size) const;
    bool getAttribute(int32_t id, int32_t size, void* data, int32_t& outSize) const;

    bool isAttached() const { return attached_; }
    CFrame* getFrame() const { return parentFrame_; }
    CView* getParentView() const { return parentView_; }

protected:
    ~CView() override;
    // For copies.
    CView(const CView& other);

    CRect size_;
    CRect mouseableArea_;
    CFrame* parentFrame_ = nullptr;
    CView* parentView_ = nullptr;
    bool dirty_ = false;
    bool mouseEnabled_ = true;
    bool transparent_ = false;
    bool wantsFocus_ = false;
    bool attached_ = false;
    bool visible_ = true;
    int32_t autosizeFlags_ = 0;
    CBitmap* background_ = nullptr;

private:
    struct Attribute
    {
        int32_t id;
        int32_t size;
        std::unique_ptr<uint8_t[]> data;
    };
    std::vector<Attribute> attributes_;
};

class CViewContainer : public CView
{
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);

    CMessageResult notify(CBaseObject* sender, CMessage message) override;
    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    bool isDirty() const override;
    void invalidRect(const CRect& rect) override;
    void invalid() override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                 const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    void onDragEnter(CDragContainer* drag, const CPoint& where) override;
    void onDragLeave(CDragContainer* drag, const CPoint& where) override;
    void onDragMove(CDragContainer* drag, const CPoint& where) override;
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    void setViewSize(const CRect& size, bool invalidate = true) override;
    void parentSizeChanged() override;
    CPoint& frameToLocal(CPoint& point) const override;
    CPoint& localToFrame(CPoint& point) const override;
    void looseFocus() override;
    void takeFocus() override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;

    virtual bool addView(CView* view, CView* before);
    virtual bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
    virtual bool addView(CView* view);
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    virtual bool isChild(CView* view) const;
    virtual int32_t getNbViews() const;
    virtual CView* getView(int32_t index) const;
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;
    virtual CViewContainer* getContainerAt(const CPoint& where, bool deep = true) const;
    virtual void setBackgroundColor(const CColor& color);
    virtual CColor getBackgroundColor() const;
    virtual void setBackgroundOffset(const CPoint& offset);
    virtual const CPoint& getBackgroundOffset() const;
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    virtual void useOffscreen(bool use);
    virtual bool advanceNextFocusView(CView* oldFocus, bool reverse = false);
    virtual bool invalidateDirtyViews();
    virtual CRect getVisibleSize(const CRect& rect) const;
    virtual bool isChildVisible(CView* child, const CRect& rect) const;
    virtual bool hitTestSubViews(const CPoint& where, const CButtonState& buttons = 0);

    CView* getMouseDownView() const { return mouseDownView_; }
    COffscreenContext* getOffscreen() const { return offscreen_; }

protected:
    ~CViewContainer() override;
    CViewContainer(const CViewContainer& other);
    // The child under a local point (non-deep), the topmost first.
    CView* childAt(const CPoint& local) const;
    using CView::getVisibleSize;

    std::vector<CView*> children_; // first drawn first; each holds one reference
    COffscreenContext* offscreen_ = nullptr;
    CColor backgroundColor_ = kBlackCColor;
    CPoint backgroundOffset_;
    bool useOffscreen_ = false;
    CView* dragView_ = nullptr;
    CView* mouseDownView_ = nullptr;
};

class CControlListener
{
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Non-zero: the click was consumed.
    virtual int32_t controlModifierClicked(CControl* control, CButtonState buttons);
    virtual void controlBeginEdit(CControl* control);
    virtual void controlEndEdit(CControl* control);
};

class CControl : public CView
{
public:
    CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background = nullptr);

    void draw(CDrawContext* context) override = 0;
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    bool isTypeOf(const char* name) const override;

    virtual void doIdleStuff();
    virtual void setValue(float value);
    virtual float getValue() const;
    virtual void setMin(float value);
    virtual float getMin() const;
    virtual void setMax(float value);
    virtual float getMax() const;
    virtual void setOldValue(float value);
    virtual float getOldValue() const;
    virtual void setDefaultValue(float value);
    virtual float getDefaultValue() const;
    virtual void bounceValue();
    // Left button with control: the value goes back to the default as one edit.
    virtual bool checkDefaultValue(CButtonState buttons);
    virtual void setTag(int32_t tag);
    virtual int32_t getTag() const;
    virtual void beginEdit();
    virtual void endEdit();
    virtual CControlListener* getListener() const;
    virtual void setListener(CControlListener* listener);
    virtual void setBackOffset(const CPoint& offset);
    virtual void copyBackOffset();
    virtual void setWheelInc(float increment);
    virtual float getWheelInc() const;

protected:
    CControl(const CControl& other) = default;

    CControlListener* listener_;
    int32_t tag_;
    float oldValue_ = 1.0f;
    float defaultValue_ = 0.5f;
    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    float wheelInc_ = 0.1f;
    CPoint backOffset_;
};

// A periodic notification ("timer fired") to a listener, from a thread timer of the system.
class CVSTGUITimer : public CBaseObject
{
public:
    CVSTGUITimer(CBaseObject* listener, int32_t fireTime);
    virtual bool start();
    virtual bool stop();
    // The same time answers false; otherwise the timer restarts with it when it was running.
    virtual bool setFireTime(int32_t milliseconds);
    int32_t getFireTime() const { return fireTime_; }
    bool isRunning() const { return id_ != 0; }

protected:
    ~CVSTGUITimer() override;

private:
    static void callback(HWND window, UINT message, UINT_PTR id, DWORD time);

    int32_t fireTime_;
    CBaseObject* listener_;
    uintptr_t id_ = 0;
};
