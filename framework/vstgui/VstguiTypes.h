// Geometry, colours, mouse flags, event results and key records of the view tree.
#pragma once

#include <algorithm>
#include <cstdint>

struct CPoint
{
    int32_t x = 0;
    int32_t y = 0;
    void offset(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
    }
    bool operator==(const CPoint&) const = default;
};

// Edges are inclusive for points and overlaps; empty when left >= right or top >= bottom.
struct CRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    void offset(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool pointInside(const CPoint& p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    bool rectOverlap(const CRect& r) const
    {
        return right >= r.left && left <= r.right && bottom >= r.top && top <= r.bottom;
    }
    // The intersection; an empty one keeps zero width or height at the left/top corner.
    void bound(const CRect& r)
    {
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::min(right, r.right);
        bottom = std::min(bottom, r.bottom);
        right = std::max(right, left);
        bottom = std::max(bottom, top);
    }
    bool operator==(const CRect&) const = default;
};

struct CColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    bool operator==(const CColor&) const = default;
    // For GDI+: alpha << 24 | red << 16 | green << 8 | blue.
    uint32_t argb() const
    {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | blue;
    }
};

inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kTransparentCColor{255, 255, 255, 0};

// Mouse buttons and modifiers of mouse and wheel events.
enum CButton : int32_t
{
    kLButton = 2,
    kMButton = 4,
    kRButton = 8,
    kShift = 16,
    kControl = 32,
    kAlt = 64,
    kApple = 128,
    kButton4 = 256,
    kButton5 = 512,
    kDoubleClick = 1024,
};
using CButtonState = int32_t;

enum CMouseEventResult : int32_t
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled = 1,
    kMouseEventNotHandled = 2,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents = 3,
};

enum CMouseWheelAxis : int32_t
{
    kMouseWheelAxisX = 0,
    kMouseWheelAxisY = 1,
};

// Filled by the editor view from the host's key codes.
struct VstKeyCode
{
    int32_t character = 0;
    uint8_t virt = 0;
    uint8_t modifier = 0;
};

using CMessageResult = int32_t;
inline constexpr CMessageResult kMessageUnknown = 0;
inline constexpr CMessageResult kMessageNotified = 1;
