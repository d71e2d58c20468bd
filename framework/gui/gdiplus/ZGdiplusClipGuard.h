// Around one drawing operation: puts the canvas's own clip path in force (when it has one) and
// brings back the clip that was there before.
#pragma once

#include "platform/gdiplus/GdiPlus.h"

class ZGdiplusClipGuard
{
public:
    ZGdiplusClipGuard(Gdiplus::GpGraphics* graphics, Gdiplus::GpPath* clipPath);
    ~ZGdiplusClipGuard();
    ZGdiplusClipGuard(const ZGdiplusClipGuard&) = delete;
    ZGdiplusClipGuard& operator=(const ZGdiplusClipGuard&) = delete;

private:
    Gdiplus::GpGraphics* graphics_;
    Gdiplus::GpRegion* previous_ = nullptr;
};
