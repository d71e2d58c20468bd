// One control of an editor described as data, for ZGuiEditor::buildControls. Field order is
// fixed: editors keep tables of these.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

struct ControlDescriptor
{
    // type
    static constexpr int32_t kBackground = 0; // a picture; the background layer in ZOldGuiEditor
    static constexpr int32_t kPicture = 1;
    static constexpr int32_t kAnimPicture = 2;
    static constexpr int32_t kClickButton = 3;
    static constexpr int32_t kAnimClickButton = 4;
    static constexpr int32_t kAnimOnOffButton = 5;
    static constexpr int32_t kAnimDial = 6;
    static constexpr int32_t kAnimRotarySwitch = 7;
    static constexpr int32_t kKnobSlider = 8;
    static constexpr int32_t kAnimSlider = 9;
    static constexpr int32_t kAnimSlideSwitch = 10;
    static constexpr int32_t kAnimToggleSwitch = 11;
    static constexpr int32_t kMultiButton = 12; // one on/off button of a radio group
    static constexpr int32_t kAsciiFontTextEdit = 13;
    static constexpr int32_t kDrawTextEdit = 14;
    static constexpr int32_t kAnimMatrixMenu = 15;
    static constexpr int32_t kDrawMatrixMenu = 16;
    static constexpr int32_t kPicture2 = 17;
    static constexpr int32_t kTypeCount = 18;

    // kind
    static constexpr int32_t kControl = 0;
    static constexpr int32_t kMeter = 1;
    static constexpr int32_t kHoverText = 2; // ZOldHoverGuiEditor only

    int32_t type = 0;
    int32_t tag = -2;
    int32_t kind = kControl;
    // The control's rectangle: (x, y, x + width, y + height).
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Relative to the control; used only when width and height are both non-zero.
    int32_t hitX = 0;
    int32_t hitY = 0;
    int32_t hitWidth = 0;
    int32_t hitHeight = 0;
    // The picture, frame strip, knob or glyph bitmap; null for none.
    const char* bitmap = nullptr;
    int32_t bitmapX = 0;
    int32_t bitmapY = 0;
    int32_t frameCount = 0;
    const char* backBitmap = nullptr;
    int32_t backBitmapX = 0;
    int32_t backBitmapY = 0;
    ZColor textColor;
    uint8_t textColorEnabled = 0;
    ZColor backColor;
    uint8_t backColorEnabled = 0;
    // Dials.
    int32_t angleStart = 0;
    int32_t angleEnd = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t reverse = 0;
    // Sliders; orientation 0 horizontal, 1 horizontal reversed, 2 vertical, 3 vertical reversed.
    int32_t knobWidth = 0;
    int32_t knobHeight = 0;
    int32_t sliderOrientation = 0;
    // Toggle switches: the pair is handed to the switch as it is.
    int32_t switchFirst = 0;
    int32_t switchSecond = 0;
    int32_t switchOrientation = 0;
    // The position of a type-12 button in its group.
    int32_t multiButtonIndex = 0;
    // A bitmap font's glyph width; the font size is its glyph height, or a drawn text's points.
    int32_t glyphWidth = 0;
    int32_t fontSize = 0;
    // Relative to the control; used only when width and height are both non-zero.
    int32_t textX = 0;
    int32_t textY = 0;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    // 0 left, 1 centre, 2 or more right; always vertically centred.
    int32_t textAlignment = 0;
    // 1, 2 or 3; anything else 0.
    int32_t editMode = 0;
};

// A descriptor of `type` for `tag` in the rectangle (x, y, width, height) with its bitmap and frame
// count; every other field keeps its default.
inline ControlDescriptor describeControl(int32_t type, int32_t tag, int32_t x, int32_t y, int32_t width,
                                         int32_t height, const char* bitmap = nullptr, int32_t frameCount = 0)
{
    ControlDescriptor d;
    d.type = type;
    d.tag = tag;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.bitmap = bitmap;
    d.frameCount = frameCount;
    return d;
}
