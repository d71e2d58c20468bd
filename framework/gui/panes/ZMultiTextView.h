// A view of text panes of which at most one shows: the one whose tag is the tag of the control
// being dragged or, after a rest, hovered. A dragged control's text stays for the rest delay
// after the release.
#pragma once

#include "framework/gui/panes/ZView.h"

class ZMultiTextView : public ZView
{
public:
    static constexpr uint32_t kRestDelay = 500;

    explicit ZMultiTextView(ZGuiEditor* owner);

    // Children take no mouse input and start hidden.
    bool addChild(ZPane* pane) override;
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    int32_t getShownTag() const { return shownTag_; }
    uint32_t getRestDelay() const { return restDelay_; }

protected:
    // For views that hold a text longer or follow the mouse sooner (a typed value's box).
    void setRestDelay(uint32_t milliseconds) { restDelay_ = milliseconds; }
    // The rest delay counts from time 0 again, so the hovered control's text follows at once.
    void resetLastChangeTime() { lastHold_ = 0; }
    // Shows `child` (one of the view's children; null: none) as the shown text and hides every
    // other child.
    void showChild(ZPane* child);

private:
    bool hasChildWithTag(int32_t tag) const;
    void showTag(int32_t tag);

    int32_t shownTag_ = kNoTag;
    int state_ = 0; // 0 nothing, 1 a captured control, 2 a hovered one
    uint32_t lastHold_ = 0;
    uint32_t restDelay_ = kRestDelay;
};
