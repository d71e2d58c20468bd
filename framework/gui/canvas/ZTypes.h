// The value types of the GUI framework: points, rectangles and colours in editor pixels.
#pragma once

#include <algorithm>
#include <cstdint>

struct ZPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const ZPoint&) const = default;
};

// Right and bottom are exclusive; all zero means "no rectangle" where a rectangle is optional.
struct ZRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The smallest rectangle that holds both.
    ZRect united(const ZRect& o) const
    {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    // What both cover (empty when nothing).
    ZRect intersected(const ZRect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    bool operator==(const ZRect&) const = default;
};

// Alpha travels beside a colour, never in it.
struct ZColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const ZColor&) const = default;
};
