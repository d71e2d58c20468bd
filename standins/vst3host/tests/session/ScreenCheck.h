// The screen against fresh paints: the editor's pixels as the X server shows them, compared with
// what the editor paints when the server reports its whole window uncovered (the window's
// background set to a colour no editor draws, so that the check sees when the paint has come), and
// with what a new editor shows at the same values (painted by the host on a headless parent: a
// pane that keeps a stale picture of its own, or a window left partly undrawn, paints so again
// when uncovered, but a new editor has neither). Pop-ups and tooltips over the editor (other
// windows) are left out of the comparisons, and so is what moves by itself (meters, a caret): the areas the check has seen change while nothing was done, learnt as
// the session goes (in cells of 8 x 8 pixels and their neighbours).
#pragma once

#include "testsupport/ScreenPictures.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lx62::vst3host::session {

class ScreenCheck
{
public:
    // What a new editor shows at the values this one holds now, its picture written at the path
    // given; nullopt with the reason when the host painted none.
    using NewEditor = std::function<std::optional<lx62::testing::Picture>(const std::filesystem::path& png,
                                                                         std::string& why)>;

    ScreenCheck(Display* display, ::Window editor, NewEditor newEditor);

    // Waits `holdMs` (what the editor changes by itself later than that is no longer pending),
    // then until the editor's pixels stop changing (at rest, bounded); answers "" when the
    // screen equals both fresh paints, else what differs; on a difference the pictures are saved
    // as `pictures`-shown.png, -painted.png and -new.png. With `fieldOpen` (a value field holds
    // the keyboard) the new editor, which has no field, may differ in one field's box.
    std::string check(const std::filesystem::path& pictures, bool fieldOpen, int holdMs = 0);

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
    // Where `a` and `b` differ, but in what moves by itself and in `left`.
    struct Difference
    {
        int pixels = 0;
        Box bounds{0, 0, -1, -1};
        std::string where() const;
    };
    Difference differenceOf(const lx62::testing::Picture& a, const lx62::testing::Picture& b,
                            const std::vector<Box>& left) const;
    // Against the new editor's picture, but in `left`: "" or what differs.
    std::string compareWithNewEditor(const lx62::testing::Picture& shown, const std::vector<Box>& left,
                                     bool fieldOpen, const std::filesystem::path& pictures) const;

    Display* display_;
    ::Window editor_;
    ::Window top_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    NewEditor newEditor_;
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
