#include "framework/gui/demo/DemoHost.h"

#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"
#include "framework/gui/panes/ZEvent.h"

namespace lx62::gui::demo {

namespace {
constexpr const char16_t* kClassName = u"Lx62GuiDemo";
} // namespace

DemoHost::DemoHost(HINSTANCE module, int x, int y) : editor_(std::make_unique<DemoEditor>(module))
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = routeToOwner<DemoHost>;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, kClassName, u"LX62 GUI demo", WS_POPUP | WS_CAPTION, x, y,
                              DemoEditor::kWidth, DemoEditor::kHeight, nullptr, nullptr, module, this);
    if (!window_) {
        return;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    input_ = std::make_unique<ZWinGDIEventImp>(window_);
    editor_->addWidgets(window_);
    ShowWindow(window_, SW_SHOW);
    SetFocus(window_);
    SetTimer(window_, kIdleTimer, kIdleMilliseconds, nullptr);
}

DemoHost::~DemoHost()
{
    if (IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    UnregisterClassW(kClassName, nullptr);
    editor_.reset();
}

void DemoHost::paint()
{
    ZWinGDIPlusOnscreenCanvasImp surface(window_);
    ZOnscreenCanvas canvas(&surface);
    editor_->draw(canvas, GetTickCount());
}

LRESULT DemoHost::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Mouse messages carry the buttons and keys as they were when the input came.
    const ZPoint point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int buttons = mouseButtons(wParam);
    const int modifiers = mouseModifiers(wParam, input_.get());
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        BeginPaint(window_, &ps);
        EndPaint(window_, &ps);
        paint();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The frame takes the keyboard back, as the plug-in frame does: an open text field
        // closes without commit.
        SetFocus(window_);
        ZEvent event(input_.get());
        if (editor_->mouseDown(event, point, buttons, modifiers, GetTickCount())) {
            SetCapture(window_);
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (editor_->capturePane()) {
            ZEvent event(input_.get());
            if (!editor_->mouseMoved(event, point, buttons, modifiers, GetTickCount())) {
                ReleaseCapture();
            }
        }
        break;
    case WM_LBUTTONUP: {
        ZEvent event(input_.get());
        editor_->mouseUp(event, point, buttons, modifiers, GetTickCount());
        if (GetCapture() == window_) {
            ReleaseCapture();
        }
        break;
    }
    case WM_MOUSEWHEEL: {
        // At the polled cursor, as the host's wheel calls are.
        ZEvent event(input_.get());
        ZPoint at;
        event.getMousePosition(at);
        editor_->mouseWheel(event, at, GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, GetTickCount());
        break;
    }
    case WM_TIMER:
        if (wParam == kIdleTimer) {
            editor_->animate(GetTickCount());
            if (editor_->needsRedraw()) {
                InvalidateRect(window_, nullptr, 0);
            }
        }
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kIdleTimer);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace lx62::gui::demo
