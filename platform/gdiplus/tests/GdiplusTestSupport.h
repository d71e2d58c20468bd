// A started GDI+ and a bitmap with its graphics, for pixel probes.
#pragma once

#include "platform/gdiplus/GdiPlus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lx62::gdiplus::test {

using namespace Gdiplus;

class GdiplusSession
{
public:
    GdiplusSession()
    {
        GdiplusStartupInput input;
        status_ = GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() { GdiplusShutdown(token_); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    Status status() const { return status_; }

private:
    ULONG_PTR token_ = 0;
    Status status_ = GenericError;
};

// A transparent ARGB bitmap and a graphics on it.
class Surface
{
public:
    Surface(int width, int height)
    {
        EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &bitmap_), Ok);
        EXPECT_EQ(GdipGetImageGraphicsContext(bitmap_, &graphics_), Ok);
    }
    ~Surface()
    {
        GdipDeleteGraphics(graphics_);
        GdipDisposeImage(bitmap_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    GpGraphics* graphics() const { return graphics_; }
    GpBitmap* bitmap() const { return bitmap_; }
    ARGB pixel(int x, int y) const
    {
        ARGB colour = 0;
        EXPECT_EQ(GdipBitmapGetPixel(bitmap_, x, y, &colour), Ok);
        return colour;
    }
    void fill(ARGB colour) { GdipGraphicsClear(graphics_, colour); }

private:
    GpBitmap* bitmap_ = nullptr;
    GpGraphics* graphics_ = nullptr;
};

// Owning holders for the objects the tests make.
struct Pen
{
    explicit Pen(ARGB colour, REAL width = 1.0f) { GdipCreatePen1(colour, width, UnitWorld, &pen); }
    ~Pen() { GdipDeletePen(pen); }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    GpPen* pen = nullptr;
};

struct Brush
{
    explicit Brush(ARGB colour) { GdipCreateSolidFill(colour, &brush); }
    ~Brush() { GdipDeleteBrush(brush); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    GpBrush* get() const { return brush; }
    GpSolidFill* brush = nullptr;
};

inline constexpr ARGB kRed = 0xFFFF0000;
inline constexpr ARGB kGreen = 0xFF00FF00;
inline constexpr ARGB kBlue = 0xFF0000FF;
inline constexpr ARGB kWhite = 0xFFFFFFFF;
inline constexpr ARGB kBlack = 0xFF000000;
inline constexpr ARGB kMagenta = 0xFFFF00FF;

} // namespace lx62::gdiplus::test
