#include "framework/gui/panes/ZOldGuiEditor.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/panes/ZMultiTextView.h"
#include "framework/gui/panes/ZOffscreenView.h"

namespace {

constexpr int32_t kCustomPropertyBase = 10000;

ZRect bitmapRect(const ZBitmap* bitmap)
{
    return bitmap ? ZRect{0, 0, bitmap->getWidth(), bitmap->getHeight()} : ZRect{};
}

void resizeKeepingCorner(ZPane* pane, int32_t width, int32_t height)
{
    if (pane) {
        ZRect r;
        pane->getRect(r);
        pane->setRect(ZRect{r.left, r.top, r.left + width, r.top + height});
    }
}

} // namespace

ZOldGuiEditor::ZOldGuiEditor(ZEditorWrapper* wrapper) : ZGuiEditor(wrapper) {}

void ZOldGuiEditor::setSize(int32_t width, int32_t height)
{
    ZGuiEditor::setSize(width, height);
    resizeKeepingCorner(backgroundLayer_, width, height);
    resizeKeepingCorner(backgroundPicture_, width, height);
    resizeKeepingCorner(secondLayer_, width, height);
    resizeKeepingCorner(secondPicture_, width, height);
}

void ZOldGuiEditor::close()
{
    ZGuiEditor::close();
    backgroundLayer_ = nullptr;
    backgroundPicture_ = nullptr;
    secondLayer_ = nullptr;
    secondPicture_ = nullptr;
}

bool ZOldGuiEditor::setProperty(int32_t type, void* value)
{
    if (ZGuiEditor::setProperty(type, value)) {
        return true;
    }
    onCustomProperty(type - kCustomPropertyBase, value);
    return false;
}

void ZOldGuiEditor::onCustomProperty(int32_t, void*) {}

void ZOldGuiEditor::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    // A changed picture lies under everything of its layer: the cached layer is drawn again whole.
    if (backgroundLayer_ && backgroundPicture_ && backgroundPicture_->isDirty()) {
        backgroundLayer_->setDirty(true);
    }
    if (secondLayer_ && secondPicture_ && secondPicture_->isDirty()) {
        secondLayer_->setDirty(true);
    }
    ZGuiEditor::draw(canvas, time, update);
}

void ZOldGuiEditor::addBuiltControl(const ControlDescriptor& descriptor, ZControl* control)
{
    if (!control) {
        return;
    }
    if (descriptor.kind == ControlDescriptor::kMeter) {
        addMeterToBackground(control, control->getTag());
    } else {
        addControlToBackground(control);
    }
}

ZControl* ZOldGuiEditor::createBackground(const ControlDescriptor& descriptor)
{
    setBackground(descriptor.bitmap);
    return nullptr;
}

ZView* ZOldGuiEditor::createLayerView(const ZRect& rect)
{
    auto* view = new ZOffscreenView(this);
    view->setRect(rect);
    return view;
}

ZView* ZOldGuiEditor::layerTarget(ZView* layer) const
{
    return layer;
}

void ZOldGuiEditor::makeLayer(const char* name, bool second)
{
    ZBitmap* bitmap = getBitmap(name);
    const ZRect rect = bitmapRect(bitmap);
    ZView* layer = createLayerView(rect);
    auto* picture = new ZBitmapPicture(this, rect, ZPane::kNoTag);
    picture->setBackBitmap(bitmap, ZPoint{});
    picture->setDisabledBackBitmap(bitmap, ZPoint{});
    addPane(layer);
    if (second) {
        secondLayer_ = layer;
        secondPicture_ = picture;
        addControlToSecondLayer(picture);
    } else {
        backgroundLayer_ = layer;
        backgroundPicture_ = picture;
        addControlToBackground(picture);
    }
    if (ZView* root = getRootView()) {
        root->setDirty(true);
    }
}

void ZOldGuiEditor::changeLayer(const char* name, bool second, bool disabled)
{
    ZView* layer = second ? secondLayer_ : backgroundLayer_;
    ZBitmapPicture* picture = second ? secondPicture_ : backgroundPicture_;
    if (!layer || !picture) {
        makeLayer(name, second);
        return;
    }
    ZBitmap* bitmap = getBitmap(name);
    layer->setRect(bitmapRect(bitmap));
    if (disabled) {
        picture->setDisabledBackBitmap(bitmap, ZPoint{});
    } else {
        picture->setBackBitmap(bitmap, ZPoint{});
    }
    picture->setDirty(true);
    if (ZView* root = getRootView()) {
        root->setDirty(true);
    }
}

void ZOldGuiEditor::setBackground(const char* name)
{
    makeLayer(name, false);
}

void ZOldGuiEditor::setSecondLayer(const char* name)
{
    makeLayer(name, true);
}

void ZOldGuiEditor::changeBackground(const char* name)
{
    changeLayer(name, false, false);
}

void ZOldGuiEditor::changeBackgroundDisabled(const char* name)
{
    changeLayer(name, false, true);
}

void ZOldGuiEditor::changeSecondLayer(const char* name)
{
    changeLayer(name, true, false);
}

void ZOldGuiEditor::changeSecondLayerDisabled(const char* name)
{
    changeLayer(name, true, true);
}

void ZOldGuiEditor::showBackgroundLayer()
{
    if (backgroundLayer_) {
        backgroundLayer_->show();
    }
    if (secondLayer_) {
        secondLayer_->hide();
    }
    if (ZView* root = getRootView()) {
        root->setDirty(true);
    }
}

void ZOldGuiEditor::showSecondLayer()
{
    if (secondLayer_) {
        secondLayer_->show();
    }
    if (backgroundLayer_) {
        backgroundLayer_->hide();
    }
    if (ZView* root = getRootView()) {
        root->setDirty(true);
    }
}

void ZOldGuiEditor::addControlToBackground(ZControl* control)
{
    addControlTo(layerTarget(backgroundLayer_), control);
}

void ZOldGuiEditor::addPaneToBackground(ZPane* pane)
{
    addPaneTo(layerTarget(backgroundLayer_), pane);
}

void ZOldGuiEditor::addMeterToBackground(ZControl* meter, int32_t tag)
{
    if (meter) {
        meter->setTag(tag);
    }
    addMeterTo(layerTarget(backgroundLayer_), meter);
}

void ZOldGuiEditor::addControlToSecondLayer(ZControl* control)
{
    addControlTo(layerTarget(secondLayer_), control);
}

void ZOldGuiEditor::addPaneToSecondLayer(ZPane* pane)
{
    addPaneTo(layerTarget(secondLayer_), pane);
}

void ZOldGuiEditor::addMeterToSecondLayer(ZControl* meter, int32_t tag)
{
    if (meter) {
        meter->setTag(tag);
    }
    addMeterTo(layerTarget(secondLayer_), meter);
}

// --- ZOldHoverGuiEditor --------------------------------------------------------------------------

ZOldHoverGuiEditor::ZOldHoverGuiEditor(ZEditorWrapper* wrapper) : ZOldGuiEditor(wrapper) {}

void ZOldHoverGuiEditor::close()
{
    ZOldGuiEditor::close();
    multiText_ = nullptr;
}

ZView* ZOldHoverGuiEditor::createLayerView(const ZRect& rect)
{
    return new ZHoverView(this, rect);
}

ZView* ZOldHoverGuiEditor::layerTarget(ZView* layer) const
{
    auto* hover = dynamic_cast<ZHoverView*>(layer);
    return hover ? hover->getNormalLayer() : layer;
}

ZView* ZOldHoverGuiEditor::hoverTarget(ZView* layer) const
{
    auto* hover = dynamic_cast<ZHoverView*>(layer);
    return hover ? hover->getHoverLayer() : layer;
}

void ZOldHoverGuiEditor::addBuiltControl(const ControlDescriptor& descriptor, ZControl* control)
{
    if (!control) {
        return;
    }
    if (descriptor.kind != ControlDescriptor::kHoverText) {
        ZOldGuiEditor::addBuiltControl(descriptor, control);
        return;
    }
    if (!multiText_) {
        multiText_ = new ZMultiTextView(this);
        ZRect rect;
        if (ZView* background = getBackgroundLayer()) {
            background->getRect(rect);
        }
        multiText_->setRect(rect);
        addPaneToBackgroundHover(multiText_);
    }
    addControlTo(multiText_, control);
}

void ZOldHoverGuiEditor::addControlToBackgroundHover(ZControl* control)
{
    addControlTo(hoverTarget(getBackgroundLayer()), control);
}

void ZOldHoverGuiEditor::addPaneToBackgroundHover(ZPane* pane)
{
    addPaneTo(hoverTarget(getBackgroundLayer()), pane);
}

void ZOldHoverGuiEditor::addControlToSecondLayerHover(ZControl* control)
{
    addControlTo(hoverTarget(getSecondLayer()), control);
}

void ZOldHoverGuiEditor::addPaneToSecondLayerHover(ZPane* pane)
{
    addPaneTo(hoverTarget(getSecondLayer()), pane);
}
