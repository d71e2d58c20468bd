#include "framework/gui/panes/ZGuiEditor.h"

ZGuiEditor::ZGuiEditor(ZEditorWrapper* wrapper) : wrapper_(wrapper) {}

ZGuiEditor::~ZGuiEditor() = default;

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

void ZGuiEditor::ensureTooltip() {}

void ZGuiEditor::showTooltip(ZPane* pane)
{
    tooltipPane_ = pane;
}

void ZGuiEditor::hideTooltip()
{
    tooltipPane_ = nullptr;
}

ZPane* ZGuiEditor::getTooltipPane() const
{
    return tooltipPane_;
}
