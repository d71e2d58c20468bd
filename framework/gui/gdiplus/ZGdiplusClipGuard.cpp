#include "framework/gui/gdiplus/ZGdiplusClipGuard.h"

using namespace Gdiplus;

ZGdiplusClipGuard::ZGdiplusClipGuard(GpGraphics* graphics, GpPath* clipPath) : graphics_(graphics)
{
    if (GdipCreateRegion(&previous_) == Ok) {
        GdipGetClip(graphics_, previous_);
    }
    INT points = 0;
    if (clipPath && GdipGetPointCount(clipPath, &points) == Ok && points > 0) {
        GdipSetClipPath(graphics_, clipPath, CombineModeReplace);
    }
}

ZGdiplusClipGuard::~ZGdiplusClipGuard()
{
    if (previous_) {
        GdipSetClipRegion(graphics_, previous_, CombineModeReplace);
        GdipDeleteRegion(previous_);
    }
}
