// Around one drawing operation: puts the canvas's own clip path in force (when it has one) and
// brings back the clip that was there before. The region the previous clip is kept in belongs to
// the canvas, which reuses it for every operation.
#pragma once

#include "platform/gdiplus/GdiPlus.h"

class ZGdiplusClipGuard
{
public:
    ZGdiplusClipGuard(Gdiplus::GpGraphics* graphics, Gdiplus::GpPath* clipPath, Gdiplus::GpRegion* previous);
    ~ZGdiplusClipGuard();
    ZGdiplusClipGuard(const ZGdiplusClipGuard&) = delete;
    ZGdiplusClipGuard& operator=(const ZGdiplusClipGuard&) = delete;

private:
    Gdiplus::GpGraphics* graphics_;
    Gdiplus::GpRegion* previous_ = nullptr;
};
