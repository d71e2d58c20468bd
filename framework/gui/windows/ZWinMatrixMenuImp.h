// A matrix menu shown as a pop-up menu of the window layer: one item per entry (identifier
// 20000 + index), checked and grayed as the entries are, a new column every n items, the
// choice made modally and handed to the owner's closePopup.
#pragma once

#include "framework/gui/controls/ZMatrixMenu.h"
#include "platform/window/Window.h"

class ZWinMatrixMenuImp : public ZMatrixMenuImp
{
public:
    static constexpr UINT kFirstId = 20000;

    explicit ZWinMatrixMenuImp(HWND frame);

    // Shows the menu and runs it until a choice or dismissal. Answers false.
    bool open(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool close(bool commit) override;
    // UTF-8 to UTF-16 with every ampersand doubled, so that it shows as itself: at most count
    // characters, terminated at out[count].
    virtual void toMenuText(const char* text, char16_t* out, int32_t count) const;

private:
    HWND frame_;
};
