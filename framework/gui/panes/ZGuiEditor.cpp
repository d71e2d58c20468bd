#include "framework/gui/panes/ZGuiEditor.h"

#include "framework/gui/panes/ZTooltip.h"

ZGuiEditor::ZGuiEditor(ZEditorWrapper* wrapper) : wrapper_(wrapper) {}

ZGuiEditor::~ZGuiEditor()
{
    if (tooltip_) {
        tooltip_->forget();
    }
}

ZEditorWrapper* ZGuiEditor::getEditorWrapper() const
{
    return wrapper_;
}

void ZGuiEditor::hostHook() {}

void ZGuiEditor::setDirty(bool) {}

void ZGuiEditor::setPopupPane(ZPane* pane)
{
    popupPane_ = pane;
}

ZPane* ZGuiEditor::getPopupPane() const
{
    return popupPane_;
}

void ZGuiEditor::setCapturePane(ZPane* pane)
{
    capturePane_ = pane;
}

ZPane* ZGuiEditor::getCapturePane() const
{
    return capturePane_;
}

void ZGuiEditor::setHoverPane(ZPane* pane)
{
    hoverPane_ = pane;
}

ZPane* ZGuiEditor::getHoverPane() const
{
    return hoverPane_;
}

void ZGuiEditor::ensureTooltip()
{
    if (!tooltip_) {
        tooltip_ = new ZTooltip(this, 1000);
    }
}

void ZGuiEditor::showTooltip(ZPane* pane)
{
    tooltipPane_ = pane;
    if (tooltip_) {
        tooltip_->show(pane);
    }
}

void ZGuiEditor::hideTooltip()
{
    tooltipPane_ = nullptr;
    if (tooltip_) {
        tooltip_->hide();
    }
}

ZTooltip* ZGuiEditor::getTooltip() const
{
    return tooltip_;
}

ZPane* ZGuiEditor::getTooltipPane() const
{
    return tooltipPane_;
}
