#include "standins/vst3host/tests/session/ScreenCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <unordered_map>
#include <thread>

namespace lx62::vst3host::session {

namespace {

using lx62::testing::Picture;
using Clock = std::chrono::steady_clock;

// No editor paints this colour: where it shows, the editor has not painted (yet).
constexpr unsigned long kUnpainted = 0x01FE03;
// A caret's column is no fault: fewer differing pixels than this are left alone.
constexpr int kTolerance = 24;
constexpr int kCell = 8;

bool samePictures(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

::Window topLevelOf(Display* display, ::Window window)
{
    for (;;) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
            return window;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            return window;
        }
        window = parent;
    }
}

std::vector<::Window> popupWindows(Display* display, ::Window except)
{
    std::vector<::Window> popups;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return popups;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (children[i] != except && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect) {
            popups.push_back(children[i]);
        }
    }
    if (children) {
        XFree(children);
    }
    return popups;
}

::Window deepestWindowOfSize(Display* display, ::Window top, int width, int height)
{
    ::Window found = 0;
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, top, &a) && a.map_state == IsViewable && a.width == width &&
        a.height == height) {
        found = top;
    }
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (const ::Window deeper = deepestWindowOfSize(display, children[i], width, height)) {
                found = deeper;
            }
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

ScreenCheck::ScreenCheck(Display* display, ::Window editor)
    : display_(display), editor_(editor), top_(topLevelOf(display, editor))
{
    locate();
    XSetWindowBackground(display_, editor_, kUnpainted);
    XFlush(display_);
}

void ScreenCheck::locate()
{
    XWindowAttributes a{};
    XGetWindowAttributes(display_, editor_, &a);
    width_ = a.width;
    height_ = a.height;
    ::Window child = 0;
    XTranslateCoordinates(display_, editor_, DefaultRootWindow(display_), 0, 0, &x_, &y_, &child);
}

Picture ScreenCheck::grab()
{
    locate();
    Picture picture;
    picture.width = width_;
    picture.height = height_;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x_, y_, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (!image) {
        picture.pixels.assign(static_cast<size_t>(width_ * height_), kUnpainted);
        return picture;
    }
    picture.pixels.reserve(static_cast<size_t>(width_ * height_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            picture.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return picture;
}

Picture ScreenCheck::settle()
{
    Picture last = grab();
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < end) {
        pause(80);
        Picture now = grab();
        if (samePictures(now, last)) {
            return now;
        }
        learn(last, now);
        last = std::move(now);
    }
    return last;
}

void ScreenCheck::learnLiveAreas(int milliseconds)
{
    Picture last = grab();
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        pause(100);
        Picture now = grab();
        learn(last, now);
        last = std::move(now);
    }
}

void ScreenCheck::learn(const Picture& before, const Picture& after)
{
    if (before.width != width_ || after.width != width_ || before.height != height_ || after.height != height_) {
        return;
    }
    cellColumns_ = (width_ + kCell - 1) / kCell;
    const int rows = (height_ + kCell - 1) / kCell;
    live_.resize(static_cast<size_t>(cellColumns_ * rows), false);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (before.at(x, y) == after.at(x, y)) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = x / kCell + dx, cy = y / kCell + dy;
                    if (cx >= 0 && cy >= 0 && cx < cellColumns_ && cy < rows) {
                        live_[static_cast<size_t>(cy * cellColumns_ + cx)] = true;
                    }
                }
            }
        }
    }
}

bool ScreenCheck::live(int x, int y) const
{
    const size_t cell = static_cast<size_t>((y / kCell) * cellColumns_ + x / kCell);
    return cellColumns_ > 0 && cell < live_.size() && live_[cell];
}

std::vector<ScreenCheck::Box> ScreenCheck::coveringWindows() const
{
    std::vector<Box> boxes;
    for (const ::Window w : popupWindows(display_, top_)) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, w, &a)) {
            boxes.push_back(Box{a.x - x_, a.y - y_, a.x - x_ + a.width + 2 * a.border_width,
                                a.y - y_ + a.height + 2 * a.border_width});
        }
    }
    return boxes;
}

bool ScreenCheck::covered(const std::vector<Box>& boxes, int x, int y) const
{
    for (const Box& b : boxes) {
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
            return true;
        }
    }
    return false;
}

std::string ScreenCheck::editorDrawnAroundField(const std::filesystem::path& pictures) const
{
    if (lastShown_.pixels.empty()) {
        return {};
    }
    std::unordered_map<uint32_t, int> counts;
    int most = 0;
    for (const uint32_t pixel : lastShown_.pixels) {
        most = std::max(most, ++counts[pixel & 0xFFFFFFu]);
    }
    // A field and a meter or two may be drawn on it: four fifths of one colour is no editor.
    const int all = static_cast<int>(lastShown_.pixels.size());
    if (most * 5 >= all * 4) {
        lx62::testing::writePng(lastShown_, pictures.string() + "-shown.png");
        return "a value field is open and the editor around it is not drawn: " + std::to_string(most) + " of its " +
               std::to_string(all) + " pixels are one colour (" + pictures.string() + "-shown.png)";
    }
    // Part of it black where the picture before showed the editor drawn (a pane left unpainted
    // behind the field); what moves by itself, pop-ups and the field's own window left out.
    if (shownBefore_.width != lastShown_.width || shownBefore_.height != lastShown_.height) {
        return {};
    }
    std::vector<Box> left = innerWindows();
    for (const Box& b : coveringWindows()) {
        left.push_back(b);
    }
    int blackened = 0;
    for (int y = 0; y < lastShown_.height; ++y) {
        for (int x = 0; x < lastShown_.width; ++x) {
            blackened += lastShown_.at(x, y) == 0 && shownBefore_.at(x, y) != 0 && !live(x, y) && !covered(left, x, y);
        }
    }
    // A twentieth of the window: more than any control turns black by itself.
    if (blackened * 20 < all) {
        return {};
    }
    lx62::testing::writePng(shownBefore_, pictures.string() + "-before.png");
    lx62::testing::writePng(lastShown_, pictures.string() + "-shown.png");
    return "a value field is open and " + std::to_string(blackened) + " of the editor's " + std::to_string(all) +
           " pixels around it turned black that the check before showed drawn (" + pictures.string() +
           "-before.png, " + pictures.string() + "-shown.png)";
}

std::vector<ScreenCheck::Box> ScreenCheck::innerWindows() const
{
    std::vector<Box> boxes;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, editor_, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable) {
                boxes.push_back(Box{a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width});
            }
        }
    }
    if (children) {
        XFree(children);
    }
    return boxes;
}

std::string ScreenCheck::check(const std::filesystem::path& pictures, int holdMs)
{
    if (holdMs > 0) {
        pause(holdMs);
    }
    std::vector<Box> over = coveringWindows();
    const Picture shown = settle();
    shownBefore_ = std::move(lastShown_);
    lastShown_ = shown;
    for (const Box& b : coveringWindows()) {
        over.push_back(b);
    }
    // The whole window reported uncovered: cleared to the unpainted colour, then painted afresh.
    XClearArea(display_, editor_, 0, 0, 0, 0, True);
    XSync(display_, False);
    Picture painted;
    const auto painting = [&] {
        for (int y = 0; y < painted.height; ++y) {
            for (int x = 0; x < painted.width; ++x) {
                if (painted.at(x, y) == kUnpainted && !covered(over, x, y)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto end = Clock::now() + std::chrono::seconds(5);
    do {
        pause(30);
        painted = grab();
    } while (painting() && Clock::now() < end);
    if (painting()) {
        lx62::testing::writePng(painted, pictures.string() + "-painted.png");
        return "the editor did not paint its window again within 5 s of the X server reporting it "
               "uncovered (" +
               pictures.string() + "-painted.png)";
    }
    // Settled after the fresh paint, and once more: what changes between them moves by itself.
    painted = settle();
    pause(120);
    learn(painted, grab());
    for (const Box& b : coveringWindows()) {
        over.push_back(b);
    }
    int differing = 0;
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_ && shown.height == height_ && painted.height == height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (shown.at(x, y) != painted.at(x, y) && !live(x, y) && !covered(over, x, y)) {
                ++differing;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (differing < kTolerance) {
        // On request every check's picture, to see what the session saw.
        if (std::getenv("LX62_SESSION_PICTURES")) {
            lx62::testing::writePng(shown, pictures.string() + "-shown.png");
        }
        return {};
    }
    lx62::testing::writePng(shown, pictures.string() + "-shown.png");
    lx62::testing::writePng(painted, pictures.string() + "-painted.png");
    std::ostringstream what;
    what << "the screen differs from a fresh paint of the editor in " << differing << " pixels within ("
         << left << "," << top << ")-(" << right << "," << bottom << ") of the editor (" << pictures.string()
         << "-shown.png, " << pictures.string() << "-painted.png)";
    return what.str();
}

} // namespace lx62::vst3host::session
