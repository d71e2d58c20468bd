#include "framework/gui/gdiplus/ZGdiplusClipGuard.h"

using namespace Gdiplus;

ZGdiplusClipGuard::ZGdiplusClipGuard(GpGraphics* graphics, GpPath* clipPath, GpRegion* previous)
    : graphics_(graphics)
{
    if (previous && GdipGetClip(graphics_, previous) == Ok) {
        previous_ = previous;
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
    }
}
