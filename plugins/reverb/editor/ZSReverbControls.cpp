#include "plugins/reverb/editor/ZSReverbControls.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZGuiEditor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kFirstRepeatMs = 500;
constexpr uint32_t kRepeatMs = 250;
constexpr uint32_t kSlideStepMs = 15;
constexpr int32_t kSlidePixels = 2;
// The panel stops this many pixels short of its height.
constexpr int32_t kPanelRest = 3;

bool zoomsOut(int keyCode)
{
    return keyCode == ZControl::kKeyPageDown || keyCode == ZControl::kKeyArrowDown;
}

bool zoomsIn(int keyCode)
{
    return keyCode == ZControl::kKeyPageUp || keyCode == ZControl::kKeyArrowUp;
}

// Both records of a frame strip start at the variant's first frame.
void selectStripVariant(ZDrawAnim& anim, int32_t type)
{
    ZAnimStyle style;
    anim.getAnimStyle(style);
    style.source = ZPoint{style.source.x, style.frameCount * style.frameHeight * type};
    anim.setAnimStyle(style);
    anim.getDisabledAnimStyle(style);
    style.source = ZPoint{style.source.x, style.frameCount * style.frameHeight * type};
    anim.setDisabledAnimStyle(style);
}

} // namespace

// --- Zoom button ---------------------------------------------------------------------------------

ZSReverbZoomButton::ZSReverbZoomButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag)
{
}

void ZSReverbZoomButton::setType(int32_t type)
{
    selectStripVariant(*this, type);
    setDirty(true);
}

void ZSReverbZoomButton::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawAnimFrame(canvas, r, pressed_ ? 1 : 0);
}

void ZSReverbZoomButton::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledAnimFrame(canvas, r, pressed_ ? 1 : 0);
}

bool ZSReverbZoomButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    pressed_ = true;
    lastFiring_ = time;
    repeatDelay_ = kFirstRepeatMs;
    broadcast(getTag(), 1.0f);
    setDirty(true);
    // Any button fires once; only the left one holds the press.
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZSReverbZoomButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & 1)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool was = pressed_;
    if (isInside(event, point, buttons, modifiers, time)) {
        if (time >= lastFiring_ + repeatDelay_) {
            broadcast(getTag(), 1.0f);
            lastFiring_ = time;
            repeatDelay_ = kRepeatMs;
        }
        pressed_ = true;
    } else {
        // Back over the button it fires at once.
        lastFiring_ = time;
        repeatDelay_ = 0;
        pressed_ = false;
    }
    if (pressed_ != was) {
        setDirty(true);
    }
    return true;
}

bool ZSReverbZoomButton::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    pressed_ = false;
    lastFiring_ = 0;
    repeatDelay_ = 0;
    setDirty(true);
    return false;
}

bool ZSReverbZoomButton::onMouseWheel(ZEvent&, const ZPoint&, int distance, uint32_t)
{
    broadcast(distance > 0 ? kZoomInTag : kZoomOutTag, 1.0f);
    return true;
}

bool ZSReverbZoomButton::onKeyDown(ZEvent&, char, int, int keyCode, uint32_t)
{
    if (zoomsOut(keyCode)) {
        broadcast(kZoomOutTag, 1.0f);
    } else if (zoomsIn(keyCode)) {
        broadcast(kZoomInTag, 1.0f);
    }
    return true;
}

// --- Zoom menu -----------------------------------------------------------------------------------

void ZSReverbMatrixMenu::setType(int32_t type)
{
    selectStripVariant(*this, type);
    // The shown list wears the panel's dark glass and the type's accent (hall, room, plate), as
    // the artwork does.
    static constexpr ZColor kAccents[] = {{108, 140, 255}, {63, 208, 168}, {232, 176, 64}};
    const ZColor accent = kAccents[std::clamp(type, 0, 2)];
    if (ZMatrixMenuImp* imp = getImp()) {
        imp->setColours(ZMenuColours{ZColor{29, 32, 41}, accent, ZColor{216, 221, 230}, ZColor{106, 112, 128},
                                     accent, ZColor{10, 16, 32}});
    }
    setDirty(true);
}

bool ZSReverbMatrixMenu::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    return ZAnimMatrixMenu::onMouseWheel(event, point, -distance, time);
}

bool ZSReverbMatrixMenu::onKeyDown(ZEvent&, char, int, int keyCode, uint32_t)
{
    int32_t steps = 0;
    if (zoomsOut(keyCode)) {
        steps = 1;
    } else if (zoomsIn(keyCode)) {
        steps = -1;
    } else {
        return false;
    }
    const float next = limitNormalized(stepValue(getValue(), steps, 1.0f));
    if (next == getValue()) {
        return false;
    }
    broadcast(getTag(), next);
    return true;
}

// --- Value field ---------------------------------------------------------------------------------

void ZSReverbTextEdit::setPanelBackground(ZBitmap* panel, const ZPoint& source, int32_t variantHeight)
{
    panelSource_ = source;
    variantHeight_ = variantHeight;
    setBackBitmap(panel, source);
    setDisabledBackBitmap(panel, source);
    setDirty(true);
}

void ZSReverbTextEdit::setType(int32_t type)
{
    for (const bool disabled : {false, true}) {
        ZFontStyle font;
        disabled ? getDisabledFontStyle(font) : getFontStyle(font);
        font.source.y = static_cast<int32_t>(std::strlen(font.characterMap)) * font.glyphHeight * type;
        disabled ? setDisabledFontStyle(font) : setFontStyle(font);
        ZBackStyle back;
        disabled ? getDisabledBackStyle(back) : getBackStyle(back);
        back.source = ZPoint{panelSource_.x, panelSource_.y + variantHeight_ * type};
        disabled ? setDisabledBackStyle(back) : setBackStyle(back);
    }
    setDirty(true);
}

// --- Parameter box -------------------------------------------------------------------------------

ZSReverbParaBox::ZSReverbParaBox(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZControl(owner, rect, tag) {}

void ZSReverbParaBox::addChild(ZControl* field)
{
    if (field == nullptr) {
        return;
    }
    for (const ZControl* child : children_) {
        if (child == field) {
            return;
        }
    }
    children_.push_back(field);
    if (state_ != kOpen) {
        field->hide();
    }
}

void ZSReverbParaBox::setPanel(const ZRect& rect, ZBitmap* open, ZBitmap* close, ZBitmap* move)
{
    panel_ = rect;
    panelOpen_ = Image{open, {}};
    panelClose_ = Image{close, {}};
    panelMove_ = Image{move, {}};
    setDirty(true);
}

void ZSReverbParaBox::setHeader(const ZRect& rect, ZBitmap* open, ZBitmap* close)
{
    header_ = rect;
    headerOpen_ = Image{open, {}};
    headerClose_ = Image{close, {}};
    setDirty(true);
}

void ZSReverbParaBox::setToggle(const ZRect& rect, ZBitmap* strip, int frameCount, int frameHeight)
{
    toggle_ = rect;
    toggleStrip_ = Image{strip, {}};
    toggleFrames_ = frameCount;
    toggleFrameHeight_ = frameHeight;
    setDirty(true);
}

void ZSReverbParaBox::setOpen(bool open)
{
    setState(open ? kOpen : kClosed);
}

bool ZSReverbParaBox::isOpen() const
{
    return state_ == kOpening || state_ == kOpen;
}

void ZSReverbParaBox::setState(int32_t state)
{
    if (state_ == kOpen && state != kOpen) {
        for (ZControl* child : children_) {
            child->hide();
        }
    }
    // Fully open always shows the fields, also when it was closed before.
    if (state == kOpen) {
        for (ZControl* child : children_) {
            child->show();
        }
    }
    if (state_ == kClosed || state == kClosed) {
        offset_ = 0;
    }
    if (state_ == kOpen || state == kOpen) {
        offset_ = panelHeight() - kPanelRest;
    }
    state_ = state;
    setDirty(true);
}

void ZSReverbParaBox::drawImage(ZCanvas& canvas, const Image& image, const ZRect& rect, int32_t raise)
{
    if (image.bitmap != nullptr && !rect.isEmpty()) {
        canvas.drawBitmap(*image.bitmap, rect, ZPoint{image.source.x, image.source.y + raise});
    }
}

void ZSReverbParaBox::drawOpen(ZCanvas& canvas)
{
    drawImage(canvas, headerOpen_, header_);
    drawImage(canvas, panelOpen_, panel_);
}

void ZSReverbParaBox::drawClosed(ZCanvas&) {}

void ZSReverbParaBox::drawMoving(ZCanvas& canvas)
{
    const int frame = (offset_ / 2) % 2;
    drawImage(canvas, toggleStrip_, toggle_, frame * toggleFrameHeight_);
    drawImage(canvas, headerOpen_, header_);
    // The panel's lower edge first: it slides down out of the header.
    drawImage(canvas, panelMove_, ZRect{panel_.left, panel_.top, panel_.right, panel_.top + offset_},
              panelHeight() - kPanelRest - offset_);
}

void ZSReverbParaBox::toggle()
{
    setState(state_ == kClosed || state_ == kClosing ? kOpening : kClosing);
}

void ZSReverbParaBox::wheelToggle(int distance)
{
    if (distance < 0 && (state_ == kClosed || state_ == kClosing)) {
        setState(kOpening);
    } else if (distance >= 1 && (state_ == kOpening || state_ == kOpen)) {
        setState(kClosing);
    }
}

void ZSReverbParaBox::setType(int32_t type)
{
    for (Image* image : {&panelOpen_, &panelClose_, &panelMove_}) {
        image->source = ZPoint{0, type * panelHeight()};
    }
    for (Image* image : {&headerOpen_, &headerClose_}) {
        image->source = ZPoint{0, type * header_.height()};
    }
    toggleStrip_.source = ZPoint{0, toggleFrames_ * toggleFrameHeight_ * type};
    setDirty(true);
}

void ZSReverbParaBox::onDraw(ZCanvas& canvas, uint32_t)
{
    switch (state_) {
    case kOpen:
        drawOpen(canvas);
        break;
    case kOpening:
    case kClosing:
        drawMoving(canvas);
        break;
    default:
        drawClosed(canvas);
        break;
    }
}

void ZSReverbParaBox::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

void ZSReverbParaBox::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t time)
{
    if (time <= lastStep_ + kSlideStepMs) {
        return;
    }
    if (state_ == kOpening) {
        offset_ += kSlidePixels;
        if (offset_ >= panelHeight() - kPanelRest) {
            setState(kOpen);
        }
        setDirty(true);
    } else if (state_ == kClosing) {
        offset_ -= kSlidePixels;
        if (offset_ <= 0) {
            setState(kClosed);
        }
        setDirty(true);
    }
    lastStep_ = time;
}

bool ZSReverbParaBox::inToggle(const ZPoint& point) const
{
    return toggle_.contains(point.x, point.y);
}

bool ZSReverbParaBox::onMouseDown(ZEvent&, const ZPoint& point, int buttons, int, uint32_t)
{
    if (!inToggle(point)) {
        return false;
    }
    toggle();
    return (buttons & 1) != 0;
}

bool ZSReverbParaBox::onMouseMoved(ZEvent&, const ZPoint&, int buttons, int, uint32_t)
{
    return (buttons & 1) != 0;
}

bool ZSReverbParaBox::onMouseWheel(ZEvent&, const ZPoint& point, int distance, uint32_t)
{
    if (!inToggle(point)) {
        return false;
    }
    wheelToggle(distance);
    return true;
}

bool ZSReverbParaBox::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

int ZSReverbParaBox::onHitTest(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    return inToggle(point) ? 1 : 0;
}

// --- About picture -------------------------------------------------------------------------------

void ZSReverbAboutPicture::setText(const char* text)
{
    first_ = text != nullptr ? std::string(text).substr(0, 255) : std::string();
    setDirty(true);
}

void ZSReverbAboutPicture::setTextRect(const ZRect& rect)
{
    ZRect own;
    getRect(own);
    firstRect_ = ZRect{rect.left + own.left, rect.top + own.top, rect.right + own.left, rect.bottom + own.top};
    setDirty(true);
}

void ZSReverbAboutPicture::setSecondText(const char* text)
{
    second_ = text != nullptr ? std::string(text).substr(0, 255) : std::string();
    setDirty(true);
}

void ZSReverbAboutPicture::setSecondTextRect(const ZRect& rect)
{
    ZRect own;
    getRect(own);
    secondRect_ = ZRect{rect.left + own.left, rect.top + own.top, rect.right + own.left, rect.bottom + own.top};
    setDirty(true);
}

void ZSReverbAboutPicture::setFontSize(int32_t size)
{
    fontSize_ = size;
    setDirty(true);
}

void ZSReverbAboutPicture::setTextColour(const ZColor& colour)
{
    colour_ = colour;
    setDirty(true);
}

void ZSReverbAboutPicture::onDraw(ZCanvas& canvas, uint32_t time)
{
    ZBitmapPicture::onDraw(canvas, time);
    if (first_.empty()) {
        return;
    }
    // Left-aligned, vertically centred.
    constexpr int kLeftMiddle = 1 | 16;
    canvas.setFont("Arial", fontSize_, 0);
    canvas.setColor(colour_, 255);
    canvas.drawText(first_.c_str(), firstRect_, kLeftMiddle);
    canvas.drawText(second_.c_str(), secondRect_, kLeftMiddle);
}

void ZSReverbAboutPicture::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

// --- Factories -----------------------------------------------------------------------------------

ZSReverbZoomButton* createReverbZoomButton(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* image,
                                           int frameCount, int frameHeight)
{
    auto* button = new ZSReverbZoomButton(editor, rect, tag);
    ZBitmap* strip = editor->getBitmap(image);
    button->setAnimStrip(strip, frameCount, frameHeight, ZPoint{0, 0});
    button->setDisabledAnimStrip(strip, frameCount, frameHeight, ZPoint{0, 0});
    return button;
}

ZSReverbMatrixMenu* createReverbMatrixMenu(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* image,
                                           int frameCount, int frameHeight, const ZPoint& source,
                                           int32_t columnBreak, int32_t placement)
{
    ZEditorWrapper* host = editor->getEditorWrapper();
    auto* menu = new ZSReverbMatrixMenu(editor, rect, tag, host != nullptr ? host->createMatrixMenuImp() : nullptr);
    menu->setItemsPerColumn(columnBreak);
    menu->setPositionKind(placement);
    ZBitmap* strip = editor->getBitmap(image);
    menu->setAnimStrip(strip, frameCount, frameHeight, source);
    menu->setDisabledAnimStrip(strip, frameCount, frameHeight, source);
    return menu;
}

ZSReverbTextEdit* createReverbTextEdit(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* fontImage,
                                       const char* glyphMap, int glyphWidth, int glyphHeight, int alignment,
                                       int32_t mode)
{
    // A field that is only dragged needs no platform text field.
    ZEditorWrapper* host = editor->getEditorWrapper();
    ZTextEditImp* field =
        (mode & ZTextEdit::kOpenOnDoubleClick) != 0 && host != nullptr ? host->createTextEditImp() : nullptr;
    auto* edit = new ZSReverbTextEdit(editor, rect, tag, field);
    ZBitmap* font = editor->getBitmap(fontImage);
    edit->setFontBitmap(font, glyphMap, glyphWidth, glyphHeight, alignment, ZPoint{0, 0});
    edit->setDisabledFontBitmap(font, glyphMap, glyphWidth, glyphHeight, alignment, ZPoint{0, 0});
    edit->setEditMode(mode);
    return edit;
}

ZSReverbParaBox* createReverbParaBox(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const ZRect& panel,
                                     const char* panelOpen, const char* panelClose, const char* panelMove,
                                     const ZRect& header, const char* headerOpen, const char* headerClose,
                                     const ZRect& toggle, const char* toggleStrip, int frameCount, int frameHeight)
{
    auto* box = new ZSReverbParaBox(editor, rect, tag);
    box->setPanel(panel, editor->getBitmap(panelOpen), editor->getBitmap(panelClose), editor->getBitmap(panelMove));
    box->setHeader(header, editor->getBitmap(headerOpen), editor->getBitmap(headerClose));
    box->setToggle(toggle, editor->getBitmap(toggleStrip), frameCount, frameHeight);
    return box;
}

ZSReverbAboutPicture* createReverbAboutPicture(ZGuiEditor* editor, const ZRect& rect, int32_t tag,
                                               const char* background, const char* first, const ZRect& firstRect,
                                               const char* second, const ZRect& secondRect, int32_t fontSize,
                                               const ZColor& colour)
{
    auto* picture = new ZSReverbAboutPicture(editor, rect, tag);
    ZBitmap* back = editor->getBitmap(background);
    picture->setBackBitmap(back, ZPoint{0, 0});
    picture->setDisabledBackBitmap(back, ZPoint{0, 0});
    picture->setText(first);
    picture->setTextRect(firstRect);
    picture->setSecondText(second);
    picture->setSecondTextRect(secondRect);
    picture->setFontSize(fontSize);
    picture->setTextColour(colour);
    return picture;
}

ZClickButton* createReverbClickButton(ZGuiEditor* editor, const ZRect& rect, int32_t tag)
{
    return new ZClickButton(editor, rect, tag);
}
