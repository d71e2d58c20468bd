#include "standins/vst3host/tests/session/ScreenCheck.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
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
// No value field or value box of the editors is larger (a line of text in its frame); a knob is.
constexpr int kFieldWidth = 160;
constexpr int kFieldHeight = 20;

bool samePictures(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The mask the server numbers each client's resources under (the same for every client, on the one
// server of a run), as its setup tells a connection of our own.
XID resourceMask(Display* display)
{
    const char* name = DisplayString(display);
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    XID mask = 0;
    if (!xcb_connection_has_error(connection)) {
        mask = xcb_get_setup(connection)->resource_id_mask;
    }
    xcb_disconnect(connection);
    return mask;
}

} // namespace

std::vector<::Window> popupWindows(Display* display, ::Window editor)
{
    // The server numbers every client's resources from a base of its own, under one mask.
    static const XID mask = resourceMask(display);
    const auto client = [](::Window w) { return w & ~mask; };
    std::vector<::Window> popups;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return popups;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (client(children[i]) == client(editor) && XGetWindowAttributes(display, children[i], &a) &&
            a.map_state == IsViewable && a.override_redirect) {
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

ScreenCheck::ScreenCheck(Display* display, ::Window editor, NewEditor newEditor, std::vector<Box> panels,
                         Overlays overlays)
    : display_(display), editor_(editor), newEditor_(std::move(newEditor)), panels_(std::move(panels)),
      overlays_(std::move(overlays))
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
    // Asked only for a change not learnt yet: what moves by itself changes at every look.
    bool asked = false;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (before.at(x, y) == after.at(x, y)) {
                continue;
            }
            if (!asked && !live(x, y)) {
                asked = true;
                seeOverlays();
            }
            if (covered(overlaysSeen_, x, y)) {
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

void ScreenCheck::seeOverlays()
{
    if (overlays_) {
        for (const Box& b : overlays_()) {
            overlaysSeen_.push_back(b);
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
    for (const ::Window w : popupWindows(display_, editor_)) {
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

std::string ScreenCheck::check(const std::filesystem::path& pictures, Input input, int holdMs, bool overlaysWanted)
{
    overlaysSeen_.clear();
    if (holdMs > 0) {
        pause(holdMs);
    }
    std::vector<Box> over;
    Picture shown;
    std::string versusNew;
    // The screen at rest against a new editor; taken again right before the window is uncovered:
    // a screen the editor changed by itself meanwhile was not at rest yet (a hold of its own ran
    // out), and is looked at again, so that the fresh paint is compared with what it replaces.
    for (int look = 0;; ++look) {
        over = coveringWindows();
        shown = settle();
        for (const Box& b : coveringWindows()) {
            over.push_back(b);
        }
        if (overlaysWanted) {
            seeOverlays();
            over.insert(over.end(), overlaysSeen_.begin(), overlaysSeen_.end());
        }
        versusNew = compareWithNewEditor(shown, over, input, pictures);
        if (differenceOf(shown, grab(), over, Compare::kAll).pixels < kTolerance || look == 2) {
            break;
        }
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
    // A bound for a busy machine: a window left unpainted stays so for good.
    constexpr int kPaintPatienceSeconds = 30;
    const auto end = Clock::now() + std::chrono::seconds(kPaintPatienceSeconds);
    do {
        pause(30);
        painted = grab();
    } while (painting() && Clock::now() < end);
    if (painting()) {
        lx62::testing::writePng(painted, pictures.string() + "-painted.png");
        return "the editor did not paint its window again within " + std::to_string(kPaintPatienceSeconds) +
               " s of the X server reporting it uncovered (" +
               pictures.string() + "-painted.png)";
    }
    // Settled after the fresh paint, and once more: what changes between them moves by itself.
    painted = settle();
    pause(120);
    learn(painted, grab());
    for (const Box& b : coveringWindows()) {
        over.push_back(b);
    }
    std::string failed;
    const Difference repainted = differenceOf(shown, painted, over, Compare::kAll);
    if (repainted.pixels >= kTolerance) {
        lx62::testing::writePng(painted, pictures.string() + "-painted.png");
        failed = "the screen differs from a fresh paint of the editor in " + std::to_string(repainted.pixels) +
                 " pixels within " + repainted.where() +
                 " of the editor, and it had not changed by itself while the check looked: the screen "
                 "kept what the editor no longer paints (" +
                 pictures.string() + "-shown.png, " + pictures.string() + "-painted.png)";
    }
    if (!versusNew.empty()) {
        failed += (failed.empty() ? "" : "\n  and: ") + versusNew;
    }
    // On request every check's picture, to see what the session saw.
    if (!failed.empty() || std::getenv("LX62_SESSION_PICTURES")) {
        lx62::testing::writePng(shown, pictures.string() + "-shown.png");
    }
    return failed;
}

ScreenCheck::Difference ScreenCheck::differenceOf(const Picture& a, const Picture& b,
                                                  const std::vector<Box>& left, Compare compare) const
{
    Difference d;
    d.bounds = Box{width_, height_, -1, -1};
    if (a.width != width_ || a.height != height_ || b.width != width_ || b.height != height_) {
        d.pixels = width_ * height_;
        d.bounds = Box{0, 0, width_ - 1, height_ - 1};
        return d;
    }
    const auto undrawn = [](uint32_t pixel) { return pixel == 0 || pixel == kUnpainted; };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const bool differs = compare == Compare::kAll ? a.at(x, y) != b.at(x, y)
                                                          : undrawn(a.at(x, y)) && !undrawn(b.at(x, y));
            if (differs && !live(x, y) && !covered(left, x, y)) {
                ++d.pixels;
                d.bounds = Box{std::min(d.bounds.left, x), std::min(d.bounds.top, y),
                               std::max(d.bounds.right, x), std::max(d.bounds.bottom, y)};
            }
        }
    }
    return d;
}

std::string ScreenCheck::Difference::where() const
{
    std::ostringstream text;
    text << "(" << bounds.left << "," << bounds.top << ")-(" << bounds.right << "," << bounds.bottom << ")";
    return text.str();
}

std::vector<ScreenCheck::Difference> ScreenCheck::regionsOf(const Picture& a, const Picture& b,
                                                             const std::vector<Box>& left) const
{
    const int columns = (width_ + kCell - 1) / kCell;
    const int rows = (height_ + kCell - 1) / kCell;
    std::vector<int> count(static_cast<size_t>(columns * rows), 0);
    std::vector<Box> cellBounds(count.size(), Box{width_, height_, -1, -1});
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (a.at(x, y) == b.at(x, y) || live(x, y) || covered(left, x, y)) {
                continue;
            }
            const size_t cell = static_cast<size_t>((y / kCell) * columns + x / kCell);
            ++count[cell];
            Box& c = cellBounds[cell];
            c = Box{std::min(c.left, x), std::min(c.top, y), std::max(c.right, x), std::max(c.bottom, y)};
        }
    }
    std::vector<Difference> regions;
    std::vector<bool> seen(count.size(), false);
    for (size_t first = 0; first < count.size(); ++first) {
        if (!count[first] || seen[first]) {
            continue;
        }
        Difference region;
        region.bounds = Box{width_, height_, -1, -1};
        std::vector<size_t> todo{first};
        seen[first] = true;
        while (!todo.empty()) {
            const size_t cell = todo.back();
            todo.pop_back();
            region.pixels += count[cell];
            const Box& c = cellBounds[cell];
            region.bounds = Box{std::min(region.bounds.left, c.left), std::min(region.bounds.top, c.top),
                                std::max(region.bounds.right, c.right), std::max(region.bounds.bottom, c.bottom)};
            const int cx = static_cast<int>(cell) % columns, cy = static_cast<int>(cell) / columns;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    const size_t next = static_cast<size_t>(ny * columns + nx);
                    if (nx >= 0 && ny >= 0 && nx < columns && ny < rows && count[next] && !seen[next]) {
                        seen[next] = true;
                        todo.push_back(next);
                    }
                }
            }
        }
        // A panel the person opened (the new editor has it closed) differs over much of its area.
        const bool panel = std::any_of(panels_.begin(), panels_.end(), [&](const Box& p) {
            const Box& r = region.bounds;
            return r.left >= p.left - 4 && r.top >= p.top - 4 && r.right <= p.right + 4 && r.bottom <= p.bottom + 4 &&
                   region.pixels * 10 >= (p.right - p.left) * (p.bottom - p.top) * 3;
        });
        if (!panel) {
            regions.push_back(region);
        }
    }
    return regions;
}

std::vector<ScreenCheck::Box> ScreenCheck::openFields() const
{
    std::vector<Box> fields;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, editor_, &root, &parent, &children, &count)) {
        return fields;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable) {
            // Its frame and focus ring round it too.
            fields.push_back(Box{a.x - 4, a.y - 4, a.x + a.width + 2 * a.border_width + 4,
                                 a.y + a.height + 2 * a.border_width + 4});
        }
    }
    if (children) {
        XFree(children);
    }
    // The window that holds the keyboard, where it lies over the editor (a field of its own).
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    XWindowAttributes a{};
    ::Window child = 0;
    int x = 0, y = 0;
    if (focus != 0 && focus != PointerRoot && focus != editor_ && XGetWindowAttributes(display_, focus, &a) &&
        a.map_state == IsViewable && a.width < width_ && a.height < height_ &&
        XTranslateCoordinates(display_, focus, editor_, 0, 0, &x, &y, &child) && x >= 0 && y >= 0 &&
        x < width_ && y < height_) {
        fields.push_back(Box{x - 4, y - 4, x + a.width + 4, y + a.height + 4});
    }
    return fields;
}

std::optional<ScreenCheck::Point> ScreenCheck::pointer() const
{
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, editor_, &root, &child, &rootX, &rootY, &x, &y, &mask) || x < 0 || y < 0 ||
        x >= width_ || y >= height_) {
        return std::nullopt;
    }
    return Point{x, y};
}

std::string ScreenCheck::compareWithNewEditor(const Picture& shown, const std::vector<Box>& left, Input input,
                                              const std::filesystem::path& pictures) const
{
    if (!newEditor_ || !newEditorsOn_ || input == Input::kMenu) {
        return {};
    }
    const std::string png = pictures.string() + "-new.png";
    std::string why;
    const std::optional<Point> at = pointer();
    const std::optional<Picture> fresh = newEditor_(png, at, why);
    if (!fresh) {
        return "the host painted no new editor to compare with: " + why;
    }
    // What the pointer brings (a value box shown while it hovers) the screen may show or not, as
    // the pointer came there: a pixel counts where it is unlike the new editor both with the
    // pointer over it and without.
    Picture expected = *fresh;
    if (at) {
        const std::string without = pictures.string() + "-new-without-pointer.png";
        const std::optional<Picture> bare = newEditor_(without, std::nullopt, why);
        if (!bare) {
            return "the host painted no new editor to compare with: " + why;
        }
        if (bare->width == fresh->width && bare->height == fresh->height && shown.width == fresh->width &&
            shown.height == fresh->height) {
            for (size_t i = 0; i < expected.pixels.size(); ++i) {
                if (shown.pixels[i] == bare->pixels[i]) {
                    expected.pixels[i] = bare->pixels[i];
                }
            }
        }
    }
    ++newEditors_;
    if (fresh->width != width_ || fresh->height != height_ || shown.width != width_ ||
        shown.height != height_) {
        return "a new editor at the same values is " + std::to_string(fresh->width) + " x " +
               std::to_string(fresh->height) + ", the window " + std::to_string(width_) + " x " +
               std::to_string(height_) + " (" + png + ")";
    }
    std::string failed;
    // Control by control: each region where the screen differs from the new editor, but an open
    // field's.
    std::vector<Box> notCompared = left;
    if (input == Input::kField) {
        for (const Box& field : openFields()) {
            notCompared.push_back(field);
        }
    }
    std::vector<Difference> regions = regionsOf(shown, expected, notCompared);
    // A box of one line of text the editor draws in its own window: a field open there, and the
    // value box the pointer brings up over the editor, which shows or not as the pointer came
    // there (a window manager's focus and crossing events differ): the largest such regions.
    int boxes = (input == Input::kField ? 1 : 0) + (at ? 1 : 0);
    while (boxes-- > 0) {
        const auto textBox = [](const Difference& d) {
            return d.bounds.right - d.bounds.left < kFieldWidth && d.bounds.bottom - d.bounds.top < kFieldHeight;
        };
        auto box = regions.end();
        for (auto r = regions.begin(); r != regions.end(); ++r) {
            if (textBox(*r) && (box == regions.end() || r->pixels > box->pixels)) {
                box = r;
            }
        }
        if (box != regions.end()) {
            regions.erase(box);
        }
    }
    int pixels = 0;
    std::string where;
    for (const Difference& region : regions) {
        pixels += region.pixels;
        where += (where.empty() ? "" : ", ") + std::to_string(region.pixels) + " in " + region.where();
    }
    if (pixels >= kTolerance) {
        failed = "the screen differs from a new editor at the same values in " + std::to_string(pixels) +
                 " pixels (" + where + "): a control shows what the editor no longer holds (" +
                 pictures.string() + "-shown.png, " + png + ")";
    }
    const Difference d = differenceOf(shown, *fresh, left, Compare::kUndrawn);
    // A twentieth of the window: more than any control of its own shows black (a field's box).
    if (d.pixels * 20 >= width_ * height_) {
        failed += std::string(failed.empty() ? "" : "\n  and: ") +
                  (input == Input::kField ? "a value field is open and the editor" : "the editor") + " left " +
                  std::to_string(d.pixels) + " pixels within " + d.where() +
                  " undrawn (black or its window's background) where a new editor at the same values is drawn (" +
                  pictures.string() + "-shown.png, " + png + ")";
    }
    return failed;
}

} // namespace lx62::vst3host::session
