// The root container of a view tree and what the tree asks of it: invalidation, the focus view,
// removed views, edits and idle work through the hosting editor's interface. It is its own
// frame and counts as attached from construction. The window it is bound to is the frame
// window's business; without one, invalidated areas are collected for whoever paints.
#pragma once

#include "framework/vstgui/CView.h"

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

    void invalidRect(const CRect& rect) override;
    void invalid() override;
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

    // The union of the areas invalidated since the last take (frame coordinates); empty when none.
    CRect takeInvalidArea();

protected:
    ~CFrame() override;

    HWND parentWindow_;
    VSTGUIEditorInterface* editor_;
    CView* modalView_ = nullptr;
    CView* focusView_ = nullptr;
    CView* mouseOverView_ = nullptr;
    bool open_ = true;
    CRect invalidArea_;
    bool hasInvalidArea_ = false;
};
