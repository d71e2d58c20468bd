// A radio group: each owned button stands for one position of the group's value, only the
// button of the current position is on, and pressing a button selects its position. Switching
// the current position's button off selects the release index (-1: nothing).
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/panes/ZListener.h"

#include <vector>

class ZMultiButton : public ZControl, public ZListener
{
public:
    // Hit testing and drawing go through the buttons; the group's own rectangle is empty.
    ZMultiButton(ZGuiEditor* owner, int32_t tag);
    ~ZMultiButton() override;

    using ZPane::isEnabled;
    using ZPane::setEnabled;

    // Takes ownership; nothing for null or a button already in the group.
    virtual void addButton(int32_t index, ZControl* button);
    virtual void deleteButtons();
    virtual void setReleaseIndex(int32_t index);
    virtual int32_t getReleaseIndex() const;

    bool isDirty() const override;
    void setValue(float value) override;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // Tried from the last button added to the first.
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;
    void onMouseEnter(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onIntersects(ZCanvas& canvas, uint32_t time, const ZRect& rect) override;
    // The first button added that reports a hit answers.
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void valueChanged(int32_t tag, float value) override;

private:
    void clearPress();
    float positionValue(int32_t index) const;

    struct Member
    {
        int32_t index;
        ZControl* button;
    };
    std::vector<Member> buttons_;
    ZControl* active_ = nullptr;
    int32_t releaseIndex_ = 0;
    int32_t onIndex_ = -1;
    int32_t offIndex_ = -1;
};
