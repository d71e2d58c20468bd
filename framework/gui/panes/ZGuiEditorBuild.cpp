// The editor's building operations: adding and removing panes, controls and meters, bitmaps by
// name, and the builder that makes controls from descriptors.
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZBitmapImp.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/controls/ZMultiButton.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/controls/ZSlider.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZView.h"
#include "framework/gui/text/ZTextEdit.h"

#include <memory>

namespace {

ZRect rectOf(const ControlDescriptor& d)
{
    return ZRect{d.x, d.y, d.x + d.width, d.y + d.height};
}

// Horizontal 1 left, 2 centre, 4 right, plus 16 vertically centred.
int alignmentCode(const ControlDescriptor& d)
{
    if (d.textAlignment <= 0) {
        return 17;
    }
    return d.textAlignment == 1 ? 18 : 20;
}

int standardFontIndex(int32_t size)
{
    if (size >= 18) {
        return 0;
    }
    if (size >= 14) {
        return 1;
    }
    if (size >= 12) {
        return 2;
    }
    if (size >= 10) {
        return 3;
    }
    return 4;
}

// 1 horizontal, 2 vertical, 4 normal, 8 reversed.
int32_t orientationBits(int32_t orientation)
{
    switch (orientation) {
    case 1:
        return 9;
    case 2:
        return 6;
    case 3:
        return 10;
    default:
        return 5;
    }
}

int32_t editModeOf(int32_t mode)
{
    switch (mode) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// --- Adding and removing -------------------------------------------------------------------------

void ZGuiEditor::attachPane(ZView* view, ZPane* pane)
{
    if (!pane) {
        return;
    }
    // A layer that was never made: the root takes the pane, so that it is shown and owned.
    if (!view) {
        view = root_;
    }
    if (view && view != pane) {
        view->addChild(pane);
    }
    panes_.add(pane);
}

void ZGuiEditor::detachPane(ZPane* pane, bool deleteIt)
{
    if (!pane) {
        return;
    }
    forgetRoles(pane);
    if (!panes_.remove(pane, deleteIt)) {
        return;
    }
    // A deleted pane leaves its view itself; one handed back leaves it here, so that it is
    // neither drawn nor hit through a view the editor no longer lists it for.
    if (!deleteIt) {
        if (ZView* parent = pane->getParent()) {
            parent->removeChild(pane);
        }
    }
}

void ZGuiEditor::forgetRoles(ZPane* pane)
{
    if (popupPane_ == pane) {
        popupPane_ = nullptr;
    }
    if (capturePane_ == pane) {
        capturePane_ = nullptr;
    }
    if (hoverPane_ == pane) {
        hoverPane_ = nullptr;
    }
    if (focusPane_ == pane) {
        focusPane_ = nullptr;
    }
    if (tooltipPane_ == pane) {
        hideTooltip();
    }
}

void ZGuiEditor::addControlTo(ZView* view, ZControl* control)
{
    if (!control) {
        return;
    }
    attachPane(view, control);
    control->setParameterStorage(storage_);
    control->addListener(this);
    controls_.add(control);
}

void ZGuiEditor::addControl(ZControl* control)
{
    addControlTo(root_, control);
}

void ZGuiEditor::removeControl(ZControl* control, bool deleteIt)
{
    if (!control) {
        return;
    }
    controls_.remove(control, false);
    if (!deleteIt) {
        control->removeListener(this);
    }
    detachPane(control, deleteIt);
}

void ZGuiEditor::addPaneTo(ZView* view, ZPane* pane)
{
    attachPane(view, pane);
}

void ZGuiEditor::addPane(ZPane* pane)
{
    attachPane(root_, pane);
}

void ZGuiEditor::removePane(ZPane* pane, bool deleteIt)
{
    detachPane(pane, deleteIt);
}

void ZGuiEditor::addMeterTo(ZView* view, ZControl* meter)
{
    if (!meter) {
        return;
    }
    attachPane(view, meter);
    meter->setMouseEnabled(false);
    meters_.add(meter);
}

void ZGuiEditor::addMeter(ZControl* meter)
{
    addMeterTo(root_, meter);
}

void ZGuiEditor::removeMeter(ZControl* meter, bool deleteIt)
{
    if (!meter) {
        return;
    }
    meters_.remove(meter, false);
    detachPane(meter, deleteIt);
}

ZBitmap* ZGuiEditor::getBitmap(const char* name)
{
    if (!name) {
        return nullptr;
    }
    if (ZBitmap* known = bitmaps_.findByName(name)) {
        return known;
    }
    ZBitmapImp* imp = wrapper_ ? wrapper_->createBitmapImp(name) : nullptr;
    if (!imp) {
        return nullptr;
    }
    auto* bitmap = new ZBitmap(imp);
    bitmaps_.add(bitmap);
    return bitmap;
}

// --- Descriptor builder --------------------------------------------------------------------------

void ZGuiEditor::buildControls(const ControlDescriptor* descriptors, int32_t count)
{
    if (!descriptors) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        addBuiltControl(descriptors[i], createControl(descriptors[i]));
    }
}

void ZGuiEditor::addBuiltControl(const ControlDescriptor& descriptor, ZControl* control)
{
    if (!control) {
        return;
    }
    if (descriptor.kind == ControlDescriptor::kMeter) {
        addMeter(control);
    } else {
        addControl(control);
    }
}

ZControl* ZGuiEditor::createControl(const ControlDescriptor& d)
{
    switch (d.type) {
    case ControlDescriptor::kBackground:
        return createBackground(d);
    case ControlDescriptor::kPicture:
    case ControlDescriptor::kPicture2:
        return createPicture(d);
    case ControlDescriptor::kAnimPicture:
        return createAnimPicture(d);
    case ControlDescriptor::kClickButton:
        return createClickButton(d);
    case ControlDescriptor::kAnimClickButton:
        return createAnimClickButton(d);
    case ControlDescriptor::kAnimOnOffButton:
        return createAnimOnOffButton(d);
    case ControlDescriptor::kAnimDial:
        return createAnimDial(d);
    case ControlDescriptor::kAnimRotarySwitch:
        return createAnimRotarySwitch(d);
    case ControlDescriptor::kKnobSlider:
        return createKnobSlider(d);
    case ControlDescriptor::kAnimSlider:
        return createAnimSlider(d);
    case ControlDescriptor::kAnimSlideSwitch:
        return createAnimSlideSwitch(d);
    case ControlDescriptor::kAnimToggleSwitch:
        return createAnimToggleSwitch(d);
    case ControlDescriptor::kMultiButton:
        return createMultiButton(d);
    case ControlDescriptor::kAsciiFontTextEdit:
        return createAsciiFontTextEdit(d);
    case ControlDescriptor::kDrawTextEdit:
        return createDrawTextEdit(d);
    case ControlDescriptor::kAnimMatrixMenu:
        return createAnimMatrixMenu(d);
    case ControlDescriptor::kDrawMatrixMenu:
        return createDrawMatrixMenu(d);
    default:
        return nullptr;
    }
}

// The settings, each doing nothing when its bitmap name or enabling byte is absent.
namespace {

struct Settings
{
    ZGuiEditor& editor;
    const ControlDescriptor& d;

    void common(ZPane& pane) const
    {
        if (d.hitWidth != 0 && d.hitHeight != 0) {
            pane.setHitRect(ZRect{d.hitX, d.hitY, d.hitX + d.hitWidth, d.hitY + d.hitHeight});
        }
    }
    ZBitmap* main() const { return d.bitmap ? editor.getBitmap(d.bitmap) : nullptr; }
    ZPoint mainSource() const { return ZPoint{d.bitmapX, d.bitmapY}; }
    void pictureBitmap(ZDrawBack& back) const
    {
        if (ZBitmap* bitmap = main()) {
            back.setBackBitmap(bitmap, mainSource());
        }
    }
    void frameStrip(ZDrawAnim& anim) const
    {
        if (ZBitmap* bitmap = main()) {
            anim.setAnimStrip(bitmap, d.frameCount, d.height, mainSource());
        }
    }
    void knobBitmap(ZDrawKnob& knob) const
    {
        if (ZBitmap* bitmap = main()) {
            knob.setKnobBitmap(bitmap, mainSource());
        }
    }
    void bitmapFont(ZDrawAsciiFont& font) const
    {
        if (ZBitmap* bitmap = main()) {
            font.setAsciiFontBitmap(bitmap, d.glyphWidth, d.fontSize, alignmentCode(d), mainSource());
        }
    }
    void backBitmap(ZDrawBack& back) const
    {
        if (ZBitmap* bitmap = d.backBitmap ? editor.getBitmap(d.backBitmap) : nullptr) {
            back.setBackBitmap(bitmap, ZPoint{d.backBitmapX, d.backBitmapY});
        }
    }
    void drawnText(ZDrawText& text) const
    {
        if (d.textColorEnabled) {
            text.setTextStandardFont(d.textColor, alignmentCode(d), standardFontIndex(d.fontSize), 0);
        }
    }
    void backColor(ZDrawBack& back) const
    {
        if (d.backColorEnabled) {
            back.setBackColor(d.backColor);
        }
    }
    void dial(ZDial& dial) const
    {
        dial.setAngleRange(d.angleStart, d.angleEnd);
        dial.setCenter(d.centerX, d.centerY);
        dial.setDirection(d.reverse ? 8 : 4);
    }
    void slider(ZSlider& slider) const
    {
        slider.setKnobRect(ZRect{0, 0, d.knobWidth, d.knobHeight});
        slider.setOrientation(orientationBits(d.sliderOrientation));
    }
    void toggle(ZToggleSwitch& toggle) const
    {
        toggle.setThresholds(d.switchFirst, d.switchSecond);
        toggle.setMode(orientationBits(d.switchOrientation));
    }
    void textEdit(ZTextEdit& edit) const
    {
        edit.setEditMode(editModeOf(d.editMode));
        if (d.textWidth != 0 && d.textHeight != 0) {
            edit.setTextRect(ZRect{d.textX, d.textY, d.textX + d.textWidth, d.textY + d.textHeight});
        }
    }
    // common, frame strip, background bitmap, background colour
    template <class T> void animated(T& control) const
    {
        common(control);
        frameStrip(control);
        backBitmap(control);
        backColor(control);
    }
};

} // namespace

ZControl* ZGuiEditor::createBackground(const ControlDescriptor& d)
{
    return createPicture(d);
}

ZControl* ZGuiEditor::createPicture(const ControlDescriptor& d)
{
    auto* picture = new ZBitmapPicture(this, rectOf(d), d.tag);
    Settings{*this, d}.pictureBitmap(*picture);
    return picture;
}

ZControl* ZGuiEditor::createAnimPicture(const ControlDescriptor& d)
{
    auto* picture = new ZAnimPicture(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.frameStrip(*picture);
    s.backBitmap(*picture);
    s.backColor(*picture);
    return picture;
}

ZControl* ZGuiEditor::createClickButton(const ControlDescriptor& d)
{
    auto* button = new ZClickButton(this, rectOf(d), d.tag);
    Settings{*this, d}.common(*button);
    button->setMode(1);
    return button;
}

ZControl* ZGuiEditor::createAnimClickButton(const ControlDescriptor& d)
{
    auto* button = new ZAnimClickButton(this, rectOf(d), d.tag);
    Settings{*this, d}.animated(*button);
    button->setMode(1);
    button->setNormalFrameCount(d.frameCount == 1 ? 1 : 2);
    return button;
}

ZControl* ZGuiEditor::createAnimOnOffButton(const ControlDescriptor& d)
{
    auto* button = new ZAnimOnOffButton(this, rectOf(d), d.tag);
    Settings{*this, d}.animated(*button);
    const bool few = d.frameCount == 1 || d.frameCount == 2;
    button->setMode(few ? 3 : 9);
    button->setNormalFrameCount(d.frameCount >= 1 && d.frameCount <= 3 ? d.frameCount : 4);
    return button;
}

ZControl* ZGuiEditor::createAnimDial(const ControlDescriptor& d)
{
    auto* dial = new ZAnimDial(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.animated(*dial);
    s.dial(*dial);
    return dial;
}

ZControl* ZGuiEditor::createAnimRotarySwitch(const ControlDescriptor& d)
{
    auto* rotary = new ZAnimRotarySwitch(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.animated(*rotary);
    s.dial(*rotary);
    return rotary;
}

ZControl* ZGuiEditor::createKnobSlider(const ControlDescriptor& d)
{
    auto* slider = new ZKnobSlider(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.common(*slider);
    s.knobBitmap(*slider);
    s.backBitmap(*slider);
    s.backColor(*slider);
    s.slider(*slider);
    return slider;
}

ZControl* ZGuiEditor::createAnimSlider(const ControlDescriptor& d)
{
    auto* slider = new ZAnimSlider(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.animated(*slider);
    s.slider(*slider);
    return slider;
}

ZControl* ZGuiEditor::createAnimSlideSwitch(const ControlDescriptor& d)
{
    auto* slide = new ZAnimSlideSwitch(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.animated(*slide);
    s.slider(*slide);
    return slide;
}

ZControl* ZGuiEditor::createAnimToggleSwitch(const ControlDescriptor& d)
{
    auto* toggle = new ZAnimToggleSwitch(this, rectOf(d), d.tag);
    const Settings s{*this, d};
    s.animated(*toggle);
    s.toggle(*toggle);
    return toggle;
}

ZControl* ZGuiEditor::createMultiButton(const ControlDescriptor& d)
{
    ZMultiButton* group = nullptr;
    for (int i = 0; i < controls_.count() && !group; ++i) {
        ZControl* control = controls_.get(i);
        if (control->getTag() == d.tag) {
            group = dynamic_cast<ZMultiButton*>(control);
        }
    }
    const bool made = !group;
    if (made) {
        group = new ZMultiButton(this, d.tag);
    }
    auto* button = new ZAnimOnOffButton(this, rectOf(d), d.tag);
    Settings{*this, d}.animated(*button);
    group->addButton(d.multiButtonIndex, button);
    return group;
}

ZControl* ZGuiEditor::createAsciiFontTextEdit(const ControlDescriptor& d)
{
    auto* edit =
        new ZAsciiFontTextEdit(this, rectOf(d), d.tag, wrapper_ ? wrapper_->createTextEditImp() : nullptr);
    const Settings s{*this, d};
    s.common(*edit);
    s.bitmapFont(*edit);
    s.backBitmap(*edit);
    s.backColor(*edit);
    s.textEdit(*edit);
    return edit;
}

ZControl* ZGuiEditor::createDrawTextEdit(const ControlDescriptor& d)
{
    auto* edit =
        new ZDrawTextEdit(this, rectOf(d), d.tag, wrapper_ ? wrapper_->createTextEditImp() : nullptr);
    const Settings s{*this, d};
    s.common(*edit);
    s.backBitmap(*edit);
    s.drawnText(*edit);
    s.backColor(*edit);
    s.textEdit(*edit);
    return edit;
}

ZControl* ZGuiEditor::createAnimMatrixMenu(const ControlDescriptor& d)
{
    auto* menu =
        new ZAnimMatrixMenu(this, rectOf(d), d.tag, wrapper_ ? wrapper_->createMatrixMenuImp() : nullptr);
    Settings{*this, d}.animated(*menu);
    return menu;
}

ZControl* ZGuiEditor::createDrawMatrixMenu(const ControlDescriptor& d)
{
    auto* menu =
        new ZDrawMatrixMenu(this, rectOf(d), d.tag, wrapper_ ? wrapper_->createMatrixMenuImp() : nullptr);
    const Settings s{*this, d};
    s.common(*menu);
    s.backBitmap(*menu);
    s.drawnText(*menu);
    s.backColor(*menu);
    return menu;
}
