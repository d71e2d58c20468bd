#include "plugins/channelstrip/editor/controls/ZXKM_Panels.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kAlignCentreMiddle = 2 | 16;
constexpr int kAlignLeftMiddle = 1 | 16;
// Amber on the display's dark glass: a choice that did not take.
constexpr ZColor kNoticeColour{255, 176, 64};

} // namespace

// --- ZXKM_AnimVuMeter ----------------------------------------------------------------------------

ZXKM_AnimVuMeter::ZXKM_AnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t type)
    : ZAnimVuMeter(owner, rect, tag)
{
    if (type == kGainReduction) {
        frameFunction_ = gainReductionFrame;
    } else if (type == kLevelLeft || type == kLevelRight) {
        frameFunction_ = levelFrame;
    }
}

int ZXKM_AnimVuMeter::gainReductionFrame(float level)
{
    return lx62::chstrip::gainReductionSteps(level);
}

int ZXKM_AnimVuMeter::levelFrame(float level)
{
    return lx62::chstrip::levelSteps(level);
}

int ZXKM_AnimVuMeter::valueToFrame(float level) const
{
    if (frameFunction_) {
        return frameFunction_(level);
    }
    ZAnimStyle style;
    if (isEnabled()) {
        getAnimStyle(style);
    } else {
        getDisabledAnimStyle(style);
    }
    return static_cast<int>(static_cast<float>(style.frameCount) * level);
}

void ZXKM_AnimVuMeter::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, valueToFrame(getValue()));
}

void ZXKM_AnimVuMeter::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, valueToFrame(getValue()));
}

// --- ZXKM_VLRDTextButton -------------------------------------------------------------------------

ZXKM_VLRDTextButton::ZXKM_VLRDTextButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZBitmapClickButton(owner, rect, tag)
{
}

void ZXKM_VLRDTextButton::setTextRect(const ZRect& rect)
{
    ZRect own;
    getRect(own);
    textRect_ = ZRect{rect.left + own.left, rect.top + own.top, rect.right + own.left, rect.bottom + own.top};
}

void ZXKM_VLRDTextButton::setFontSize(int32_t size)
{
    fontSize_ = size;
}

void ZXKM_VLRDTextButton::setTextColour(uint8_t red, uint8_t green, uint8_t blue)
{
    colour_ = ZColor{red, green, blue};
}

void ZXKM_VLRDTextButton::setNotice(const std::string& notice)
{
    if (notice != notice_) {
        notice_ = notice;
        setDirty(true);
    }
}

void ZXKM_VLRDTextButton::drawName(ZCanvas& canvas)
{
    // The storage the editor shows now; another plug-in's storage has no morph name.
    const ZGuiEditor* editor = getEditor();
    auto* storage = dynamic_cast<lx62::chstrip::ZChannel_StripStorage*>(
        editor != nullptr ? editor->getParameterStorage() : nullptr);
    if (storage == nullptr && notice_.empty()) {
        return;
    }
    char name[256] = {};
    if (!notice_.empty()) {
        std::snprintf(name, sizeof name, "%s", notice_.c_str());
    } else {
        storage->readMorphName(name);
    }
    name[255] = '\0';
    canvas.setFont("Arial", fontSize_, 0);
    canvas.setColor(notice_.empty() ? colour_ : kNoticeColour, 255);
    // A name too wide for the button keeps its beginning visible.
    const bool fits = canvas.getTextWidth(name) < textRect_.width();
    canvas.drawText(name, textRect_, fits ? kAlignCentreMiddle : kAlignLeftMiddle);
}

void ZXKM_VLRDTextButton::onDraw(ZCanvas& canvas, uint32_t time)
{
    ZBitmapClickButton::onDraw(canvas, time);
    drawName(canvas);
}

void ZXKM_VLRDTextButton::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    ZBitmapClickButton::onDrawDisabled(canvas, time);
    drawName(canvas);
}

// --- XKM_AboutPicture ----------------------------------------------------------------------------

XKM_AboutPicture::XKM_AboutPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZBitmapPicture(owner, rect, tag) {}

ZRect XKM_AboutPicture::shifted(const ZRect& rect) const
{
    ZRect own;
    getRect(own);
    return ZRect{rect.left + own.left, rect.top + own.top, rect.right + own.left, rect.bottom + own.top};
}

void XKM_AboutPicture::setText1(const char* text)
{
    std::snprintf(text1_, sizeof text1_, "%s", text ? text : "");
}

void XKM_AboutPicture::setText1Rect(const ZRect& rect)
{
    rect1_ = shifted(rect);
}

void XKM_AboutPicture::setText2(const char* text)
{
    std::snprintf(text2_, sizeof text2_, "%s", text ? text : "");
}

void XKM_AboutPicture::setText2Rect(const ZRect& rect)
{
    rect2_ = shifted(rect);
}

void XKM_AboutPicture::setFontSize(int32_t size)
{
    fontSize_ = size;
}

void XKM_AboutPicture::setTextColour(uint8_t red, uint8_t green, uint8_t blue)
{
    colour_ = ZColor{red, green, blue};
}

void XKM_AboutPicture::drawTexts(ZCanvas& canvas)
{
    if (text1_[0] == '\0') {
        return;
    }
    canvas.setFont("Arial", fontSize_, 0);
    canvas.setColor(colour_, 255);
    canvas.drawText(text1_, rect1_, kAlignLeftMiddle);
    canvas.drawText(text2_, rect2_, kAlignLeftMiddle);
}

void XKM_AboutPicture::onDraw(ZCanvas& canvas, uint32_t time)
{
    ZBitmapPicture::onDraw(canvas, time);
    drawTexts(canvas);
}

void XKM_AboutPicture::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

// --- XKM_ClickButton -----------------------------------------------------------------------------

bool XKM_ClickButton::onMouseWheel(ZEvent&, const ZPoint&, int, uint32_t)
{
    return false;
}

bool XKM_ClickButton::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool XKM_ClickButton::onKeyRepeat(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

// --- Creation ------------------------------------------------------------------------------------

ZXKM_AnimVuMeter* createXKMAnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t type,
                                       ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source)
{
    auto* meter = new ZXKM_AnimVuMeter(owner, rect, tag, type);
    meter->setAnimStrip(bitmap, frameCount, frameHeight, source);
    return meter;
}

ZXKM_VLRDTextButton* createVLRDTextButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                          const ZPoint& source, const ZRect& textRect, int32_t fontSize,
                                          const ZColor& colour, int32_t buttonMode, int32_t repeatInterval)
{
    auto* button = new ZXKM_VLRDTextButton(owner, rect, tag);
    button->setMode(buttonMode);
    button->setRepeatInterval(repeatInterval);
    button->setBackBitmap(bitmap, source);
    button->setTextRect(textRect);
    button->setFontSize(fontSize);
    button->setTextColour(colour.red, colour.green, colour.blue);
    return button;
}

XKM_AboutPicture* createAboutPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* background,
                                     const ZPoint& source, const char* text1, const ZRect& text1Rect,
                                     const char* text2, const ZRect& text2Rect, int32_t fontSize,
                                     const ZColor& colour)
{
    auto* picture = new XKM_AboutPicture(owner, rect, tag);
    picture->setBackBitmap(background, source);
    picture->setText1(text1);
    picture->setText1Rect(text1Rect);
    picture->setText2(text2);
    picture->setText2Rect(text2Rect);
    picture->setFontSize(fontSize);
    picture->setTextColour(colour.red, colour.green, colour.blue);
    return picture;
}

XKM_ClickButton* createXKMClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t buttonMode,
                                      int32_t repeatInterval)
{
    auto* button = new XKM_ClickButton(owner, rect, tag);
    button->setMode(buttonMode);
    button->setRepeatInterval(repeatInterval);
    return button;
}
