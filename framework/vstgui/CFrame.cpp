#include "framework/vstgui/CFrame.h"

#include "framework/vstgui/CDrawContext.h"
#include "platform/window/FileDrop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Guards the focus change against re-entry from the views it notifies.
bool focusChanging = false;

// The window class is shared by the frames of the module and lives while one of them does.
int classUseCount = 0;
std::u16string className;
bool buttonsSwapped = false;

// How far a parent may differ from the frame's window before it counts as the host's window.
constexpr int32_t kHostWindowStep = 80;
constexpr int32_t kOutermostStep = 60;

std::u16string toUtf16(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c; ++c) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
    return out;
}

std::u16string classNameOf(HWND window)
{
    char16_t buffer[64] = {};
    const int n = GetClassNameW(window, buffer, 64);
    return std::u16string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

int32_t width(const RECT& r)
{
    return r.right - r.left;
}
int32_t height(const RECT& r)
{
    return r.bottom - r.top;
}

// Mouse-message key state to view-tree button flags (the swap setting is not applied here).
CButtonState buttonsFromKeys(WPARAM keys)
{
    CButtonState b = 0;
    if (keys & MK_LBUTTON) {
        b |= kLButton;
    }
    if (keys & MK_RBUTTON) {
        b |= kRButton;
    }
    if (keys & MK_MBUTTON) {
        b |= kMButton;
    }
    if (keys & 0x20) {
        b |= kButton4;
    }
    if (keys & 0x40) {
        b |= kButton5;
    }
    if (keys & MK_CONTROL) {
        b |= kControl;
    }
    if (keys & MK_SHIFT) {
        b |= kShift;
    }
    return b;
}

bool keyDown(int key)
{
    return (static_cast<uint16_t>(GetAsyncKeyState(key)) & 0x8000) != 0;
}

} // namespace

WinDragContainer::WinDragContainer(std::vector<std::string> files) : files_(std::move(files)) {}

const void* WinDragContainer::first(int32_t& size, int32_t& type)
{
    index_ = 0;
    return next(size, type);
}

const void* WinDragContainer::next(int32_t& size, int32_t& type)
{
    size = 0;
    type = kUnknown;
    if (index_ >= files_.size()) {
        return nullptr;
    }
    const std::string& file = files_[index_++];
    size = static_cast<int32_t>(file.size());
    type = kFile;
    return file.c_str();
}

int32_t WinDragContainer::getType(int32_t) const
{
    return kFile;
}

int32_t WinDragContainer::getCount() const
{
    return static_cast<int32_t>(files_.size());
}

// The frame's window as a drop target: one drag at a time, its files in a drag container for
// the view tree. The window layer has already left out anything that is not a regular local file.
class CDropTarget final : public lx62::window::DropTarget
{
public:
    explicit CDropTarget(CFrame* frame) : frame_(frame) {}
    ~CDropTarget() override { forgetDrag(); }

    bool dragEnter(const std::vector<std::string>& files, POINT point) override
    {
        forgetDrag();
        if (files.empty()) {
            return false;
        }
        drag_ = new WinDragContainer(files);
        frame_->onDragEnter(drag_, CPoint{point.x, point.y});
        return true;
    }
    bool dragOver(POINT point) override
    {
        if (!drag_) {
            return false;
        }
        frame_->onDragMove(drag_, CPoint{point.x, point.y});
        return true;
    }
    void dragLeave() override
    {
        if (drag_) {
            frame_->onDragLeave(drag_, CPoint{});
        }
        forgetDrag();
    }
    bool drop(POINT point) override
    {
        if (!drag_) {
            return false;
        }
        // The views may close the editor while they take the files: keep the container alive.
        CDragContainer* drag = drag_;
        drag_ = nullptr;
        const bool taken = frame_->onDrop(drag, CPoint{point.x, point.y});
        drag->forget();
        return taken;
    }

private:
    void forgetDrag()
    {
        if (drag_) {
            drag_->forget();
            drag_ = nullptr;
        }
    }

    CFrame* frame_;
    CDragContainer* drag_ = nullptr;
};

CFrame::CFrame(const CRect& size, HWND parent, VSTGUIEditorInterface* editor)
    : CViewContainer(size, nullptr), parentWindow_(parent), editor_(editor)
{
    parentFrame_ = this;
    attached_ = true;
    GDIPlusGlobals::acquire();
    if (!parent) {
        return;
    }
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    if (classUseCount++ == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "Plugin%p", static_cast<void*>(instance));
        className = toUtf16(name);
        WNDCLASSW windowClass{};
        windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className.c_str();
        RegisterClassW(&windowClass);
        buttonsSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    }
    window_ = CreateWindowExW(WS_EX_COMPOSITED, className.c_str(), u"Window",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, size.width(),
                              size.height(), parent, nullptr, instance, nullptr);
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        setDropActive(true);
    }
}

CFrame::~CFrame()
{
    if (modalView_) {
        CViewContainer::removeView(modalView_, false);
        modalView_ = nullptr;
    }
    setCursor(0);
    setDropActive(false);
    // While the frame is whole: the views it removes tell it so.
    CFrame::removeAll(true);
    if (parentWindow_ || window_) {
        if (window_ && IsWindow(window_)) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
        window_ = nullptr;
        if (--classUseCount == 0) {
            UnregisterClassW(className.c_str(), nullptr);
        }
    }
    GDIPlusGlobals::release();
}

// --- Window messages ---------------------------------------------------------------------------

LRESULT CFrame::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)));
        return 1;
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    auto* frame = reinterpret_cast<CFrame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!frame) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return frame->handleMessage(message, wParam, lParam);
}

LRESULT CFrame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    CButtonState buttons = buttonsFromKeys(wParam);
    if (keyDown(VK_MENU)) {
        buttons |= kAlt;
    }
    switch (message) {
    case WM_DESTROY:
        open_ = false;
        parentWindow_ = nullptr;
        lx62::window::revokeDropTarget(window_);
        break;
    case WM_PAINT: {
        RECT update{};
        if (!GetUpdateRect(window_, &update, 0)) {
            return 0;
        }
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window_, &paint);
        {
            CDrawContext context(this, dc, window_);
            drawRect(&context,
                     CRect{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
        }
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        onMouseMoved(where, buttons);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        buttons |= kDoubleClick;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (onMouseDown(where, buttons) == kMouseEventHandled && window_) {
            SetCapture(window_);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        onMouseUp(where, buttons);
        ReleaseCapture();
        return 0;
    case WM_MOUSEWHEEL: {
        CButtonState flags = 0;
        if (keyDown(VK_SHIFT)) {
            flags |= kShift;
        }
        if (keyDown(VK_CONTROL)) {
            flags |= kControl;
        }
        if (keyDown(VK_MENU)) {
            flags |= kAlt;
        }
        POINT origin{0, 0};
        ClientToScreen(window_, &origin);
        const CPoint at{GET_X_LPARAM(lParam) - origin.x, GET_Y_LPARAM(lParam) - origin.y};
        // Whole notches only, truncated toward zero.
        const float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        onWheel(at, distance, flags);
        return 0;
    }
    case WM_MOUSELEAVE: {
        CPoint at;
        getCurrentMouseLocation(at);
        const CButtonState now = getCurrentMouseButtons();
        onMouseExited(at, now);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void CFrame::draw(CDrawContext* context)
{
    drawRect(context, size_);
}

void CFrame::drawRect(CDrawContext* context, const CRect& update)
{
    firstDraw_ = false;
    CDrawContext* target = context;
    if (target) {
        target->remember();
    } else if (window_) {
        target = new CDrawContext(this, nullptr, window_);
    }
    if (!target) {
        return;
    }
    CRect saved;
    target->getClipRect(saved);
    CRect clip = update;
    clip.bound(saved);
    target->setClipRect(clip);
    if (update.width() > 0 && update.height() > 0) {
        CViewContainer::drawRect(target, update);
    }
    target->setClipRect(saved);
    target->forget();
}

// --- Mouse, wheel and keys ---------------------------------------------------------------------

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    mouseDownView_ = nullptr;
    if (focusView_) {
        setFocusView(nullptr);
    }
    if (mouseOverView_) {
        CPoint at = where;
        mouseOverView_->onMouseExited(at, buttons);
        mouseOverView_ = nullptr;
    }
    if (modalView_) {
        CPoint local = where;
        if (modalView_->hitTest(local, buttons) &&
            modalView_->onMouseDown(local, buttons) == kMouseEventHandled) {
            mouseDownView_ = modalView_;
            return kMouseEventHandled;
        }
        return kMouseEventNotHandled;
    }
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseTracking_ && window_) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window_;
        TrackMouseEvent(&track);
        mouseTracking_ = true;
    }
    if (modalView_) {
        CPoint local = where;
        return modalView_->onMouseMoved(local, buttons);
    }
    const CMouseEventResult result = CViewContainer::onMouseMoved(where, buttons);
    if (result != kMouseEventNotHandled) {
        return result;
    }
    CView* view = getViewAt(where, true);
    if (view == mouseOverView_) {
        if (!view) {
            return kMouseEventNotHandled;
        }
        CPoint local = where;
        view->frameToLocal(local);
        return view->onMouseMoved(local, mouseDownView_ ? buttons : 0);
    }
    if (mouseOverView_) {
        CPoint local = where;
        mouseOverView_->frameToLocal(local);
        mouseOverView_->onMouseExited(local, buttons);
    }
    mouseOverView_ = view;
    if (view) {
        CPoint local = where;
        view->frameToLocal(local);
        view->onMouseEntered(local, buttons);
    }
    return kMouseEventHandled;
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    if (mouseOverView_) {
        CPoint local = where;
        mouseOverView_->frameToLocal(local);
        mouseOverView_->onMouseExited(local, buttons);
    }
    mouseOverView_ = nullptr;
    mouseTracking_ = false;
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                     const CButtonState& buttons)
{
    if (mouseDownView_) {
        return false;
    }
    if (modalView_) {
        return modalView_->onWheel(where, axis, distance, buttons);
    }
    CView* child = getViewAt(where, false);
    return child ? child->onWheel(where, axis, distance, buttons) : false;
}

bool CFrame::onWheel(const CPoint& where, float distance, const CButtonState& buttons)
{
    return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& key)
{
    int32_t result = -1;
    if (focusView_) {
        result = focusView_->onKeyDown(key);
    }
    if (result == -1 && modalView_) {
        result = modalView_->onKeyDown(key);
    }
    if (result == -1 && key.virt == 2) {
        return advanceNextFocusView(focusView_, (key.modifier & 1) != 0) ? 1 : -1;
    }
    return result;
}

int32_t CFrame::onKeyUp(VstKeyCode& key)
{
    int32_t result = -1;
    if (focusView_) {
        result = focusView_->onKeyUp(key);
    }
    if (result == -1 && modalView_) {
        result = modalView_->onKeyUp(key);
    }
    return result;
}

bool CFrame::advanceNextFocusView(CView* oldFocus, bool reverse)
{
    if (modalView_) {
        if (modalView_->isTypeOf("CViewContainer")) {
            return static_cast<CViewContainer*>(modalView_)->advanceNextFocusView(oldFocus, reverse);
        }
        if (oldFocus == modalView_) {
            return false;
        }
        setFocusView(modalView_);
        return true;
    }
    if (!oldFocus) {
        oldFocus = focusView_;
        if (!oldFocus) {
            return CViewContainer::advanceNextFocusView(nullptr, reverse);
        }
    }
    if (isChild(oldFocus)) {
        if (CViewContainer::advanceNextFocusView(oldFocus, reverse)) {
            return true;
        }
        setFocusView(nullptr);
        return false;
    }
    CView* child = oldFocus;
    for (CView* parent = oldFocus->getParentView(); parent && parent != this;
         parent = parent->getParentView()) {
        if (static_cast<CViewContainer*>(parent)->advanceNextFocusView(child, reverse)) {
            return true;
        }
        child = parent;
    }
    return CViewContainer::advanceNextFocusView(child, reverse);
}

// --- Window geometry, cursor and input state ---------------------------------------------------

bool CFrame::setModalView(CView* view)
{
    if (view && (modalView_ || view->isAttached())) {
        return false;
    }
    if (modalView_) {
        CViewContainer::removeView(modalView_, false);
        modalView_ = nullptr;
    }
    if (!view) {
        return true;
    }
    modalView_ = view;
    return addView(view);
}

uint32_t CFrame::getTicks() const
{
    return GetTickCount();
}

bool CFrame::setPosition(int32_t, int32_t)
{
    return false;
}

bool CFrame::getPosition(int32_t& x, int32_t& y) const
{
    if (!open_ || !window_) {
        return false;
    }
    RECT own{};
    GetWindowRect(window_, &own);
    HWND outer = window_;
    for (HWND parent = GetParent(outer); parent; parent = GetParent(outer)) {
        if (GetWindowLongPtrW(outer, GWL_STYLE) & WS_CAPTION) {
            break;
        }
        RECT r{};
        GetWindowRect(parent, &r);
        if (std::abs(width(r) - width(own)) > kOutermostStep ||
            std::abs(height(r) - height(own)) > kOutermostStep) {
            break;
        }
        outer = parent;
    }
    RECT r{};
    GetWindowRect(outer, &r);
    POINT p{r.left, r.top};
    if (HWND parent = GetParent(outer)) {
        ScreenToClient(parent, &p);
    }
    x = p.x;
    y = p.y;
    return true;
}

bool CFrame::setSize(int32_t width, int32_t height)
{
    if (!open_ || (width == size_.width() && height == size_.height())) {
        return false;
    }
    CRect newSize{size_.left, size_.top, size_.left + width, size_.top + height};
    const int32_t limit = 2 * GetSystemMetrics(SM_CYDLGFRAME);
    int32_t diffWidth = 0;
    int32_t diffHeight = 0;
    HWND w = window_;
    if (limit != 0) {
        while (w) {
            HWND p = GetParent(w);
            if (!p || classNameOf(p) == u"MDIClient") {
                break;
            }
            RECT wr{};
            RECT pr{};
            GetWindowRect(w, &wr);
            GetWindowRect(p, &pr);
            SetWindowPos(w, nullptr, 0, 0, width + diffWidth, height + diffHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            diffWidth += ::width(pr) - ::width(wr);
            diffHeight += ::height(pr) - ::height(wr);
            if (diffWidth > kHostWindowStep || diffHeight > kHostWindowStep) {
                // The host's window is reached. The frame still takes the new size: left at the
                // old one, drawing would stay bounded to it and the grown window part unpainted.
                CViewContainer::setViewSize(newSize, true);
                return true;
            }
            diffWidth = std::max(diffWidth, 0);
            diffHeight = std::max(diffHeight, 0);
            w = p;
            if (diffWidth == limit) {
                break;
            }
        }
    }
    if (w) {
        SetWindowPos(w, nullptr, 0, 0, width + diffWidth, height + diffHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CViewContainer::setViewSize(newSize, true);
    return true;
}

bool CFrame::getSize(CRect& out) const
{
    if (!open_ || !window_) {
        return false;
    }
    HWND parent = GetParent(window_);
    if (!parent) {
        return false;
    }
    RECT r{};
    GetWindowRect(parent, &r);
    POINT p{r.left, r.top};
    if (HWND grand = GetParent(parent)) {
        ScreenToClient(grand, &p);
    }
    out = CRect{p.x, p.y, p.x + width(r), p.y + height(r)};
    return true;
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    POINT origin{0, 0};
    if (window_) {
        ClientToScreen(window_, &origin);
    }
    where = CPoint{cursor.x - origin.x, cursor.y - origin.y};
    return true;
}

CButtonState CFrame::getCurrentMouseButtons() const
{
    CButtonState b = 0;
    const bool left = keyDown(VK_LBUTTON);
    const bool right = keyDown(VK_RBUTTON);
    if (buttonsSwapped ? right : left) {
        b |= kLButton;
    }
    if (buttonsSwapped ? left : right) {
        b |= kRButton;
    }
    if (keyDown(VK_MBUTTON)) {
        b |= kMButton;
    }
    if (keyDown(VK_SHIFT)) {
        b |= kShift;
    }
    if (keyDown(VK_CONTROL)) {
        b |= kControl;
    }
    if (keyDown(VK_MENU)) {
        b |= kAlt;
    }
    return b;
}

void CFrame::setCursor(int32_t type)
{
    if (!cursorRemembered_) {
        defaultCursor_ = GetCursor();
        cursorRemembered_ = true;
    }
    LPCWSTR name = nullptr;
    switch (type) {
    case 1:
        name = IDC_WAIT;
        break;
    case 2:
        name = IDC_SIZEWE;
        break;
    case 3:
        name = IDC_SIZENS;
        break;
    case 4:
        name = IDC_SIZEALL;
        break;
    case 5:
        name = IDC_SIZENESW;
        break;
    case 6:
        name = IDC_SIZENWSE;
        break;
    case 8:
        name = IDC_NO;
        break;
    case 9:
        name = IDC_HAND;
        break;
    default:
        break;
    }
    SetCursor(name ? LoadCursorW(nullptr, name) : defaultCursor_);
}

bool CFrame::setDropActive(bool active)
{
    if (!active && !dropActive_) {
        return true;
    }
    if (!window_) {
        return false;
    }
    if (dropTarget_) {
        lx62::window::revokeDropTarget(window_);
        dropTarget_.reset();
    }
    if (active) {
        dropTarget_ = std::make_unique<CDropTarget>(this);
        lx62::window::registerDropTarget(window_, dropTarget_.get());
    }
    dropActive_ = active;
    return true;
}

void CFrame::invalidRect(const CRect& rect)
{
    if (!visible_ || rect.isEmpty()) {
        return;
    }
    if (window_) {
        const RECT r{rect.left, rect.top, rect.right, rect.bottom};
        InvalidateRect(window_, &r, 1);
    }
    if (!hasInvalidArea_) {
        invalidArea_ = rect;
        hasInvalidArea_ = true;
        return;
    }
    invalidArea_.left = std::min(invalidArea_.left, rect.left);
    invalidArea_.top = std::min(invalidArea_.top, rect.top);
    invalidArea_.right = std::max(invalidArea_.right, rect.right);
    invalidArea_.bottom = std::max(invalidArea_.bottom, rect.bottom);
}

void CFrame::invalid()
{
    invalidRect(size_);
    CView::setDirty(false);
}

CRect CFrame::takeInvalidArea()
{
    const CRect area = hasInvalidArea_ ? invalidArea_ : CRect{};
    hasInvalidArea_ = false;
    invalidArea_ = CRect{};
    return area;
}

VSTGUIEditorInterface* CFrame::getEditor() const
{
    return editor_;
}

bool CFrame::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CFrame") == 0 || CViewContainer::isTypeOf(name));
}

bool CFrame::removeView(CView* view, bool withForget)
{
    if (view && view == modalView_) {
        modalView_ = nullptr;
    }
    return CViewContainer::removeView(view, withForget);
}

bool CFrame::removeAll(bool withForget)
{
    modalView_ = nullptr;
    focusView_ = nullptr;
    mouseOverView_ = nullptr;
    return CViewContainer::removeAll(withForget);
}

void CFrame::idle()
{
    if (open_) {
        invalidateDirtyViews();
    }
}

void CFrame::doIdleStuff()
{
    if (editor_) {
        editor_->doIdleStuff();
    }
}

int32_t CFrame::getKnobMode() const
{
    return editor_ ? editor_->getKnobMode() : 0;
}

void CFrame::beginEdit(int32_t index)
{
    if (editor_) {
        editor_->beginEdit(index);
    }
}

void CFrame::endEdit(int32_t index)
{
    if (editor_) {
        editor_->endEdit(index);
    }
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView_ || focusChanging) {
        return;
    }
    focusChanging = true;
    CView* old = focusView_;
    focusView_ = view;
    auto tellAncestors = [this](CView* of, CMessage message) {
        for (CView* p = of->getParentView(); p && p != this; p = p->getParentView()) {
            p->notify(of, message);
        }
    };
    if (view && view->wantsFocus()) {
        view->setDirty(true);
        tellAncestors(view, kMsgNewFocusView);
    }
    if (old && old->wantsFocus()) {
        old->setDirty(true);
        tellAncestors(old, kMsgOldFocusView);
        old->looseFocus();
    }
    focusChanging = false;
}

void CFrame::onViewRemoved(CView* view)
{
    if (mouseOverView_ == view) {
        mouseOverView_ = nullptr;
    }
    if (focusView_ == view) {
        focusView_ = nullptr;
    }
}

void CFrame::invalidate(const CRect& rect)
{
    for (CView* child : children_) {
        if (child->getViewSize().rectOverlap(rect)) {
            child->setDirty(true);
        }
    }
}
