// The editor as its panes see it: the listener its controls broadcast to, the popup pane, the
// tooltip requests and the host hook. The editor core (opening and closing, idle polling, input
// routing, drawing, the element lists and the tooltip window) is built on this class.
#pragma once

#include "framework/gui/panes/ZListener.h"

class ZEditorWrapper;
class ZPane;
class ZTooltip;

class ZGuiEditor : public ZListener
{
public:
    // The host binding is not owned.
    explicit ZGuiEditor(ZEditorWrapper* wrapper);
    ~ZGuiEditor() override;

    virtual ZEditorWrapper* getEditorWrapper() const;
    // Passes its arguments to the host binding's hook; a binding that has none ignores it.
    virtual void hostHook();
    // Marks the whole view dirty, so that the next draw covers everything; the base has no view.
    virtual void setDirty(bool dirty);
    virtual void setPopupPane(ZPane* pane);
    virtual ZPane* getPopupPane() const;
    // The pane that took the mouse with a press, and the pane under the mouse; null when none.
    virtual void setCapturePane(ZPane* pane);
    virtual ZPane* getCapturePane() const;
    virtual void setHoverPane(ZPane* pane);
    virtual ZPane* getHoverPane() const;
    // A pane asks for these when it gets a tooltip text, and when the mouse enters and leaves it.
    virtual void ensureTooltip();
    virtual void showTooltip(ZPane* pane);
    virtual void hideTooltip();
    // The pane whose tooltip is asked for, null when none.
    virtual ZPane* getTooltipPane() const;
    // Made by the first tooltip text, kept until the editor goes; null before.
    ZTooltip* getTooltip() const;

private:
    ZEditorWrapper* wrapper_;
    ZPane* popupPane_ = nullptr;
    ZPane* capturePane_ = nullptr;
    ZPane* hoverPane_ = nullptr;
    ZPane* tooltipPane_ = nullptr;
    ZTooltip* tooltip_ = nullptr;
};
