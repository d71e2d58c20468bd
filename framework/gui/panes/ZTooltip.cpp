#include "framework/gui/panes/ZTooltip.h"

#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZPane.h"
#include "platform/text/Text.h"

#include <string>

namespace {

TOOLINFOW toolFor(HWND parent)
{
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = parent;
    info.uId = 0;
    return info;
}

} // namespace

ZTooltip::ZTooltip(ZGuiEditor* editor, int32_t delay) : timer_(new CVSTGUITimer(this, delay))
{
    HINSTANCE instance = nullptr;
    if (ZEditorWrapper* wrapper = editor ? editor->getEditorWrapper() : nullptr) {
        parent_ = wrapper->getWindowHandle();
        instance = wrapper->getModuleInstance();
    }
    window_ =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, instance, nullptr);
    if (!window_) {
        return;
    }
    std::u16string initial = u"This is a tooltip";
    TOOLINFOW info = toolFor(parent_);
    info.hinst = instance;
    info.lpszText = initial.data();
    if (!SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

ZTooltip::~ZTooltip()
{
    if (timer_) {
        timer_->forget();
        timer_ = nullptr;
    }
    if (window_) {
        SendMessageW(window_, TTM_POP, 0, 0);
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

void ZTooltip::show(ZPane* pane)
{
    pane_ = pane;
    timer_->start();
    if (!window_ || !pane) {
        return;
    }
    ZRect rect;
    ZPoint origin;
    pane->getRect(rect);
    pane->getOrigin(origin);
    TOOLINFOW info = toolFor(parent_);
    info.rect =
        RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    SendMessageW(window_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
    // The conversion never fails: ill-formed bytes come out as replacement characters.
    std::u16string text = lx62::text::utf8ToUtf16(pane->getTooltipText());
    info.lpszText = text.data();
    SendMessageW(window_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void ZTooltip::hide()
{
    if (window_) {
        SendMessageW(window_, TTM_POP, 0, 0);
    }
    timer_->stop();
    pane_ = nullptr;
}

CMessageResult ZTooltip::notify(CBaseObject*, CMessage message)
{
    if (message == kMsgTimerFired) {
        timer_->stop();
        return kMessageNotified;
    }
    return kMessageUnknown;
}
