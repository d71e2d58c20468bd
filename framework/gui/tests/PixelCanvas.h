// A canvas over a GDI+ off-screen surface whose pixels a test reads back, and bitmaps from the
// test artwork compiled into the test program.
#pragma once

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "platform/com/InprocServer.h"
#include "tools/artgen/TestArt.h"

#include <memory>
#include <string>

namespace lx62::gui::test {

class PixelCanvas
{
public:
    PixelCanvas(int width, int height)
        : surface_(std::make_unique<ZWinGDIPlusOffscreenCanvasImp>(ZRect{0, 0, width, height})),
          canvas_(surface_.get())
    {
    }

    ZCanvas& canvas() { return canvas_; }
    ZWinGDIPlusOffscreenCanvasImp& surface() { return *surface_; }
    // Non-premultiplied ARGB.
    uint32_t pixel(int x, int y) const
    {
        Gdiplus::ARGB colour = 0;
        Gdiplus::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(surface_->getImage()), x, y, &colour);
        return colour;
    }

private:
    ZGdiplusToken token_; // first: GDI+ runs before and after the surface
    std::unique_ptr<ZWinGDIPlusOffscreenCanvasImp> surface_;
    ZOnscreenCanvas canvas_;
};

// A bitmap of the test artwork by resource name, for example "small_knob.png".
inline std::unique_ptr<ZBitmap> artwork(const char* name)
{
    return std::make_unique<ZBitmap>(new ZWinGDIPlusBitmapImp(LX62_THIS_MODULE, name));
}

// The opaque coded colour of a cell of the test artwork.
inline uint32_t art(std::string_view image, int frame, int column = 0)
{
    return 0xFF000000u | lx62::artgen::testArtColour(image, frame, column);
}

} // namespace lx62::gui::test
