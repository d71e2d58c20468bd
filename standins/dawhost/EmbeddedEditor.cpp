#include "standins/dawhost/EmbeddedEditor.h"

#include "interfaces/host/IViewBuilder.h"
#include "sdk/base/IPlugView.h"
#include "standins/vst3host/FindRequest.h"
#include "standins/vst3host/FreshEditor.h"
#include "standins/vst3host/X11Keys.h"

#include <X11/Xlib.h>
#include <cairo.h>

namespace lx62::dawhost {

using namespace Korvat;

namespace {

// A text's characters as the host forwards them (Latin-1 units), and the keys' Return.
constexpr char16_t kReturn = 13;
constexpr int16_t kReturnKey = 4;
// Long enough for the editor's 30 ms idle to have taken the queued input.
constexpr int kSettleMs = 100;

// The plug-in view a controller built, with a reference of its own; null when it is none.
IPlugView* plugView(FUnknown* built)
{
    IPlugView* view = nullptr;
    if (!built || built->queryInterface(IPlugView::iid, reinterpret_cast<void**>(&view)) != kResultOk) {
        return nullptr;
    }
    return view;
}

} // namespace

IPtr<FUnknown> EmbeddedEditor::build(IPlugController* controller, const std::string& viewName)
{
    IPtr<IViewBuilder> builder =
        controller ? queryInterfaceAs<IViewBuilder>(controller) : IPtr<IViewBuilder>();
    FUnknown* built = nullptr;
    if (!builder || builder->createView(viewName.c_str(), nullptr, &built) != kResultOk || !built) {
        return {};
    }
    return owned(built);
}

std::unique_ptr<EmbeddedEditor> EmbeddedEditor::open(FUnknown* built, const std::string& templateName,
                                                     const std::string& viewName, int x, int y,
                                                     unsigned long x11Window, std::shared_ptr<HostLog> log)
{
    IPlugView* view = plugView(built);
    if (!view) {
        return nullptr;
    }
    std::string error;
    std::unique_ptr<vst3host::EditorHost> host = vst3host::EditorHost::attach(
        view, x11Window ? vst3host::EditorHost::Parent::kX11 : vst3host::EditorHost::Parent::kHeadless, error,
        vst3host::EditorPlace{x11Window, x, y});
    const std::string what = "view " + viewName + " of " + templateName;
    if (!host) {
        log->add(what + " not attached: " + error);
        return nullptr;
    }
    // Shown (idled and painted) before anything reaches it.
    host->run(kSettleMs);
    log->add(what + " attached at " + std::to_string(x) + "," + std::to_string(y) + " (" +
             std::to_string(host->width()) + " x " + std::to_string(host->height()) + ")");
    return std::unique_ptr<EmbeddedEditor>(
        new EmbeddedEditor(std::move(host), templateName, viewName, x, y, std::move(log)));
}

bool EmbeddedEditor::paintNew(IPlugController* controller, const std::string& viewName,
                              const std::string& path, std::optional<std::pair<int, int>> pointer,
                              std::string& error)
{
    IPtr<FUnknown> built = build(controller, viewName);
    IPlugView* view = plugView(built.get());
    if (!view) {
        error = "the window's controller builds no new " + viewName;
        return false;
    }
    std::unique_ptr<vst3host::EditorHost> host =
        vst3host::EditorHost::attach(view, vst3host::EditorHost::Parent::kHeadless, error);
    if (!host) {
        return false;
    }
    const bool written = vst3host::paintNewEditor(*host, pointer, path, error);
    host->close();
    return written;
}

EmbeddedEditor::EmbeddedEditor(std::unique_ptr<vst3host::EditorHost> host, std::string templateName,
                               std::string viewName, int x, int y, std::shared_ptr<HostLog> log)
    : host_(std::move(host)), templateName_(std::move(templateName)), viewName_(std::move(viewName)), x_(x), y_(y),
      log_(std::move(log))
{
    host_->setResizeListener([this](int w, int h) {
        log_->add("view " + viewName_ + " of " + templateName_ + " resized to " + std::to_string(w) + " x " +
                  std::to_string(h));
        if (resized_) {
            resized_();
        }
    });
}

EmbeddedEditor::~EmbeddedEditor()
{
    host_->close();
    log_->add("view " + viewName_ + " of " + templateName_ + " removed");
}

bool EmbeddedEditor::contains(int px, int py) const
{
    return px >= x_ && py >= y_ && px < x_ + width() && py < y_ + height();
}

void EmbeddedEditor::setResizeListener(std::function<void()> listener)
{
    resized_ = std::move(listener);
}

void EmbeddedEditor::idle()
{
    host_->runOnce(0);
}

void EmbeddedEditor::compose(cairo_t* cr) const
{
    std::vector<uint32_t> pixels = host_->pixels();
    const int w = width();
    const int h = height();
    if (pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, w, h, w * 4);
    cairo_save(cr);
    cairo_set_source_surface(cr, image, x_, y_);
    cairo_rectangle(cr, x_, y_, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

void EmbeddedEditor::click(int px, int py, int button)
{
    host_->mouseMove(px - x_, py - y_);
    host_->mouseDown(px - x_, py - y_, button);
    host_->mouseUp(px - x_, py - y_, button);
    host_->run(kSettleMs);
}

void EmbeddedEditor::drag(int fromX, int fromY, int toX, int toY)
{
    host_->drag(fromX - x_, fromY - y_, toX - x_, toY - y_);
    host_->run(kSettleMs);
}

void EmbeddedEditor::enter(int px, int py, const std::string& text)
{
    host_->mouseMove(px - x_, py - y_);
    for (int i = 0; i < 2; ++i) {
        host_->mouseDown(px - x_, py - y_);
        host_->mouseUp(px - x_, py - y_);
    }
    host_->run(kSettleMs);
    // A person's keys: headless the host forwards them to the view; in a shown window they go to
    // the window that holds the keyboard (the open field's).
    for (const char c : text) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(c));
        host_->keyboardDown(unit, 0);
        host_->keyboardUp(unit, 0);
    }
    host_->keyboardDown(kReturn, kReturnKey);
    host_->keyboardUp(kReturn, kReturnKey);
    host_->run(kSettleMs);
}

std::optional<Vst::ParamID> EmbeddedEditor::parameterAt(int px, int py) const
{
    return vst3host::parameterUnder(host_->view(), px - x_, py - y_);
}

bool EmbeddedEditor::forwardKey(::_XEvent& keyEvent, bool press)
{
    char16_t character = 0;
    int16_t virtualKey = 0;
    if (!vst3host::vst3KeyFromX(keyEvent, character, virtualKey)) {
        return false;
    }
    const int16_t modifiers = vst3host::vst3ModifiersFromX(keyEvent.xkey.state);
    if (press) {
        host_->keyDown(character, virtualKey, modifiers);
    } else {
        host_->keyUp(character, virtualKey, modifiers);
    }
    return true;
}

} // namespace lx62::dawhost
