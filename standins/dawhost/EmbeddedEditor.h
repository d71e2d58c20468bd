// A plug-in editor the host shows inside one of its drawn windows: the view a template names
// (<View name="editor" origin="x,y"/>) is asked of the window's controller (IViewBuilder), attached
// at that place with the host's run loop and plug frame, sized as the editor asks (resizeView),
// idled, and given the person's mouse and keys. Removed and released when it goes.
#pragma once

#include "interfaces/host/IPlugController.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/SkinArt.h"
#include "sdk/vst/VstTypes.h"
#include "standins/vst3host/EditorHost.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

union _XEvent;

namespace lx62::dawhost {

// Host main thread.
class EmbeddedEditor
{
public:
    // The view of that name the controller builds (IViewBuilder), with one reference; null when
    // it builds none.
    static Korvat::IPtr<Korvat::FUnknown> build(IPlugController* controller, const std::string& viewName);
    // The built view attached as the plug-in's editor; null (logged) when it is not a plug-in view
    // or cannot be attached. `x11Window` is the host's window on the display to show it in, 0
    // headless.
    static std::unique_ptr<EmbeddedEditor> open(Korvat::FUnknown* built, const std::string& templateName,
                                                const std::string& viewName, int x, int y,
                                                unsigned long x11Window, std::shared_ptr<HostLog> log);
    ~EmbeddedEditor();
    EmbeddedEditor(const EmbeddedEditor&) = delete;
    EmbeddedEditor& operator=(const EmbeddedEditor&) = delete;

    // What a NEW editor of the controller shows now: the view of that name built again, attached
    // headless, the pointer at `pointer` (editor coordinates) before it paints, written as a PNG at
    // `path` once it has shown the values. Not a repaint of a shown editor: one that keeps a stale
    // picture differs from it. False with the reason in `error`.
    static bool paintNew(IPlugController* controller, const std::string& viewName, const std::string& path,
                         std::optional<std::pair<int, int>> pointer, std::string& error);

    const std::string& viewName() const { return viewName_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return host_->width(); }
    int height() const { return host_->height(); }
    bool contains(int px, int py) const;
    // Told the editor's new size when it asks for one.
    void setResizeListener(std::function<void()> listener);

    // Runs the editor's timers and takes its queued input.
    void idle();
    // What idle() would wait on (EditorHost::waitSources).
    std::chrono::steady_clock::time_point waitSources(std::vector<pollfd>& fds) const
    {
        return host_->waitSources(fds);
    }
    // Draws what the editor shows at its place.
    void compose(cairo_t* cr) const;

    // The person, at a point of the host's window inside the editor: a click (button 1 left, 2
    // right), a drag, a double click then the text typed and Return. Keys go through the view as
    // hosts forward them.
    void click(int px, int py, int button);
    void drag(int fromX, int fromY, int toX, int toY);
    void enter(int px, int py, const std::string& text);
    // The parameter the editor's view finds under a point of the host's window (IParameterFinder).
    std::optional<Korvat::Vst::ParamID> parameterAt(int px, int py) const;
    // A key event of the display (press or release); false when the key is none a host forwards.
    bool forwardKey(::_XEvent& keyEvent, bool press);

private:
    EmbeddedEditor(std::unique_ptr<vst3host::EditorHost> host, std::string templateName, std::string viewName,
                   int x, int y, std::shared_ptr<HostLog> log);

    std::unique_ptr<vst3host::EditorHost> host_;
    std::string templateName_;
    std::string viewName_;
    int x_;
    int y_;
    std::shared_ptr<HostLog> log_;
    std::function<void()> resized_;
};

} // namespace lx62::dawhost
