// The screen against what the editor should show: the editor's pixels as the X server shows them,
// compared with a NEW editor at the same values (painted by the host on a headless parent, the
// pointer over it where the person's is), region by region: a control that was not drawn again
// after a change shows its old look there, where a repaint of the same editor from its own
// offscreen picture would hide it. Only what the new editor cannot have seen is left out: an open
// value field (a window of its own, or the one field-sized region), a panel the person opened over the editor (the strip's browser,
// an about box: most of its area differs), pop-ups and tooltips (other windows), and what moves by
// itself (meters, a caret): the areas the check has seen change while nothing was done, learnt as
// the session goes (in cells of 8 x 8 pixels and their neighbours), but where an overlay the
// person's input opens grows, stands or shrinks (a guide: a later one left open must still differ
// there). And with what the editor paints
// when the server reports its whole window uncovered (the window's background set to a colour no
// editor draws, so that the check sees when the paint has come): a screen that keeps a picture the
// editor no longer paints (a highlight gone out, not drawn away) differs from it. The screen taken
// at rest is taken again before the window is uncovered: when the editor changed it by itself in
// between (its own hold ran out), the check had not waited long enough, and looks again.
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
    // `pointer`: where the person's pointer is over the editor (none when outside it).
    struct Point
    {
        int x;
        int y;
    };
    using NewEditor = std::function<std::optional<lx62::testing::Picture>(
        const std::filesystem::path& png, std::optional<Point> pointer, std::string& why)>;
    // A panel a person opens over the editor (left, top, right, bottom, in editor coordinates).
    struct Box
    {
        int left;
        int top;
        int right;
        int bottom;
    };

    // What the editor shows open over itself at the person's input now (a guide overlay, also while
    // it grows or shrinks), asked where the screen changes in a way not learnt yet.
    using Overlays = std::function<std::vector<Box>()>;

    ScreenCheck(Display* display, ::Window editor, NewEditor newEditor, std::vector<Box> panels = {},
                Overlays overlays = {});

    // What holds the person's input while the check looks: nothing, a value field (the editor
    // around it stays drawn), or a pop-up menu (whose loop holds the host's: no new editor is asked
    // for then).
    enum class Input
    {
        kNone,
        kField,
        kMenu
    };

    // Waits `holdMs` (what the editor changes by itself later than that is no longer pending),
    // then until the editor's pixels stop changing (at rest, bounded); answers "" when the
    // screen equals the new editor and the fresh paint, else what differs; on a difference the
    // pictures are saved as `pictures`-shown.png, -painted.png and -new.png. With
    // `overlaysWanted` (the person's input still wants them open) the overlays open once the
    // screen is at rest, or seen in the check, are left out.
    std::string check(const std::filesystem::path& pictures, Input input, int holdMs = 0,
                      bool overlaysWanted = false);

    // The new editors' pictures compared with the screen so far.
    int newEditors() const { return newEditors_; }
    // Off while the editor shows a view of its own that a new editor does not take over (the
    // reverb's zoom): the fresh paint is still compared.
    void compareWithNewEditors(bool on) { newEditorsOn_ = on; }

    // The editor's pixels as the screen shows them now.
    lx62::testing::Picture grab();
    // Waits (bounded) until two grabs a moment apart are equal; answers the last grab. What
    // changed meanwhile is learnt as moving by itself.
    lx62::testing::Picture settle();
    // Watches the editor at rest for `milliseconds` and learns what moves by itself.
    void learnLiveAreas(int milliseconds);

private:
    // The editor window's place on the screen, and the places of the host's pop-ups over it, in
    // editor coordinates.
    void locate();
    std::vector<Box> coveringWindows() const;
    bool covered(const std::vector<Box>& boxes, int x, int y) const;
    // What changed from `before` to `after` moves by itself, but in the overlays seen.
    void learn(const lx62::testing::Picture& before, const lx62::testing::Picture& after);
    void seeOverlays();
    bool live(int x, int y) const;
    // Where `a` and `b` differ (kUndrawn: where `a` is undrawn and `b` is not), but in what moves by
    // itself and in `left`.
    enum class Compare
    {
        kAll,
        kUndrawn
    };
    struct Difference
    {
        int pixels = 0;
        Box bounds{0, 0, -1, -1};
        std::string where() const;
    };
    Difference differenceOf(const lx62::testing::Picture& a, const lx62::testing::Picture& b,
                            const std::vector<Box>& left, Compare compare) const;
    // Against the new editor's picture, but in `left`: "" or the regions that differ (and what
    // the screen left undrawn).
    std::string compareWithNewEditor(const lx62::testing::Picture& shown, const std::vector<Box>& left,
                                     Input input, const std::filesystem::path& pictures) const;
    // The regions (8 x 8 cells joined with their neighbours) where `a` and `b` differ, but in what
    // moves by itself and in `left`, and but for a region that fills much of an open panel.
    std::vector<Difference> regionsOf(const lx62::testing::Picture& a, const lx62::testing::Picture& b,
                                      const std::vector<Box>& left) const;
    // The value fields open in the editor (its viewable child windows), in editor coordinates.
    std::vector<Box> openFields() const;
    std::optional<Point> pointer() const;

    Display* display_;
    ::Window editor_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    NewEditor newEditor_;
    std::vector<Box> panels_;
    Overlays overlays_;
    // The overlays seen open in the check under way.
    std::vector<Box> overlaysSeen_;
    mutable int newEditors_ = 0;
    bool newEditorsOn_ = true;
    int cellColumns_ = 0;
    std::vector<bool> live_;
};

// The host's pop-ups (menus, tooltips): the viewable override-redirect top-level windows made by
// the X client that made `editor`. A window manager keeps such windows of its own (openbox one of
// 1 x 1 off the screen), which hold no input of the editor's.
std::vector<::Window> popupWindows(Display* display, ::Window editor);

// The deepest viewable window of that size below `top` (`top` itself included); 0 when none.
::Window deepestWindowOfSize(Display* display, ::Window top, int width, int height);

} // namespace lx62::vst3host::session
