// A pane's tooltip text in the platform's tooltip window, attached to the editor's window. The
// platform control shows the text when the mouse rests in the pane; the timer only marks that
// the delay has passed.
#pragma once

#include "framework/vstgui/CView.h"
#include "platform/window/Window.h"

class ZGuiEditor;
class ZPane;

class ZTooltip : public CBaseObject
{
public:
    ZTooltip(ZGuiEditor* editor, int32_t delay);

    void show(ZPane* pane);
    void hide();
    ZPane* getPane() const { return pane_; }
    HWND getWindow() const { return window_; }
    bool isTimerRunning() const { return timer_ && timer_->isRunning(); }

    CMessageResult notify(CBaseObject* sender, CMessage message) override;

protected:
    ~ZTooltip() override;

private:
    CVSTGUITimer* timer_ = nullptr;
    ZPane* pane_ = nullptr;
    HWND window_ = nullptr;
    HWND parent_ = nullptr;
};
