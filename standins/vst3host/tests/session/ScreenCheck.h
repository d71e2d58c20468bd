// The screen against a fresh paint: the editor's pixels as the X server shows them, compared with
// what the editor paints when the server reports its whole window uncovered (the window's
// background set to a colour no editor draws, so that the check sees when the paint has come).
// Pop-ups and tooltips over the editor (other windows) are left out of the comparison, and so is
// what moves by itself (meters, a caret): the areas the check has seen change while nothing was
// done, learnt as the session goes (in cells of 8 x 8 pixels and their neighbours).
#pragma once

#include "testsupport/ScreenPictures.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lx62::vst3host::session {

class ScreenCheck
{
public:
    ScreenCheck(Display* display, ::Window editor);

    // Waits `holdMs` (what the editor changes by itself later than that is no longer pending),
    // then until the editor's pixels stop changing (at rest, bounded); answers "" when the
    // screen equals a fresh paint, else what differs; on a difference the two pictures are saved
    // as `pictures`-shown.png and -painted.png.
    std::string check(const std::filesystem::path& pictures, int holdMs = 0);

    // While a value field is open the editor stays drawn around it: the last check's picture is
    // not one flat colour (most of it), and no part of the editor outside the field's window that
    // the check before showed drawn has turned black. "" or what it saw.
    std::string editorDrawnAroundField(const std::filesystem::path& pictures) const;

    // The editor's pixels as the screen shows them now.
    lx62::testing::Picture grab();
    // Waits (bounded) until two grabs a moment apart are equal; answers the last grab. What
    // changed meanwhile is learnt as moving by itself.
    lx62::testing::Picture settle();
    // Watches the editor at rest for `milliseconds` and learns what moves by itself.
    void learnLiveAreas(int milliseconds);

private:
    struct Box
    {
        int left;
        int top;
        int right;
        int bottom;
    };
    // The editor window's place on the screen, and the places of the other top-level windows over
    // it, in editor coordinates.
    void locate();
    std::vector<Box> coveringWindows() const;
    bool covered(const std::vector<Box>& boxes, int x, int y) const;
    void learn(const lx62::testing::Picture& before, const lx62::testing::Picture& after);
    bool live(int x, int y) const;

    Display* display_;
    ::Window editor_;
    ::Window top_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    lx62::testing::Picture lastShown_;
    lx62::testing::Picture shownBefore_;
    // The windows inside the editor's (an open field), in editor coordinates.
    std::vector<Box> innerWindows() const;
    int cellColumns_ = 0;
    std::vector<bool> live_;
};

// The top-level window (a child of the root) that holds `window`.
::Window topLevelOf(Display* display, ::Window window);

// The viewable override-redirect top-level windows (pop-up menus, tooltips, other windows of
// their own that stack above the rest without a window manager) but `except`.
std::vector<::Window> popupWindows(Display* display, ::Window except);

// The deepest viewable window of that size below `top` (`top` itself included); 0 when none.
::Window deepestWindowOfSize(Display* display, ::Window top, int width, int height);

} // namespace lx62::vst3host::session
