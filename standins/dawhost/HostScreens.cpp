#include "standins/dawhost/HostScreens.h"

#include "standins/dawhost/EmbeddedEditor.h"
#include "standins/dawhost/HostLook.h"
#include "standins/dawhost/MessageView.h"
#include "standins/dawhost/PresetBrowser.h"
#include "standins/dawhost/SkinRegistry.h"

#include "platform/x11/PutImage.h"
#include "platform/x11/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace lx62::dawhost {

namespace {

// A window of the display, of a fixed size.
struct Shell
{
    ::Window window = 0;
    // The place it was asked for; it stays in the size hints while the window lives, for a window
    // manager that reads them after a later resize.
    int x = 0;
    int y = 0;
    long placeFlag = PPosition;
};

// Where a window was when it closed: its frame's place (the window itself without a window
// manager), its rank in the stack (bottom first) and whether it was minimised.
struct Place
{
    int x = 0;
    int y = 0;
    long rank = -1;
    bool minimised = false;
};

void paintShell(::Display* display, const Shell& shell, const Surface& image)
{
    if (shell.window) {
        x11::putImage(display, shell.window, image.get(), 0, 0, cairo_image_surface_get_width(image.get()),
                      cairo_image_surface_get_height(image.get()));
    }
}

} // namespace

struct HostScreens::Screen
{
    Shown shown;
    std::shared_ptr<const SkinArt> art;
    std::unique_ptr<TemplateView> view;
    Shell shell;
    // Go before the window they are shown in.
    std::vector<std::unique_ptr<EmbeddedEditor>> editors;
    // The size and appearance the window shows; empty: to be drawn.
    std::string painted;
    // The host's own views the template names (the preset browser), drawn at their places.
    struct HostView
    {
        Korvat::IPtr<Korvat::FUnknown> held;
        PresetBrowser* browser = nullptr;
        int x = 0;
        int y = 0;
    };
    std::vector<HostView> hostViews;
    // The stack rank it had when it closed last, for a window that came back; else -1.
    long rank = -1;
};

struct HostScreens::Message
{
    MessageView view;
    Shell shell;
    bool painted = false;
};

struct HostScreens::X11Link
{
    ::Display* display = nullptr;
    Atom deleteWindow = 0;
    // Where each host window and pane was when it closed, by template and title: as a host
    // remembers its windows, one that opens again comes back there.
    std::map<std::string, Place> places;

    // At `x`, `y`; a window that comes back (`back`) where it was, minimised if it was; a window
    // `above` the others kept in front by a window manager too.
    Shell open(int x, int y, int w, int h, const std::string& title, const Place* back = nullptr,
               bool above = false) const
    {
        if (back) {
            x = back->x;
            y = back->y;
        }
        Shell shell;
        shell.window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), 0, 0, 0);
        XSelectInput(display, shell.window,
                     ExposureMask | ButtonPressMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XSetWMProtocols(display, shell.window, const_cast<Atom*>(&deleteWindow), 1);
        // A place the person chose is the user's: a window manager keeps it.
        shell.x = x;
        shell.y = y;
        shell.placeFlag = back ? USPosition : PPosition;
        fixSize(shell, w, h);
        if (back && back->minimised) {
            XWMHints* hints = XAllocWMHints();
            hints->flags = StateHint;
            hints->initial_state = IconicState;
            XSetWMHints(display, shell.window, hints);
            XFree(hints);
        }
        if (above) {
            Atom state = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
            XChangeProperty(display, shell.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&state), 1);
        }
        XStoreName(display, shell.window, title.c_str());
        XMapWindow(display, shell.window);
        XFlush(display);
        return shell;
    }

    // The window's place now: its frame's (the child of the root that holds it), the frame's rank
    // among the root's children, and whether a window manager minimised it.
    std::optional<Place> placeOf(const Shell& shell) const
    {
        if (!shell.window) {
            return std::nullopt;
        }
        const ::Window frame = x11::topLevelOf(display, shell.window);
        if (!frame) {
            return std::nullopt;
        }
        Place place;
        ::Window root = 0;
        unsigned w = 0;
        unsigned h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (!XGetGeometry(display, frame, &root, &place.x, &place.y, &w, &h, &border, &depth)) {
            return std::nullopt;
        }
        ::Window rootAgain = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &rootAgain, &parent, &children, &count) && children) {
            for (unsigned i = 0; i < count; ++i) {
                if (children[i] == frame) {
                    place.rank = long(i);
                }
            }
            XFree(children);
        }
        place.minimised = x11::wmState(display, shell.window) == IconicState;
        return place;
    }

    // Fixed size and the place, for a window manager to keep.
    void fixSize(const Shell& shell, int w, int h) const
    {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize | shell.placeFlag;
        hints->x = shell.x;
        hints->y = shell.y;
        hints->min_width = hints->max_width = w;
        hints->min_height = hints->max_height = h;
        XSetWMNormalHints(display, shell.window, hints);
        XFree(hints);
    }

    void resize(Shell& shell, int w, int h) const
    {
        if (!shell.window) {
            return;
        }
        // A window of ours that grew past the screen's edge (an editor attached below its preset
        // strip) moves back in, as far as the screen holds it; a place the person chose stays.
        const bool moved = shell.placeFlag == PPosition && keepOnScreen(shell, w, h);
        // The place stays asked for: a window manager that has not taken the window up yet reads
        // the hints only then, and without a place it would choose one of its own.
        fixSize(shell, w, h);
        if (moved) {
            XMoveResizeWindow(display, shell.window, shell.x, shell.y, unsigned(w), unsigned(h));
        } else {
            XResizeWindow(display, shell.window, unsigned(w), unsigned(h));
        }
        XFlush(display);
    }

    // True when the place changed to keep a w x h window, with a window manager's frame round it,
    // within the screen. The place is the frame's, as a window manager reads a requested place.
    bool keepOnScreen(Shell& shell, int w, int h) const
    {
        int frameX = shell.x;
        int frameY = shell.y;
        x11::FrameExtents extents;
        if (const ::Window frame = x11::topLevelOf(display, shell.window)) {
            ::Window root = 0;
            unsigned fw = 0, fh = 0, border = 0, depth = 0;
            if (XGetGeometry(display, frame, &root, &frameX, &frameY, &fw, &fh, &border, &depth)) {
                if (frameX != shell.x || frameY != shell.y) {
                    // Moved since we placed it: the person's place stays.
                    return false;
                }
                // Not the frame's size less the window's: a window manager resizes the frame and
                // the window one after the other, and between the two that tells nothing.
                extents = x11::frameExtents(display, shell.window, frame);
            }
        }
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const int x = std::max(0, std::min(frameX, screenWidth - w - extents.left - extents.right));
        const int y = std::max(0, std::min(frameY, screenHeight - h - extents.top - extents.bottom));
        if (x == frameX && y == frameY) {
            return false;
        }
        shell.x = x;
        shell.y = y;
        return true;
    }

    void close(Shell& shell) const
    {
        if (shell.window) {
            XDestroyWindow(display, shell.window);
            XFlush(display);
            shell.window = 0;
        }
    }

    ~X11Link()
    {
        if (display) {
            XCloseDisplay(display);
        }
    }
};

std::string typedLine(const std::string& templateName, const TemplateView::Typed& typed)
{
    return "typed \"" + typed.text + "\" into " + templateName + " " + typed.control +
           (typed.row >= 0 ? " row " + std::to_string(typed.row) : "") +
           (typed.accepted ? ": taken" : ": refused");
}

HostScreens::HostScreens(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

HostScreens::~HostScreens()
{
    for (auto& screen : screens) {
        screen->editors.clear();
    }
    if (x11) {
        for (auto& screen : screens) {
            x11->close(screen->shell);
        }
        for (auto& message : messages) {
            x11->close(message->shell);
        }
    }
    screens.clear();
    messages.clear();
}

void HostScreens::sync(const SkinRegistry& skins, const std::vector<Shown>& shown)
{
    // Gone: the host no longer shows it. Its place is kept first, while the others still stand.
    std::vector<Screen*> gone;
    for (const auto& screen : screens) {
        const bool stays = std::any_of(shown.begin(), shown.end(), [&](const Shown& one) {
            return one.key == screen->shown.key && one.controller == screen->shown.controller &&
                   one.templateName == screen->shown.templateName;
        });
        if (!stays) {
            gone.push_back(screen.get());
        }
    }
    if (x11) {
        for (Screen* screen : gone) {
            if (const std::optional<Place> place = x11->placeOf(screen->shell)) {
                x11->places[placeKey(screen->shown)] = *place;
            }
        }
    }
    std::erase_if(screens, [&](const std::unique_ptr<Screen>& screen) {
        if (std::find(gone.begin(), gone.end(), screen.get()) == gone.end()) {
            return false;
        }
        screen->editors.clear();
        if (x11) {
            x11->close(screen->shell);
        }
        return true;
    });
    bool opened = false;
    bool cameBack = false;
    // The panes first: a host window shown with them opens below their rows.
    std::vector<const Shown*> inOrder;
    for (const Shown& one : shown) {
        inOrder.push_back(&one);
    }
    std::stable_partition(inOrder.begin(), inOrder.end(), [](const Shown* one) { return !one->window; });
    for (const Shown* next : inOrder) {
        const Shown& one = *next;
        const bool known =
            std::any_of(screens.begin(), screens.end(), [&](const std::unique_ptr<Screen>& screen) {
                return screen->shown.key == one.key && screen->shown.controller == one.controller &&
                       screen->shown.templateName == one.templateName;
            });
        if (known) {
            continue;
        }
        std::shared_ptr<const SkinArt> art = skins.artFor(one.templateName);
        if (!art) {
            continue;
        }
        auto screen = std::make_unique<Screen>();
        screen->shown = one;
        screen->art = art;
        screen->view = std::make_unique<TemplateView>(art, one.templateName, one.controller);
        if (x11) {
            openWindow(*screen);
            opened = true;
            cameBack = cameBack || screen->rank >= 0;
        }
        embedViews(*screen);
        screens.push_back(std::move(screen));
    }
    if (cameBack) {
        restack();
    } else if (opened) {
        // A message box stays in front of what opens after it.
        raiseMessages();
    }
    for (auto& screen : screens) {
        // A window's title may come after it opened.
        for (const Shown& one : shown) {
            if (one.key == screen->shown.key && one.title != screen->shown.title) {
                screen->shown.title = one.title;
                if (x11 && screen->shell.window) {
                    XStoreName(x11->display, screen->shell.window, one.title.c_str());
                }
            }
        }
    }
}

std::vector<TemplateView*> HostScreens::views() const
{
    std::vector<TemplateView*> out;
    for (const auto& screen : screens) {
        out.push_back(screen->view.get());
    }
    return out;
}

TemplateView* HostScreens::find(const std::string& templateName) const
{
    for (const auto& screen : screens) {
        if (screen->view->templateName() == templateName) {
            return screen->view.get();
        }
    }
    return nullptr;
}

void HostScreens::embedViews(Screen& screen)
{
    screen.editors.clear();
    screen.hostViews.clear();
    const SkinTemplate* part = screen.art->description().find(screen.shown.templateName);
    if (!part || !screen.shown.controller) {
        return;
    }
    for (const SkinElement& element : part->elements) {
        if (element.type != SkinElement::Type::View || element.name.empty() ||
            !element.templateName.empty()) {
            continue;
        }
        Korvat::IPtr<Korvat::FUnknown> built = EmbeddedEditor::build(screen.shown.controller, element.name);
        if (PresetBrowser* browser = PresetBrowser::of(built.get())) {
            screen.hostViews.push_back(Screen::HostView{built, browser, element.rect.x, element.rect.y});
            log->add("view " + element.name + " of " + screen.shown.templateName + " drawn by the host at " +
                     std::to_string(element.rect.x) + "," + std::to_string(element.rect.y));
            continue;
        }
        std::unique_ptr<EmbeddedEditor> editor =
            EmbeddedEditor::open(built.get(), screen.shown.templateName, element.name, element.rect.x,
                                 element.rect.y, screen.shell.window, log);
        if (editor) {
            editor->setResizeListener([this, &screen] { sizeWindow(screen); });
            screen.editors.push_back(std::move(editor));
        }
    }
    sizeWindow(screen);
}

void HostScreens::screenSize(const Screen& screen, int& width, int& height)
{
    width = std::max(1, screen.view->width());
    height = std::max(1, screen.view->height());
    for (const auto& editor : screen.editors) {
        width = std::max(width, editor->x() + editor->width());
        height = std::max(height, editor->y() + editor->height());
    }
}

void HostScreens::sizeWindow(Screen& screen)
{
    if (!x11) {
        return;
    }
    int w = 0;
    int h = 0;
    screenSize(screen, w, h);
    x11->resize(screen.shell, w, h);
}

Surface HostScreens::render(const Screen& screen, bool withEditors)
{
    int w = 0;
    int h = 0;
    screenSize(screen, w, h);
    Surface whole = screen.view->render(w, h);
    if (!screen.hostViews.empty()) {
        cairo_t* cr = cairo_create(whole.get());
        for (const Screen::HostView& hostView : screen.hostViews) {
            // The view's place: from its origin to the template's right and bottom edges.
            hostView.browser->draw(cr, hostView.x, hostView.y, std::max(1, screen.view->width() - hostView.x),
                                   std::max(1, screen.view->height() - hostView.y));
        }
        cairo_destroy(cr);
        cairo_surface_flush(whole.get());
    }
    if (withEditors && !screen.editors.empty()) {
        cairo_t* cr = cairo_create(whole.get());
        for (const auto& editor : screen.editors) {
            editor->compose(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(whole.get());
    }
    return whole;
}

void HostScreens::idle()
{
    for (auto& screen : screens) {
        for (auto& editor : screen->editors) {
            editor->idle();
        }
    }
}

std::chrono::steady_clock::time_point HostScreens::waitSources(std::vector<pollfd>& fds) const
{
    auto first = std::chrono::steady_clock::time_point::max();
    for (const auto& screen : screens) {
        for (const auto& editor : screen->editors) {
            first = std::min(first, editor->waitSources(fds));
        }
    }
    if (x11) {
        XFlush(x11->display);
        fds.push_back({ConnectionNumber(x11->display), POLLIN, 0});
        if (XEventsQueued(x11->display, QueuedAlready) > 0) {
            first = std::chrono::steady_clock::time_point::min();
        }
    }
    return first;
}

HostScreens::Screen* HostScreens::first(const std::string& templateName) const
{
    for (const auto& screen : screens) {
        if (screen->view->templateName() == templateName) {
            return screen.get();
        }
    }
    return nullptr;
}

namespace {

EmbeddedEditor* editorAt(const std::vector<std::unique_ptr<EmbeddedEditor>>& editors, int x, int y)
{
    for (const auto& editor : editors) {
        if (editor->contains(x, y)) {
            return editor.get();
        }
    }
    return nullptr;
}

std::string place(const std::string& templateName, int x, int y)
{
    return templateName + " " + std::to_string(x) + "," + std::to_string(y);
}

} // namespace

bool HostScreens::click(const std::string& templateName, int x, int y, std::string& logLine)
{
    Screen* screen = first(templateName);
    if (!screen) {
        return false;
    }
    if (EmbeddedEditor* editor = editorAt(screen->editors, x, y)) {
        editor->click(x, y, 1);
        logLine = "click " + place(templateName, x, y) + " (editor)";
        return true;
    }
    const bool changed = screen->view->press(x, y, 1);
    logLine = "click " + place(templateName, x, y) + (changed ? "" : " (nothing there)");
    return true;
}

bool HostScreens::drag(const std::string& templateName, int fromX, int fromY, int toX, int toY,
                       std::string& logLine)
{
    Screen* screen = first(templateName);
    if (!screen) {
        return false;
    }
    EmbeddedEditor* editor = editorAt(screen->editors, fromX, fromY);
    if (editor) {
        editor->drag(fromX, fromY, toX, toY);
    }
    logLine = "drag " + place(templateName, fromX, fromY) + " to " + std::to_string(toX) + "," +
              std::to_string(toY) + (editor ? " (editor)" : " (nothing there)");
    return true;
}

bool HostScreens::enter(const std::string& templateName, int x, int y, const std::string& text,
                        std::string& logLine)
{
    Screen* screen = first(templateName);
    if (!screen) {
        return false;
    }
    if (EmbeddedEditor* editor = editorAt(screen->editors, x, y)) {
        editor->enter(x, y, text);
        logLine = "typed \"" + text + "\" into the editor of " + place(templateName, x, y);
        return true;
    }
    // Button 3 opens the entry; the text and Return follow.
    TemplateView& view = *screen->view;
    std::optional<TemplateView::Typed> typed;
    if (view.press(x, y, 3) && view.entryOpen()) {
        view.typeText(text);
        typed = view.typeKey(TemplateView::Key::Enter);
        // The scripted person gives up text the control refused.
        view.typeKey(TemplateView::Key::Escape);
    }
    logLine = typed ? typedLine(templateName, *typed)
                    : "type " + place(templateName, x, y) + " (nothing to type into)";
    return true;
}

bool HostScreens::find(const std::string& templateName, const std::vector<vst3host::ViewPoint>& points,
                       std::string& answer)
{
    Screen* screen = first(templateName);
    if (!screen) {
        return false;
    }
    answer = vst3host::foundAnswer(points, [&](const vst3host::ViewPoint& p) {
        const EmbeddedEditor* editor = editorAt(screen->editors, p.x, p.y);
        return editor ? editor->parameterAt(p.x, p.y) : std::nullopt;
    });
    return true;
}

bool HostScreens::paintNewEditor(const std::string& templateName, const std::string& path,
                                 std::optional<std::pair<int, int>> pointer, std::string& answer)
{
    Screen* screen = first(templateName);
    if (!screen || screen->editors.empty()) {
        return false;
    }
    std::string error;
    answer = EmbeddedEditor::paintNew(screen->shown.controller, screen->editors.front()->viewName(), path,
                                      pointer, error)
                 ? "fresh: " + path
                 : "fresh failed: " + error;
    return true;
}

bool HostScreens::writePngs(const std::string& folder, std::vector<std::string>& written,
                            std::string& error) const
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    std::map<std::string, int> seen;
    for (const auto& screen : screens) {
        const std::string& name = screen->view->templateName();
        const int count = ++seen[name];
        const std::string file = count == 1 ? name + ".png" : name + "-" + std::to_string(count) + ".png";
        const std::string path = (std::filesystem::path(folder) / file).string();
        if (!writeImagePng(render(*screen, true).get(), path, error)) {
            return false;
        }
        written.push_back(path);
    }
    for (size_t i = 0; i < messages.size(); ++i) {
        const std::string file = i == 0 ? "message.png" : "message-" + std::to_string(i + 1) + ".png";
        const std::string path = (std::filesystem::path(folder) / file).string();
        if (!messages[i]->view.writePng(path, error)) {
            return false;
        }
        written.push_back(path);
    }
    return true;
}

void HostScreens::followMessages(const std::vector<std::string>& given)
{
    for (; messagesFollowed < given.size(); ++messagesFollowed) {
        auto message = std::make_unique<Message>(Message{MessageView(given[messagesFollowed]), {}});
        if (x11) {
            openMessageWindow(*message);
        }
        messages.push_back(std::move(message));
    }
}

size_t HostScreens::messageCount() const
{
    return messages.size();
}

void HostScreens::openMessageWindow(Message& message)
{
    // In front of the host's windows, each further one a little lower.
    int index = 0;
    for (const auto& other : messages) {
        index += other.get() != &message && other->shell.window ? 1 : 0;
    }
    message.shell = x11->open(180 + 24 * index, 160 + 24 * index, message.view.width(), message.view.height(),
                              kMessageTitle, nullptr, true);
    log->add("screen shows the message box");
}

bool HostScreens::openDisplay(std::string& error)
{
    if (x11) {
        return true;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    if (!x11::showsPictures(display)) {
        XCloseDisplay(display);
        error = "the X display's default visual is not a true-colour one";
        return false;
    }
    x11 = std::make_unique<X11Link>();
    x11->display = display;
    x11->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (auto& screen : screens) {
        openWindow(*screen);
        // The editors move into the window.
        embedViews(*screen);
    }
    for (auto& message : messages) {
        openMessageWindow(*message);
    }
    return true;
}

bool HostScreens::hasDisplay() const
{
    return x11 != nullptr;
}

void HostScreens::openWindow(Screen& screen)
{
    int w = 0;
    int h = 0;
    screenSize(screen, w, h);
    int x = 0;
    int y = 0;
    firstPlace(screen, w, h, x, y);
    const std::string title = screen.shown.title.empty() ? screen.shown.templateName : screen.shown.title;
    const auto back = x11->places.find(placeKey(screen.shown));
    const Place* place = back != x11->places.end() ? &back->second : nullptr;
    screen.rank = place ? place->rank : -1;
    screen.shell = x11->open(x, y, w, h, title, place);
    log->add("screen shows " + screen.shown.templateName +
             (place ? " where it was, " + std::to_string(place->x) + "," + std::to_string(place->y) +
                          (place->minimised ? " minimised" : "")
                    : std::string()));
}

namespace {
// Room for a window manager's frame (title bar and borders) around each pane.
constexpr int kPaneGap = 12;
constexpr int kPaneFrame = 40;
constexpr int kCascade = 24;
} // namespace

int HostScreens::paneRowsBottom() const
{
    if (!x11 || paneSlots == 0) {
        return 0;
    }
    ::Display* display = x11->display;
    const int columns = std::max(1, DisplayWidth(display, DefaultScreen(display)) / (paneWidth + kPaneGap));
    return (paneSlots + columns - 1) / columns * (paneHeight + kPaneFrame);
}

void HostScreens::firstPlace(const Screen& screen, int w, int h, int& x, int& y)
{
    ::Display* display = x11->display;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (!screen.shown.window) {
        // As a mixer's channels stand: each at its channel's place, wrapping into a further row.
        paneWidth = w;
        paneHeight = h;
    }
    const int columns = std::max(1, screenWidth / (paneWidth + kPaneGap));
    if (!screen.shown.window) {
        const int slot = std::max(0, screen.shown.slot);
        paneSlots = std::max(paneSlots, slot + 1);
        x = (slot % columns) * (paneWidth + kPaneGap);
        y = (slot / columns) * (paneHeight + kPaneFrame);
        return;
    }
    int index = 0;
    for (const auto& other : screens) {
        if (other.get() != &screen && other->shell.window && other->shown.window) {
            ++index;
        }
    }
    const int top = paneRowsBottom();
    x = std::min(kCascade * index, std::max(0, screenWidth - w));
    y = top + kCascade * index;
    if (y + h > screenHeight) {
        // No room below the panes: as low as the window still fits.
        y = std::max(0, std::min(top, screenHeight - h));
    }
}

std::string HostScreens::placeKey(const Shown& shown)
{
    return shown.templateName + "\n" + shown.title;
}

void HostScreens::restack()
{
    // The windows that came back stand in the order they stood in, the message boxes above them.
    std::vector<Screen*> back;
    for (const auto& screen : screens) {
        if (screen->rank >= 0 && screen->shell.window) {
            back.push_back(screen.get());
        }
    }
    std::stable_sort(back.begin(), back.end(),
                     [](const Screen* a, const Screen* b) { return a->rank < b->rank; });
    for (const Screen* screen : back) {
        XRaiseWindow(x11->display, screen->shell.window);
    }
    raiseMessages();
}

void HostScreens::raiseMessages()
{
    for (const auto& message : messages) {
        if (message->shell.window) {
            XRaiseWindow(x11->display, message->shell.window);
        }
    }
    XFlush(x11->display);
}

void HostScreens::pump(const std::function<void(const std::string& templateName)>& closed)
{
    if (!x11) {
        return;
    }
    ::Display* display = x11->display;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            exposed(event.xexpose.window);
            continue;
        }
        if (messageEvent(event)) {
            continue;
        }
        auto found = std::find_if(screens.begin(), screens.end(), [&](const std::unique_ptr<Screen>& screen) {
            return screen->shell.window == event.xany.window;
        });
        if (found == screens.end()) {
            continue;
        }
        Screen& screen = **found;
        if (event.type == ReparentNotify) {
            // Framed by a window manager only now: a window of ours that grew, frame and all, past
            // the screen's edge moves back in, whether it grew before or after the frame came.
            sizeWindow(screen);
        } else if (event.type == ButtonPress) {
            const bool changed =
                screen.view->press(event.xbutton.x, event.xbutton.y, int(event.xbutton.button));
            log->add("person presses " + screen.shown.templateName + " " + std::to_string(event.xbutton.x) +
                     "," + std::to_string(event.xbutton.y) + " button " +
                     std::to_string(event.xbutton.button) + (changed ? "" : " (nothing there)"));
        } else if ((event.type == KeyPress || event.type == KeyRelease) && !screen.view->openList().empty()) {
            // An open list takes the window's keys, as a drop-down does.
            if (event.type == KeyPress) {
                listKey(screen, event);
            }
        } else if (event.type == UnmapNotify && screen.view->closeList()) {
            // Minimised: the list does not wait for the window to come back.
            log->add("screen closes the list of " + screen.shown.templateName + " with its window");
        } else if ((event.type == KeyPress || event.type == KeyRelease) && !screen.editors.empty() &&
                   !screen.view->entryOpen()) {
            // The window's keys go to the editor it shows, as hosts forward them.
            screen.editors.front()->forwardKey(event, event.type == KeyPress);
        } else if (event.type == KeyPress) {
            char typed[16] = {};
            KeySym symbol = 0;
            const int count = XLookupString(&event.xkey, typed, sizeof(typed) - 1, &symbol, nullptr);
            std::optional<TemplateView::Typed> done;
            if (symbol == XK_Return || symbol == XK_KP_Enter) {
                done = screen.view->typeKey(TemplateView::Key::Enter);
            } else if (symbol == XK_BackSpace) {
                screen.view->typeKey(TemplateView::Key::Backspace);
            } else if (symbol == XK_Escape) {
                screen.view->typeKey(TemplateView::Key::Escape);
            } else if (count > 0) {
                // Plain characters only: the key's Latin-1 text above ASCII is left out.
                std::string text;
                for (int i = 0; i < count; ++i) {
                    if (static_cast<unsigned char>(typed[i]) < 0x80) {
                        text.push_back(typed[i]);
                    }
                }
                screen.view->typeText(text);
            }
            if (done) {
                log->add(typedLine(screen.shown.templateName, *done));
            }
        } else if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == x11->deleteWindow) {
            if (screen.shown.window && closed) {
                log->add("person closes " + screen.shown.templateName);
                // The host closes the window; the next sync drops the screen.
                closed(screen.shown.templateName);
                break;
            }
        }
    }
    // Values change from the device too: a view whose appearance changed is drawn again. The
    // editors' own windows show them.
    for (auto& screen : screens) {
        int w = 0;
        int h = 0;
        screenSize(*screen, w, h);
        std::string now = std::to_string(w) + "x" + std::to_string(h) + "\n" + screen->view->appearance();
        if (now != screen->painted) {
            paintShell(display, screen->shell, render(*screen, false));
            screen->painted = std::move(now);
        }
    }
    for (auto& message : messages) {
        if (!message->painted) {
            paintShell(display, message->shell, message->view.render());
            message->painted = true;
        }
    }
    XFlush(display);
}

void HostScreens::listKey(Screen& screen, const XEvent& event)
{
    XKeyEvent key = event.xkey;
    const KeySym symbol = XLookupKeysym(&key, 0);
    static const struct
    {
        KeySym symbol;
        TemplateView::Key key;
        const char* name;
    } kListKeys[] = {{XK_Escape, TemplateView::Key::Escape, "Escape"},
                     {XK_Up, TemplateView::Key::Up, "Up"},
                     {XK_Down, TemplateView::Key::Down, "Down"},
                     {XK_Return, TemplateView::Key::Enter, "Return"},
                     {XK_KP_Enter, TemplateView::Key::Enter, "Return"}};
    for (const auto& k : kListKeys) {
        if (k.symbol == symbol) {
            const bool taken = screen.view->listKey(k.key);
            log->add("person keys " + screen.shown.templateName + " " + k.name +
                     (taken ? "" : " (nothing there)"));
            return;
        }
    }
}

void HostScreens::exposed(unsigned long window)
{
    for (auto& screen : screens) {
        if (screen->shell.window == window) {
            screen->painted.clear();
        }
    }
    for (auto& message : messages) {
        if (message->shell.window == window) {
            message->painted = false;
        }
    }
}

bool HostScreens::messageEvent(const XEvent& event)
{
    const auto found =
        std::find_if(messages.begin(), messages.end(), [&](const std::unique_ptr<Message>& message) {
            return message->shell.window == event.xany.window;
        });
    if (found == messages.end()) {
        return false;
    }
    const Message& message = **found;
    bool answered = false;
    if (event.type == ButtonPress) {
        answered = event.xbutton.button == Button1 && message.view.press(event.xbutton.x, event.xbutton.y);
    } else if (event.type == KeyPress) {
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        answered = symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape;
    } else if (event.type == ClientMessage) {
        answered = Atom(event.xclient.data.l[0]) == x11->deleteWindow;
    }
    if (answered) {
        log->add("person answers the message box");
        x11->close((*found)->shell);
        messages.erase(found);
    }
    return true;
}

} // namespace lx62::dawhost
