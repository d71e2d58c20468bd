#include "framework/vstgui/CFrame.h"

#include "framework/vstgui/CDrawContext.h"

#include <cstring>

namespace {
// Guards the focus change against re-entry from the views it notifies.
bool focusChanging = false;
} // namespace

CFrame::CFrame(const CRect& size, HWND parent, VSTGUIEditorInterface* editor)
    : CViewContainer(size, nullptr), parentWindow_(parent), editor_(editor)
{
    parentFrame_ = this;
    attached_ = true;
    GDIPlusGlobals::acquire();
}

CFrame::~CFrame()
{
    // While the frame is whole: the views it removes tell it so.
    CFrame::removeAll(true);
    GDIPlusGlobals::release();
}

void CFrame::invalidRect(const CRect& rect)
{
    if (!visible_ || rect.isEmpty()) {
        return;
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
