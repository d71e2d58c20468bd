// What the host shows of the extension: its open windows and pane views, each drawn from its
// skin template with the plug-in editors its controller builds for the template's named views
// inside, and the host's message boxes, written as PNGs and, with a display, shown in X11
// windows a person operates.
#pragma once

#include "interfaces/host/IPlugController.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/TemplateRenderer.h"
#include "standins/vst3host/FindRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pollfd;
union _XEvent; // Xlib's XEvent

namespace lx62::dawhost {

class SkinRegistry;

// The log line of a typed value: "typed "TEXT" into TEMPLATE CONTROL [row R]: taken|refused".
std::string typedLine(const std::string& templateName, const TemplateView::Typed& typed);

// Host main thread.
class HostScreens
{
public:
    // One thing the host shows: a window or a view, told apart by `key` (the host's object).
    struct Shown
    {
        const void* key = nullptr;
        std::string templateName;
        IPlugController* controller = nullptr;
        std::string title;
        bool window = true;
        // A pane's place in the host mixer's row of channels (its channel's index); -1 for a window.
        int slot = -1;
    };

    explicit HostScreens(std::shared_ptr<HostLog> log);
    ~HostScreens();
    HostScreens(const HostScreens&) = delete;
    HostScreens& operator=(const HostScreens&) = delete;

    // Keeps one drawn view per shown thing: made when it appears (from the skin that defines its
    // template), dropped with its X11 window when it goes.
    void sync(const SkinRegistry& skins, const std::vector<Shown>& shown);
    // The drawn views, in the order they appeared.
    std::vector<TemplateView*> views() const;
    // The first drawn view of the template, or null.
    TemplateView* find(const std::string& templateName) const;

    // Runs the embedded editors' timers and input; call it from the host's loop.
    void idle();
    // For the host's loop to sleep on: appends the display's descriptor and the embedded editors'
    // to `fds`, and answers when the first editor timer falls due (time_point::max() without
    // one), or now when the display's events already wait in its queue.
    std::chrono::steady_clock::time_point waitSources(std::vector<pollfd>& fds) const;
    // The person at a point of the first screen of the template (clicks with button 1, a drag, a
    // value typed with Return): inside an embedded editor the editor takes it, elsewhere the drawn
    // template. The log line of what happened; false when the template is not shown.
    bool click(const std::string& templateName, int x, int y, std::string& logLine);
    bool drag(const std::string& templateName, int fromX, int fromY, int toX, int toY, std::string& logLine);
    bool enter(const std::string& templateName, int x, int y, const std::string& text, std::string& logLine);
    // The find request's answer for points of the first screen of the template: the parameter the
    // embedded editor under each point finds there (none outside the editors); false when the
    // template is not shown.
    bool find(const std::string& templateName, const std::vector<vst3host::ViewPoint>& points,
              std::string& answer);

    // A new editor of the first shown screen of the template's first embedded editor, asked of its
    // window's controller as that one was, painted headless into `path` (EmbeddedEditor::paintNew);
    // the answer "fresh: PATH" or "fresh failed: WHY". False when the template shows no editor.
    bool paintNewEditor(const std::string& templateName, const std::string& path,
                        std::optional<std::pair<int, int>> pointer, std::string& answer);

    // Every drawn view into `folder` as <template>.png (a second one of a template as
    // <template>-2.png, ...), and every message box not answered as message.png (message-2.png,
    // ...); the paths in `written`. False with the reason on the first failure.
    bool writePngs(const std::string& folder, std::vector<std::string>& written, std::string& error) const;

    // A message box for each of the host's warnings (`given`, all so far, in order) not shown
    // before: on the display until the person answers it (OK, Return, Escape, or closing it);
    // without a display it stays, for the PNGs.
    void followMessages(const std::vector<std::string>& given);
    // The message boxes not answered yet.
    size_t messageCount() const;

    // Shows every view in a window of its own on the X display from now on.
    bool openDisplay(std::string& error);
    bool hasDisplay() const;
    // Handles the display's events: a person's presses go to the views; a window the person
    // closes is reported through `closed` (with its template, for host windows only). Then draws
    // what changed.
    void pump(const std::function<void(const std::string& templateName)>& closed);

    // The title of the host's message boxes.
    static constexpr const char* kMessageTitle = "Tavorin";

private:
    struct Screen;
    struct Message;
    struct X11Link;

    std::shared_ptr<HostLog> log;
    std::vector<std::unique_ptr<Screen>> screens;
    std::vector<std::unique_ptr<Message>> messages;
    size_t messagesFollowed = 0;
    // The pane places used so far (the highest slot + 1): their rows stay free of host windows
    // also while a replug has taken the panes away.
    int paneSlots = 0;
    // A pane's size, the grid the panes stand on.
    int paneWidth = 0;
    int paneHeight = 0;
    std::unique_ptr<X11Link> x11;

    void openWindow(Screen& screen);
    // Where a window opens that came not back: a pane at its channel's place in a row along the top
    // of the screen, a host window below the panes' rows, cascading, where it covers no pane when
    // the screen has room for it.
    void firstPlace(const Screen& screen, int w, int h, int& x, int& y);
    // The lowest pixel row the panes' rows take (0 before any pane).
    int paneRowsBottom() const;
    // What a window's place is remembered by: its template and title.
    static std::string placeKey(const Shown& shown);
    // The windows that came back in their order in the stack, the message boxes above.
    void restack();
    void raiseMessages();
    void openMessageWindow(Message& message);
    // A person's event at a message box: answered when the press is on OK, the key Return or
    // Escape, or the box is closed. False for an event of another window.
    bool messageEvent(const ::_XEvent& event);
    // A key of the window while one of its lists is open (Escape, Up, Down, Return).
    void listKey(Screen& screen, const ::_XEvent& event);
    // The display lost what the window showed: it is drawn again at the next pump.
    void exposed(unsigned long window);
    // The template's named views that the controller builds as plug-in editors, attached.
    void embedViews(Screen& screen);
    // The template's size, grown to hold its editors.
    static void screenSize(const Screen& screen, int& width, int& height);
    void sizeWindow(Screen& screen);
    // The template on the window's size, with what its editors show or with their places empty.
    static Surface render(const Screen& screen, bool withEditors);
    Screen* first(const std::string& templateName) const;
};

} // namespace lx62::dawhost
