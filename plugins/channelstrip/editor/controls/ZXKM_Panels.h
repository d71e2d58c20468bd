// The strip's meters on their fixed step scales, the button that shows the loaded morph
// data's name, and the about box's picture and buttons. GUI thread only.
#pragma once

#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/controls/ZVuMeter.h"

#include <cstdint>
#include <string>

namespace lx62::chstrip {
class ZChannel_StripStorage;
}

class ZXKM_AnimVuMeter : public ZAnimVuMeter
{
public:
    using FrameFunction = int (*)(float level);
    static constexpr int32_t kGainReduction = 0;
    static constexpr int32_t kLevelLeft = 1;
    static constexpr int32_t kLevelRight = 2;

    // Type 0 gain reduction, 1 and 2 left and right level; other types scale linearly.
    ZXKM_AnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t type);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    virtual int valueToFrame(float level) const;
    int drawnFrame(float value) const override { return valueToFrame(value); }

    // A meter value's frame: its lit steps on the 36-step gain-reduction scale (lit from the top)
    // and the 34-step level scale; 0, no reduction or silence, lights nothing.
    static int gainReductionFrame(float level);
    static int levelFrame(float level);

private:
    FrameFunction frameFunction_ = nullptr;
};

class ZXKM_VLRDTextButton : public ZBitmapClickButton
{
public:
    ZXKM_VLRDTextButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;

    // Relative to the control; stored in the editor's coordinates.
    virtual void setTextRect(const ZRect& rect);
    virtual void setFontSize(int32_t size);
    virtual void setTextColour(uint8_t red, uint8_t green, uint8_t blue);

    const ZRect& getTextRect() const { return textRect_; }
    // Shown in place of the name, in a warning colour, until it is cleared (empty).
    virtual void setNotice(const std::string& notice);
    const std::string& getNotice() const { return notice_; }

private:
    void drawName(ZCanvas& canvas);

    std::string notice_;

    ZRect textRect_;
    int32_t fontSize_ = 8;
    ZColor colour_{255, 255, 255};
};

class XKM_AboutPicture : public ZBitmapPicture
{
public:
    XKM_AboutPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;

    // Texts are cut at 255 characters; rectangles are relative to the control.
    virtual void setText1(const char* text);
    virtual void setText1Rect(const ZRect& rect);
    virtual void setText2(const char* text);
    virtual void setText2Rect(const ZRect& rect);
    virtual void setFontSize(int32_t size);
    virtual void setTextColour(uint8_t red, uint8_t green, uint8_t blue);

private:
    void drawTexts(ZCanvas& canvas);
    ZRect shifted(const ZRect& rect) const;

    char text1_[256] = {};
    ZRect rect1_;
    char text2_[256] = {};
    ZRect rect2_;
    int32_t fontSize_ = 8;
    ZColor colour_{255, 255, 255};
};

// An invisible click button: no wheel, no keys.
class XKM_ClickButton : public ZClickButton
{
public:
    using ZClickButton::ZClickButton;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
};

ZXKM_AnimVuMeter* createXKMAnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t type,
                                       ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source);
ZXKM_VLRDTextButton* createVLRDTextButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                          const ZPoint& source, const ZRect& textRect, int32_t fontSize,
                                          const ZColor& colour, int32_t buttonMode, int32_t repeatInterval);
XKM_AboutPicture* createAboutPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* background,
                                     const ZPoint& source, const char* text1, const ZRect& text1Rect,
                                     const char* text2, const ZRect& text2Rect, int32_t fontSize,
                                     const ZColor& colour);
XKM_ClickButton* createXKMClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, int32_t buttonMode,
                                      int32_t repeatInterval);
