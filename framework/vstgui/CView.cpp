#include "framework/vstgui/CView.h"

#include "framework/vstgui/CDrawContext.h"
#include "framework/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

namespace {

bool isContainer(const CView* view)
{
    return view && view->isTypeOf("CViewContainer");
}

} // namespace

// --- CView ---------------------------------------------------------------------------------------

CView::CView(const CRect& size) : size_(size), mouseableArea_(size) {}

CView::CView(const CView& other)
    : CBaseObject(), size_(other.size_), mouseableArea_(other.mouseableArea_),
      mouseEnabled_(other.mouseEnabled_), transparent_(other.transparent_), wantsFocus_(other.wantsFocus_),
      autosizeFlags_(other.autosizeFlags_), background_(other.background_)
{
    if (background_) {
        background_->remember();
    }
    for (const Attribute& a : other.attributes_) {
        setAttribute(a.id, a.size, a.data.get());
    }
}

CView::~CView()
{
    if (background_) {
        background_->forget();
    }
}

void CView::draw(CDrawContext* context)
{
    if (background_) {
        if (transparent_) {
            background_->drawTransparent(context, size_, CPoint{});
        } else {
            background_->draw(context, size_, CPoint{});
        }
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect&)
{
    draw(context);
}

bool CView::checkUpdate(const CRect& update) const
{
    return update.rectOverlap(size_);
}

bool CView::isDirty() const
{
    return dirty_;
}

void CView::setDirty(bool dirty)
{
    dirty_ = dirty;
}

void CView::invalidRect(const CRect& rect)
{
    if (!attached_ || !visible_) {
        return;
    }
    if (parentView_) {
        parentView_->invalidRect(rect);
    } else if (parentFrame_) {
        parentFrame_->invalidRect(rect);
    }
}

void CView::invalid()
{
    setDirty(false);
    invalidRect(size_);
}

void CView::setVisible(bool visible)
{
    if (visible != visible_) {
        visible_ = visible;
        setDirty(true);
    }
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

bool CView::hitTest(const CPoint& where, const CButtonState&)
{
    return mouseableArea_.pointInside(where);
}

bool CView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                    const CButtonState& buttons)
{
    return onWheel(where, axis == kMouseWheelAxisY ? distance : -distance, buttons);
}

bool CView::onWheel(const CPoint&, float, const CButtonState&)
{
    return false;
}

void CView::setMouseEnabled(bool enabled)
{
    mouseEnabled_ = enabled;
}
bool CView::getMouseEnabled() const
{
    return mouseEnabled_;
}
void CView::setMouseableArea(const CRect& area)
{
    mouseableArea_ = area;
}
CRect& CView::getMouseableArea(CRect& out) const
{
    out = mouseableArea_;
    return out;
}
const CRect& CView::getMouseableArea() const
{
    return mouseableArea_;
}

const void* CDragContainer::first(int32_t& size, int32_t& type)
{
    return next(size, type);
}

const void* CDragContainer::next(int32_t& size, int32_t& type)
{
    size = 0;
    type = kUnknown;
    return nullptr;
}

int32_t CDragContainer::getType(int32_t) const
{
    return kUnknown;
}

int32_t CDragContainer::getCount() const
{
    return 0;
}

bool CView::onDrop(CDragContainer*, const CPoint&)
{
    return false;
}
void CView::onDragEnter(CDragContainer*, const CPoint&) {}
void CView::onDragLeave(CDragContainer*, const CPoint&) {}
void CView::onDragMove(CDragContainer*, const CPoint&) {}

int32_t CView::onKeyDown(VstKeyCode&)
{
    return -1;
}
int32_t CView::onKeyUp(VstKeyCode&)
{
    return -1;
}

void CView::setViewSize(const CRect& size, bool invalidate)
{
    size_ = size;
    if (invalidate) {
        setDirty(true);
    }
}
const CRect& CView::getViewSize() const
{
    return size_;
}
CRect& CView::getViewSize(CRect& out) const
{
    out = size_;
    return out;
}

CRect CView::getVisibleSize() const
{
    if (isContainer(parentView_)) {
        return static_cast<CViewContainer*>(parentView_)->getVisibleSize(size_);
    }
    if (parentFrame_) {
        return parentFrame_->getVisibleSize(size_);
    }
    return CRect{};
}

void CView::parentSizeChanged() {}

CPoint& CView::frameToLocal(CPoint& point) const
{
    return isContainer(parentView_) ? parentView_->frameToLocal(point) : point;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    return isContainer(parentView_) ? parentView_->localToFrame(point) : point;
}

void CView::setAutosizeFlags(int32_t flags)
{
    autosizeFlags_ = flags;
}
int32_t CView::getAutosizeFlags() const
{
    return autosizeFlags_;
}
void CView::looseFocus() {}
void CView::takeFocus() {}
bool CView::wantsFocus() const
{
    return wantsFocus_;
}
void CView::setWantsFocus(bool wants)
{
    wantsFocus_ = wants;
}

void CView::setBackground(CBitmap* background)
{
    if (background) {
        background->remember();
    }
    if (background_) {
        background_->forget();
    }
    background_ = background;
    setDirty(true);
}
CBitmap* CView::getBackground() const
{
    return background_;
}
void CView::setTransparency(bool transparent)
{
    transparent_ = transparent;
}
bool CView::getTransparency() const
{
    return transparent_;
}

bool CView::removed(CView*)
{
    if (!attached_) {
        return false;
    }
    parentView_ = nullptr;
    parentFrame_ = nullptr;
    attached_ = false;
    return true;
}

bool CView::attached(CView* parent)
{
    if (attached_) {
        return false;
    }
    parentView_ = parent;
    parentFrame_ = parent ? parent->getFrame() : nullptr;
    attached_ = true;
    return true;
}

VSTGUIEditorInterface* CView::getEditor() const
{
    return parentFrame_ ? parentFrame_->getEditor() : nullptr;
}

bool CView::isTypeOf(const char* name) const
{
    return name && std::strcmp(name, "CView") == 0;
}

CView* CView::newCopy() const
{
    return new CView(*this);
}

bool CView::setAttribute(int32_t id, int32_t size, const void* data)
{
    if (size < 0 || (size > 0 && !data)) {
        return false;
    }
    auto it =
        std::find_if(attributes_.begin(), attributes_.end(), [id](const Attribute& a) { return a.id == id; });
    if (it == attributes_.end()) {
        Attribute a{id, size, std::make_unique<uint8_t[]>(static_cast<size_t>(std::max(size, 1)))};
        if (size > 0) {
            std::memcpy(a.data.get(), data, static_cast<size_t>(size));
        }
        attributes_.push_back(std::move(a));
        return true;
    }
    if (size > it->size) {
        // The stored size only grows; a larger buffer replaces the old one.
        it->data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        it->size = size;
    }
    if (size > 0) {
        std::memcpy(it->data.get(), data, static_cast<size_t>(size));
    }
    return true;
}

bool CView::getAttributeSize(int32_t id, int32_t& size) const
{
    for (const Attribute& a : attributes_) {
        if (a.id == id) {
            size = a.size;
            return true;
        }
    }
    return false;
}

bool CView::getAttribute(int32_t id, int32_t size, void* data, int32_t& outSize) const
{
    for (const Attribute& a : attributes_) {
        if (a.id == id) {
            if (size < a.size || !data) {
                return false;
            }
            std::memcpy(data, a.data.get(), static_cast<size_t>(a.size));
            outSize = a.size;
            return true;
        }
    }
    return false;
}

// --- CViewContainer --------------------------------------------------------------------------------

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    parentFrame_ = frame;
    background_ = background;
    if (background_) {
        background_->remember();
    }
}

CViewContainer::CViewContainer(const CViewContainer& other)
    : CView(other), backgroundColor_(other.backgroundColor_), backgroundOffset_(other.backgroundOffset_),
      useOffscreen_(other.useOffscreen_)
{
    for (CView* child : other.children_) {
        if (CView* copy = child->newCopy()) {
            addView(copy);
        }
    }
}

CViewContainer::~CViewContainer()
{
    CViewContainer::removeAll(true);
    if (offscreen_) {
        offscreen_->forget();
    }
}

CMessageResult CViewContainer::notify(CBaseObject*, CMessage message)
{
    return message == kMsgCheckIfViewContainer ? kMessageNotified : kMessageUnknown;
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, size_);
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    if (!context) {
        return;
    }
    if (useOffscreen_ && !offscreen_) {
        offscreen_ = new COffscreenContext(parentFrame_, size_.width(), size_.height(), kBlackCColor);
    }
    CDrawContext* target = context;
    const CPoint savedOffset = context->getOffset();
    if (useOffscreen_ && offscreen_) {
        target = offscreen_;
    } else {
        context->setOffset(CPoint{savedOffset.x + size_.left, savedOffset.y + size_.top});
    }
    CRect update = updateRect;
    update.bound(size_);
    CRect local = update;
    local.offset(-size_.left, -size_.top);

    CRect savedClip;
    context->getClipRect(savedClip);
    CRect working = local;
    if (target == offscreen_ && !isTypeOf("CFrame")) {
        working.bound(CRect{0, 0, savedClip.width(), savedClip.height()});
    } else {
        working.bound(savedClip);
    }
    target->setClipRect(working);

    drawBackgroundRect(target, local);
    for (CView* child : children_) {
        if (!isChildVisible(child, local)) {
            continue;
        }
        CRect childClip = child->getViewSize();
        childClip.bound(working);
        if (!childClip.isEmpty()) {
            target->setClipRect(childClip);
            child->drawRect(target, local);
        }
    }
    target->setClipRect(savedClip);

    if (target == offscreen_) {
        offscreen_->copyFrom(context, update, CPoint{local.left, local.top});
    } else {
        context->setOffset(savedOffset);
    }
    CView::setDirty(false);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    if (background_) {
        CRect oldClip;
        context->getClipRect(oldClip);
        CRect clip = rect;
        clip.bound(oldClip);
        context->setClipRect(clip);
        const CRect whole{0, 0, background_->getWidth(), background_->getHeight()};
        if (transparent_) {
            background_->drawTransparent(context, whole, backgroundOffset_);
        } else {
            background_->draw(context, whole, backgroundOffset_);
        }
        context->setClipRect(oldClip);
        return;
    }
    // A transparent container with an opaque colour draws nothing.
    if (!transparent_ || backgroundColor_.alpha != 255) {
        context->setFillColor(backgroundColor_);
        context->setFrameColor(backgroundColor_);
        context->drawRect(CRect{0, 0, size_.width(), size_.height()}, CDrawContext::kDrawFilledAndStroked);
    }
}

bool CViewContainer::isDirty() const
{
    if (dirty_) {
        return true;
    }
    const CRect own{0, 0, size_.width(), size_.height()};
    for (CView* child : children_) {
        if (child->isDirty()) {
            CRect r = child->getViewSize();
            r.bound(own);
            if (r.width() > 0 && r.height() > 0) {
                return true;
            }
        }
    }
    return false;
}

void CViewContainer::invalidRect(const CRect& rect)
{
    if (!visible_) {
        return;
    }
    CRect r = rect;
    r.offset(size_.left, size_.top);
    r.bound(size_);
    if (r.isEmpty()) {
        return;
    }
    if (isContainer(parentView_)) {
        parentView_->invalidRect(r);
    } else if (parentFrame_ && parentFrame_ != static_cast<const CView*>(this)) {
        parentFrame_->invalidRect(r);
    }
}

void CViewContainer::invalid()
{
    if (!visible_) {
        return;
    }
    if (isContainer(parentView_)) {
        parentView_->invalidRect(size_);
    } else if (parentFrame_ && parentFrame_ != static_cast<const CView*>(this)) {
        parentFrame_->invalidRect(size_);
    }
}

CView* CViewContainer::childAt(const CPoint& local) const
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->isVisible() && (*it)->getMouseableArea().pointInside(local)) {
            return *it;
        }
    }
    return nullptr;
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local{where.x - size_.left, where.y - size_.top};
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CView* child = *it;
        if (!child->isVisible() || !child->getMouseEnabled() || !child->hitTest(local, buttons)) {
            continue;
        }
        if (child->isTypeOf("CControl")) {
            auto* control = static_cast<CControl*>(child);
            if (control->getListener() && (buttons & (kRButton | kShift | kControl | kAlt | kApple)) &&
                control->getListener()->controlModifierClicked(control, buttons) != 0) {
                return kMouseEventHandled;
            }
        }
        const CMouseEventResult result = child->onMouseDown(local, buttons);
        if (result == kMouseEventHandled) {
            mouseDownView_ = child;
        }
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView_) {
        return kMouseEventNotHandled;
    }
    CPoint local{where.x - size_.left, where.y - size_.top};
    CView* view = mouseDownView_;
    mouseDownView_ = nullptr;
    view->onMouseUp(local, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseDownView_) {
        return kMouseEventNotHandled;
    }
    CPoint local{where.x - size_.left, where.y - size_.top};
    if (mouseDownView_->onMouseMoved(local, buttons) == kMouseEventHandled) {
        return kMouseEventHandled;
    }
    mouseDownView_ = nullptr;
    return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const CMouseWheelAxis& axis, float distance,
                             const CButtonState& buttons)
{
    CView* child = getViewAt(where, false);
    if (!child) {
        return false;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    return child->onWheel(local, axis, distance, buttons);
}

bool CViewContainer::onWheel(const CPoint& where, float distance, const CButtonState& buttons)
{
    return onWheel(where, kMouseWheelAxisY, distance, buttons);
}

bool CViewContainer::onDrop(CDragContainer* drag, const CPoint& where)
{
    if (!parentFrame_) {
        return false;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    CView* under = getViewAt(where, false);
    if (under != dragView_ && dragView_) {
        dragView_->onDragLeave(drag, local);
    }
    bool answer = false;
    if (under) {
        answer = under->onDrop(drag, local);
        under->onDragLeave(drag, local);
    }
    dragView_ = nullptr;
    return answer;
}

void CViewContainer::onDragEnter(CDragContainer* drag, const CPoint& where)
{
    if (!parentFrame_) {
        return;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    if (dragView_) {
        dragView_->onDragLeave(drag, local);
    }
    dragView_ = getViewAt(where, false);
    if (dragView_) {
        dragView_->onDragEnter(drag, local);
    }
}

void CViewContainer::onDragLeave(CDragContainer* drag, const CPoint& where)
{
    if (!parentFrame_) {
        return;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    if (dragView_) {
        dragView_->onDragLeave(drag, local);
    }
    dragView_ = nullptr;
}

void CViewContainer::onDragMove(CDragContainer* drag, const CPoint& where)
{
    if (!parentFrame_) {
        return;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    CView* under = getViewAt(where, false);
    if (under != dragView_) {
        if (dragView_) {
            dragView_->onDragLeave(drag, local);
        }
        if (under) {
            under->onDragEnter(drag, local);
        }
        dragView_ = under;
    } else if (dragView_) {
        dragView_->onDragMove(drag, local);
    }
}

int32_t CViewContainer::onKeyDown(VstKeyCode& key)
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const int32_t answer = (*it)->onKeyDown(key);
        if (answer != -1) {
            return answer;
        }
    }
    return -1;
}

int32_t CViewContainer::onKeyUp(VstKeyCode& key)
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const int32_t answer = (*it)->onKeyUp(key);
        if (answer != -1) {
            return answer;
        }
    }
    return -1;
}

void CViewContainer::setViewSize(const CRect& size, bool invalidate)
{
    if (size == size_) {
        return;
    }
    const CRect old = size_;
    CView::setViewSize(size, invalidate);
    const int32_t dw = size.width() - old.width();
    const int32_t dh = size.height() - old.height();
    if (dw != 0 || dh != 0) {
        const auto n = static_cast<int32_t>(children_.size());
        for (int32_t i = 0; i < n; ++i) {
            CView* child = children_[static_cast<size_t>(i)];
            const int32_t flags = child->getAutosizeFlags();
            CRect r = child->getViewSize();
            CRect area = child->getMouseableArea();
            auto move = [](CRect& rect, bool horizontal, int32_t first, int32_t second) {
                if (horizontal) {
                    rect.left += first;
                    rect.right += second;
                } else {
                    rect.top += first;
                    rect.bottom += second;
                }
            };
            if (autosizeFlags_ & kAutosizeColumn) {
                move(r, true, (dw / n) * i, (dw / n) * (i + 1));
                move(area, true, (dw / n) * i, (dw / n) * (i + 1));
            } else if (dw != 0 && (flags & kAutosizeRight)) {
                const int32_t left = (flags & kAutosizeLeft) ? 0 : dw;
                move(r, true, left, dw);
                move(area, true, left, dw);
            }
            if (autosizeFlags_ & kAutosizeRow) {
                move(r, false, (dh / n) * i, (dh / n) * (i + 1));
                move(area, false, (dh / n) * i, (dh / n) * (i + 1));
            } else if (dh != 0 && (flags & kAutosizeBottom)) {
                const int32_t top = (flags & kAutosizeTop) ? 0 : dh;
                move(r, false, top, dh);
                move(area, false, top, dh);
            }
            if (!(r == child->getViewSize())) {
                child->setViewSize(r, true);
                child->setMouseableArea(area);
            }
        }
    }
    parentSizeChanged();
    if (offscreen_ && useOffscreen_) {
        offscreen_->forget();
        offscreen_ = new COffscreenContext(parentFrame_, size_.width(), size_.height(), kBlackCColor);
    }
}

void CViewContainer::parentSizeChanged()
{
    for (CView* child : children_) {
        child->parentSizeChanged();
    }
}

CPoint& CViewContainer::frameToLocal(CPoint& point) const
{
    point.offset(-size_.left, -size_.top);
    return isContainer(parentView_) ? parentView_->frameToLocal(point) : point;
}

CPoint& CViewContainer::localToFrame(CPoint& point) const
{
    point.offset(size_.left, size_.top);
    return isContainer(parentView_) ? parentView_->localToFrame(point) : point;
}

void CViewContainer::looseFocus()
{
    for (CView* child : children_) {
        child->looseFocus();
    }
}

void CViewContainer::takeFocus()
{
    for (CView* child : children_) {
        child->takeFocus();
    }
}

bool CViewContainer::removed(CView* parent)
{
    if (offscreen_) {
        offscreen_->forget();
        offscreen_ = nullptr;
    }
    parentFrame_ = nullptr;
    for (CView* child : children_) {
        child->removed(this);
    }
    return CView::removed(parent);
}

bool CViewContainer::attached(CView* parent)
{
    if (useOffscreen_ && !offscreen_) {
        offscreen_ = new COffscreenContext(parent ? parent->getFrame() : nullptr, size_.width(),
                                           size_.height(), kBlackCColor);
    }
    parentFrame_ = parent ? parent->getFrame() : nullptr;
    for (CView* child : children_) {
        child->attached(this);
    }
    return CView::attached(parent);
}

bool CViewContainer::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CViewContainer") == 0 || CView::isTypeOf(name));
}

CView* CViewContainer::newCopy() const
{
    return new CViewContainer(*this);
}

bool CViewContainer::addView(CView* view, CView* before)
{
    if (!view || view->isAttached()) {
        return false;
    }
    auto at = std::find(children_.begin(), children_.end(), before);
    view->remember();
    children_.insert(before ? at : children_.end(), view);
    if (attached_) {
        view->attached(this);
        view->invalid();
    }
    return true;
}

bool CViewContainer::addView(CView* view, const CRect& mouseableArea, bool mouseEnabled)
{
    if (!addView(view)) {
        return false;
    }
    view->setMouseEnabled(mouseEnabled);
    view->setMouseableArea(mouseableArea);
    return true;
}

bool CViewContainer::addView(CView* view)
{
    return addView(view, nullptr);
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(children_.begin(), children_.end(), view);
    if (!view || it == children_.end()) {
        return false;
    }
    view->invalid();
    if (parentFrame_) {
        parentFrame_->onViewRemoved(view);
    }
    if (attached_) {
        view->removed(this);
    }
    // No routing to a view that is gone.
    if (mouseDownView_ == view) {
        mouseDownView_ = nullptr;
    }
    if (dragView_ == view) {
        dragView_ = nullptr;
    }
    children_.erase(std::find(children_.begin(), children_.end(), view));
    if (withForget) {
        view->forget();
    }
    view->forget(); // the container's own reference
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    while (!children_.empty()) {
        removeView(children_.front(), withForget);
    }
    return true;
}

bool CViewContainer::isChild(CView* view) const
{
    return std::find(children_.begin(), children_.end(), view) != children_.end();
}

int32_t CViewContainer::getNbViews() const
{
    return static_cast<int32_t>(children_.size());
}

CView* CViewContainer::getView(int32_t index) const
{
    return index >= 0 && index < getNbViews() ? children_[static_cast<size_t>(index)] : nullptr;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const
{
    if (!parentFrame_ || !visible_) {
        return nullptr;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    CView* child = childAt(local);
    if (child && deep && isContainer(child)) {
        return static_cast<CViewContainer*>(child)->getViewAt(local, deep);
    }
    return child;
}

CViewContainer* CViewContainer::getContainerAt(const CPoint& where, bool deep) const
{
    if (!parentFrame_) {
        return nullptr;
    }
    const CPoint local{where.x - size_.left, where.y - size_.top};
    CView* child = childAt(local);
    if (deep && isContainer(child)) {
        return static_cast<CViewContainer*>(child)->getContainerAt(local, deep);
    }
    return const_cast<CViewContainer*>(this);
}

void CViewContainer::setBackgroundColor(const CColor& color)
{
    backgroundColor_ = color;
    setDirty(true);
}
CColor CViewContainer::getBackgroundColor() const
{
    return backgroundColor_;
}
void CViewContainer::setBackgroundOffset(const CPoint& offset)
{
    backgroundOffset_ = offset;
}
const CPoint& CViewContainer::getBackgroundOffset() const
{
    return backgroundOffset_;
}

void CViewContainer::useOffscreen(bool use)
{
    useOffscreen_ = use;
    if (!use && offscreen_) {
        offscreen_->forget();
        offscreen_ = nullptr;
    }
}

bool CViewContainer::advanceNextFocusView(CView* oldFocus, bool reverse)
{
    const auto n = static_cast<int32_t>(children_.size());
    int32_t start = reverse ? n - 1 : 0;
    if (oldFocus) {
        const auto it = std::find(children_.begin(), children_.end(), oldFocus);
        if (it != children_.end()) {
            const auto index = static_cast<int32_t>(it - children_.begin());
            start = reverse ? index - 1 : index + 1;
        }
    }
    for (int32_t i = start; i >= 0 && i < n; i += reverse ? -1 : 1) {
        CView* child = children_[static_cast<size_t>(i)];
        if (child->wantsFocus()) {
            if (parentFrame_) {
                parentFrame_->setFocusView(child);
            }
            child->takeFocus();
            return true;
        }
        if (isContainer(child) &&
            static_cast<CViewContainer*>(child)->advanceNextFocusView(nullptr, reverse)) {
            return true;
        }
    }
    return false;
}

bool CViewContainer::invalidateDirtyViews()
{
    if (!visible_) {
        return true;
    }
    if (dirty_) {
        // The whole area at once; the flag stays until the container is drawn.
        if (isContainer(parentView_)) {
            parentView_->invalidRect(size_);
        } else if (parentFrame_) {
            parentFrame_->invalidRect(size_);
        }
        return true;
    }
    for (CView* child : children_) {
        if (child->isDirty() && child->isVisible()) {
            if (isContainer(child)) {
                static_cast<CViewContainer*>(child)->invalidateDirtyViews();
            } else {
                child->invalid();
            }
        }
    }
    return true;
}

CRect CViewContainer::getVisibleSize(const CRect& rect) const
{
    CRect r = rect;
    r.offset(size_.left, size_.top);
    r.bound(size_);
    if (parentFrame_ == static_cast<const CView*>(this)) {
        return r;
    }
    if (isContainer(parentView_)) {
        r = static_cast<CViewContainer*>(parentView_)->getVisibleSize(r);
    } else if (parentFrame_) {
        r = parentFrame_->getVisibleSize(r);
    }
    return r;
}

bool CViewContainer::isChildVisible(CView* child, const CRect& rect) const
{
    return child->checkUpdate(rect) && child->isVisible();
}

bool CViewContainer::hitTestSubViews(const CPoint& where, const CButtonState& buttons)
{
    const CPoint local{where.x - size_.left, where.y - size_.top};
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->getMouseEnabled() && (*it)->hitTest(local, buttons)) {
            return true;
        }
    }
    return false;
}

// --- CControl --------------------------------------------------------------------------------------

int32_t CControlListener::controlModifierClicked(CControl*, CButtonState)
{
    return 0;
}
void CControlListener::controlBeginEdit(CControl*) {}
void CControlListener::controlEndEdit(CControl*) {}

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener_(listener), tag_(tag)
{
    background_ = background;
    if (background_) {
        background_->remember();
    }
    transparent_ = false;
    mouseEnabled_ = true;
}

bool CControl::isDirty() const
{
    return oldValue_ != value_ || dirty_;
}

void CControl::setDirty(bool dirty)
{
    dirty_ = dirty;
    if (dirty) {
        oldValue_ = value_ == -1.0f ? 0.0f : -1.0f;
    } else {
        oldValue_ = value_;
    }
}

bool CControl::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "CControl") == 0 || CView::isTypeOf(name));
}

void CControl::doIdleStuff()
{
    if (parentFrame_) {
        parentFrame_->doIdleStuff();
    }
}

void CControl::setValue(float value)
{
    value_ = value;
}
float CControl::getValue() const
{
    return value_;
}
void CControl::setMin(float value)
{
    min_ = value;
}
float CControl::getMin() const
{
    return min_;
}
void CControl::setMax(float value)
{
    max_ = value;
}
float CControl::getMax() const
{
    return max_;
}
void CControl::setOldValue(float value)
{
    oldValue_ = value;
}
float CControl::getOldValue() const
{
    return oldValue_;
}
void CControl::setDefaultValue(float value)
{
    defaultValue_ = value;
}
float CControl::getDefaultValue() const
{
    return defaultValue_;
}

void CControl::bounceValue()
{
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}

bool CControl::checkDefaultValue(CButtonState buttons)
{
    if (buttons != (kLButton | kControl)) {
        return false;
    }
    beginEdit();
    value_ = defaultValue_;
    if (isDirty() && listener_) {
        listener_->valueChanged(this);
    }
    endEdit();
    return true;
}

void CControl::setTag(int32_t tag)
{
    tag_ = tag;
}
int32_t CControl::getTag() const
{
    return tag_;
}

void CControl::beginEdit()
{
    if (listener_) {
        listener_->controlBeginEdit(this);
    }
    if (parentFrame_) {
        parentFrame_->setFocusView(this);
        parentFrame_->beginEdit(tag_);
    }
}

void CControl::endEdit()
{
    if (parentFrame_) {
        parentFrame_->endEdit(tag_);
    }
    if (listener_) {
        listener_->controlEndEdit(this);
    }
}

CControlListener* CControl::getListener() const
{
    return listener_;
}
void CControl::setListener(CControlListener* listener)
{
    listener_ = listener;
}
void CControl::setBackOffset(const CPoint& offset)
{
    backOffset_ = offset;
}
void CControl::copyBackOffset()
{
    backOffset_ = CPoint{size_.left, size_.top};
}
void CControl::setWheelInc(float increment)
{
    wheelInc_ = increment;
}
float CControl::getWheelInc() const
{
    return wheelInc_;
}

// --- CVSTGUITimer ----------------------------------------------------------------------------------

namespace {

std::vector<CVSTGUITimer*>& runningTimers()
{
    static std::vector<CVSTGUITimer*> timers;
    return timers;
}

} // namespace

CVSTGUITimer::CVSTGUITimer(CBaseObject* listener, int32_t fireTime) : fireTime_(fireTime), listener_(listener)
{
}

CVSTGUITimer::~CVSTGUITimer()
{
    stop();
}

bool CVSTGUITimer::start()
{
    if (id_ == 0) {
        id_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max(0, fireTime_)), &CVSTGUITimer::callback);
        if (id_ != 0) {
            runningTimers().push_back(this);
        }
    }
    return id_ != 0;
}

bool CVSTGUITimer::stop()
{
    if (id_ == 0) {
        return false;
    }
    KillTimer(nullptr, id_);
    auto& timers = runningTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    id_ = 0;
    return true;
}

bool CVSTGUITimer::setFireTime(int32_t milliseconds)
{
    if (milliseconds == fireTime_) {
        return false;
    }
    const bool wasRunning = isRunning();
    stop();
    fireTime_ = milliseconds;
    return wasRunning ? start() : true;
}

void CVSTGUITimer::callback(HWND, UINT, UINT_PTR id, DWORD)
{
    for (CVSTGUITimer* timer : runningTimers()) {
        if (timer->id_ == id) {
            if (timer->listener_) {
                timer->listener_->notify(timer, kMsgTimerFired);
            }
            return; // the listener may have stopped or destroyed timers
        }
    }
}
