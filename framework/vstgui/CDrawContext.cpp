#include "framework/vstgui/CDrawContext.h"

#include "framework/vstgui/CFrame.h"
#include "platform/gdiplus/Gdi.h"
#include "platform/gdiplus/Resources.h"
#include "platform/text/Text.h"

#include <cairo.h>

#include <array>
#include <cstring>
#include <string>

using namespace Gdiplus;

// --- Fonts ---------------------------------------------------------------------------------------

CFontDesc::CFontDesc(const char* name, int32_t size, int32_t style)
    : name_(name ? name : ""), size_(size), style_(style)
{
}

CFontDesc::~CFontDesc()
{
    freePlatformFont();
    name_.clear();
}

void CFontDesc::setName(const char* name)
{
    const std::string wanted = name ? name : "";
    if (wanted == name_) {
        return;
    }
    name_ = wanted;
    freePlatformFont();
}

void CFontDesc::freePlatformFont()
{
    if (platformFont_) {
        GdipDeleteFont(platformFont_);
        platformFont_ = nullptr;
    }
}

namespace {

// Made at first use and kept for the life of the module; whoever still holds one when the
// module goes keeps it.
class StaticFonts
{
public:
    StaticFonts() = default;
    StaticFonts(const StaticFonts&) = delete;
    StaticFonts& operator=(const StaticFonts&) = delete;
    ~StaticFonts()
    {
        for (CFontDesc* font : fonts_) {
            font->forget();
        }
    }
    CFontDesc* at(int index) const { return fonts_[static_cast<size_t>(index)]; }

private:
    std::array<CFontDesc*, 8> fonts_ = {
        new CFontDesc("Arial", 12), new CFontDesc("Arial", 18),  new CFontDesc("Arial", 14),
        new CFontDesc("Arial", 12), new CFontDesc("Arial", 11),  new CFontDesc("Arial", 10),
        new CFontDesc("Arial", 9),  new CFontDesc("Symbol", 13),
    };
};

CFontDesc* staticFont(int index)
{
    static StaticFonts fonts;
    return fonts.at(index);
}

} // namespace

CFontDesc* kSystemFont()
{
    return staticFont(0);
}
CFontDesc* kNormalFontVeryBig()
{
    return staticFont(1);
}
CFontDesc* kNormalFontBig()
{
    return staticFont(2);
}
CFontDesc* kNormalFont()
{
    return staticFont(3);
}
CFontDesc* kNormalFontSmall()
{
    return staticFont(4);
}
CFontDesc* kNormalFontSmaller()
{
    return staticFont(5);
}
CFontDesc* kNormalFontVerySmall()
{
    return staticFont(6);
}
CFontDesc* kSymbolFont()
{
    return staticFont(7);
}

// --- GDI+ start-up ---------------------------------------------------------------------------------

namespace {
GDIPlusGlobals* globals = nullptr;
HINSTANCE vstguiInstance = nullptr;
} // namespace

GDIPlusGlobals::GDIPlusGlobals()
{
    GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    GdiplusStartup(&token_, &input, nullptr);
}

GDIPlusGlobals::~GDIPlusGlobals()
{
    for (int i = 0; i < 8; ++i) {
        staticFont(i)->freePlatformFont();
    }
    GdiplusShutdown(token_);
}

void GDIPlusGlobals::acquire()
{
    if (globals) {
        globals->remember();
    } else {
        globals = new GDIPlusGlobals;
    }
}

void GDIPlusGlobals::release()
{
    if (!globals) {
        return;
    }
    if (globals->getNbReference() == 1) {
        GDIPlusGlobals* last = globals;
        globals = nullptr;
        last->forget();
    } else {
        globals->forget();
    }
}

bool GDIPlusGlobals::isStarted()
{
    return globals != nullptr;
}

void setVstguiInstance(HINSTANCE instance)
{
    vstguiInstance = instance;
}

HINSTANCE getVstguiInstance()
{
    return vstguiInstance;
}

// --- Draw context ------------------------------------------------------------------------------------

CRect CDrawContext::defaultClip(CFrame* frame)
{
    if (frame) {
        return frame->getViewSize();
    }
    return CRect{0, 0, 1000, 1000};
}

CDrawContext::CDrawContext(CFrame* frame) : frame_(frame), clip_(defaultClip(frame)) {}

CDrawContext::CDrawContext(CFrame* frame, HDC dc, HWND window)
    : dc_(dc), window_(window), frame_(frame), clip_(defaultClip(frame))
{
    if (!dc_ && window_) {
        dc_ = GetDC(window_);
        ownsDc_ = dc_ != nullptr;
    }
    GpGraphics* graphics = nullptr;
    if (dc_) {
        record(GdipCreateFromHDC(dc_, &graphics));
    }
    initGraphics(graphics);
    if (window_) {
        RECT r{};
        GetWindowRect(window_, &r);
        windowOrigin_ = CPoint{r.left, r.top};
    }
}

void CDrawContext::initGraphics(GpGraphics* graphics)
{
    graphics_ = graphics;
    if (graphics_) {
        record(GdipSetInterpolationMode(graphics_, InterpolationModeLowQuality));
        record(GdipSetPageUnit(graphics_, UnitPixel));
        record(GdipSetPixelOffsetMode(graphics_, PixelOffsetModeNone));
    }
    record(GdipCreatePen1(kBlackCColor.argb(), 1.0f, UnitPixel, &pen_));
    record(GdipCreateSolidFill(kBlackCColor.argb(), &fillBrush_));
    record(GdipCreateSolidFill(kBlackCColor.argb(), &fontBrush_));
    applyDefaults();
}

void CDrawContext::applyDefaults()
{
    // Through the setters, which skip unchanged values: force the pen and brushes once.
    frameColor_ = kBlackCColor;
    setFrameColor(kWhiteCColor);
    lineStyle_ = kLineSolid;
    lineWidth_ = 1;
    fillColor_ = kBlackCColor;
    setFontColor(kWhiteCColor);
    font_ = kSystemFont();
    font_->remember();
    drawMode_ = kCopyMode;
}

CDrawContext::~CDrawContext()
{
    if (font_) {
        font_->forget();
    }
    if (fontBrush_) {
        GdipDeleteBrush(fontBrush_);
    }
    if (fillBrush_) {
        GdipDeleteBrush(fillBrush_);
    }
    if (pen_) {
        GdipDeletePen(pen_);
    }
    if (graphics_) {
        GdipDeleteGraphics(graphics_);
    }
    if (ownsDc_) {
        ReleaseDC(window_, dc_);
    }
}

void CDrawContext::record(Status status)
{
    if (status != Ok) {
        lastStatus_ = status;
    }
}

void CDrawContext::setLineStyle(int32_t style)
{
    if (style == lineStyle_) {
        return;
    }
    lineStyle_ = style;
    if (pen_) {
        record(GdipSetPenDashStyle(pen_, style == kLineOnOffDash ? DashStyleDot : DashStyleSolid));
    }
}

void CDrawContext::setLineWidth(int32_t width)
{
    if (width == lineWidth_) {
        return;
    }
    lineWidth_ = width;
    if (pen_) {
        record(GdipSetPenWidth(pen_, static_cast<REAL>(width)));
    }
}

void CDrawContext::setDrawMode(int32_t mode)
{
    if (mode == drawMode_) {
        return;
    }
    drawMode_ = mode;
    if (graphics_) {
        record(
            GdipSetSmoothingMode(graphics_, mode == kAntialias ? SmoothingModeAntiAlias : SmoothingModeNone));
    }
}

void CDrawContext::setClipRect(const CRect& clip)
{
    CRect moved = clip;
    moved.offset(offset_.x, offset_.y);
    if (moved == clip_) {
        return;
    }
    clip_ = moved;
    if (graphics_) {
        ++clipChanges_;
        record(GdipSetClipRectI(graphics_, moved.left, moved.top, moved.width(), moved.height(),
                                CombineModeReplace));
    }
}

CRect& CDrawContext::getClipRect(CRect& out) const
{
    out = clip_;
    out.offset(-offset_.x, -offset_.y);
    return out;
}

void CDrawContext::resetClipRect()
{
    const CRect whole = defaultClip(frame_);
    setClipRect(whole);
    clip_ = whole;
}

void CDrawContext::setFontColor(const CColor& color)
{
    fontColor_ = color;
    if (fontBrush_) {
        record(GdipSetSolidFillColor(fontBrush_, color.argb()));
    }
}

void CDrawContext::setFrameColor(const CColor& color)
{
    if (color == frameColor_) {
        return;
    }
    frameColor_ = color;
    if (pen_) {
        record(GdipSetPenColor(pen_, color.argb()));
    }
}

void CDrawContext::setFillColor(const CColor& color)
{
    if (color == fillColor_) {
        return;
    }
    fillColor_ = color;
    if (fillBrush_) {
        record(GdipSetSolidFillColor(fillBrush_, color.argb()));
    }
}

void CDrawContext::drawRect(const CRect& rect, int32_t style)
{
    if (!graphics_) {
        return;
    }
    CRect r = rect;
    r.offset(offset_.x, offset_.y);
    const int32_t x = std::min(r.left, r.right);
    const int32_t y = std::min(r.top, r.bottom);
    const int32_t width = std::abs(r.width());
    const int32_t height = std::abs(r.height());
    if (style == kDrawFilled || style == kDrawFilledAndStroked) {
        record(GdipFillRectangleI(graphics_, fillBrush_, x, y, width, height));
    }
    if (style == kDrawStroked || style == kDrawFilledAndStroked) {
        record(GdipDrawRectangleI(graphics_, pen_, x, y, width - 1, height - 1));
    }
}

void CDrawContext::setFont(CFontDesc* font, int32_t size, int32_t style)
{
    if (!font) {
        return;
    }
    CFontDesc* previous = font_;
    if ((size <= 0 || size == font->getSize()) && (style == -1 || style == font->getStyle())) {
        font->remember();
        font_ = font;
    } else {
        font_ = new CFontDesc(font->getName(), size <= 0 ? font->getSize() : size,
                              style == -1 ? font->getStyle() : style);
    }
    if (previous) {
        previous->forget();
    }
}

// --- Offscreen context -------------------------------------------------------------------------------

COffscreenContext::COffscreenContext(CFrame* frame, int32_t width, int32_t height, const CColor& background)
    : CDrawContext(frame), bitmap_(new CBitmap(frame, width, height)), width_(width), height_(height),
      background_(background)
{
    GpGraphics* graphics = nullptr;
    if (bitmap_->getImage()) {
        record(GdipGetImageGraphicsContext(bitmap_->getImage(), &graphics));
    }
    initGraphics(graphics);
    CRect whole{0, 0, width, height};
    if (whole.right < whole.left) {
        std::swap(whole.left, whole.right);
    }
    if (whole.bottom < whole.top) {
        std::swap(whole.top, whole.bottom);
    }
    setClipRect(whole);
}

COffscreenContext::~COffscreenContext()
{
    bitmap_->forget();
}

void COffscreenContext::copyFrom(CDrawContext* destination, const CRect& rect, const CPoint& source)
{
    bitmap_->draw(destination, rect, source);
}

// --- Bitmaps --------------------------------------------------------------------------------------------

CBitmap::CBitmap(CFrame*, int32_t width, int32_t height) : width_(width), height_(height)
{
    GDIPlusGlobals::acquire();
    GpBitmap* bitmap = nullptr;
    if (width > 0 && height > 0 &&
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) == Ok) {
        image_ = bitmap;
    }
}

CBitmap::CBitmap(const char* resourceName)
{
    GDIPlusGlobals::acquire();
    loadFromResource(resourceName);
}

CBitmap::CBitmap(int32_t resourceId)
{
    GDIPlusGlobals::acquire();
    loadFromResource(resourceId);
}

CBitmap::~CBitmap()
{
    dispose();
    GDIPlusGlobals::release();
}

void CBitmap::dispose()
{
    if (image_) {
        GdipDisposeImage(image_);
        image_ = nullptr;
    }
    if (gdiBitmap_) {
        DeleteObject(gdiBitmap_);
        gdiBitmap_ = nullptr;
    }
    pixels_.clear();
    width_ = 0;
    height_ = 0;
}

bool CBitmap::disposeAndRefuse()
{
    dispose();
    return false;
}

bool CBitmap::setPixels(int32_t width, int32_t height, std::vector<uint32_t> pixels)
{
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    dispose();
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    return true;
}

void CBitmap::setGdiBitmap(HBITMAP bitmap)
{
    dispose();
    gdiBitmap_ = bitmap;
    if (!bitmap) {
        return;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SIZE size{};
    if (GetDCSize(dc, &size)) {
        width_ = size.cx;
        height_ = size.cy;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

GpImage* CBitmap::ensureImage()
{
    if (image_) {
        return image_;
    }
    GpBitmap* made = nullptr;
    if (!pixels_.empty()) {
        GdipCreateBitmapFromScan0(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(pixels_.data()), &made);
    } else if (gdiBitmap_ && width_ > 0 && height_ > 0) {
        // The bitmap's pixels as they are, without a palette: select it into a memory context
        // and read the surface it draws into.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, gdiBitmap_);
        lx62::gdi::DCTarget target;
        if (lx62::gdi::dcTarget(dc, target) && target.surface) {
            cairo_surface_flush(target.surface);
            const int stride = cairo_image_surface_get_stride(target.surface);
            unsigned char* data = cairo_image_surface_get_data(target.surface);
            const bool opaque = cairo_image_surface_get_format(target.surface) == CAIRO_FORMAT_RGB24;
            if (data && cairo_image_surface_get_width(target.surface) >= width_ &&
                cairo_image_surface_get_height(target.surface) >= height_) {
                GdipCreateBitmapFromScan0(width_, height_, stride,
                                          opaque ? PixelFormat32bppRGB : PixelFormat32bppPARGB, data, &made);
            }
        }
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    image_ = made;
    return image_;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    drawAlphaBlend(context, rect, offset, 255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    drawAlphaBlend(context, rect, offset, 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, uint8_t alpha)
{
    if (!ensureImage() || !context || !context->getGraphics()) {
        return;
    }
    GpGraphics* graphics = context->getGraphics();
    const CPoint at = context->getOffset();
    const int32_t width = rect.width();
    const int32_t height = rect.height();
    if (alpha == 255) {
        GdipDrawImageRectRectI(graphics, image_, rect.left + at.x, rect.top + at.y, width, height, offset.x,
                               offset.y, width, height, UnitPixel, nullptr, nullptr, nullptr);
        return;
    }
    GpImageAttributes* attributes = nullptr;
    if (GdipCreateImageAttributes(&attributes) != Ok) {
        return;
    }
    ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) {
        matrix.m[i][i] = 1.0f;
    }
    matrix.m[3][3] = static_cast<REAL>(alpha) / 255.0f;
    GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, 1, &matrix, nullptr,
                                      ColorMatrixFlagsDefault);
    // The drawn part alone, then blended into the destination.
    GpBitmap* part = nullptr;
    if (width > 0 && height > 0 &&
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &part) == Ok) {
        GpGraphics* partGraphics = nullptr;
        if (GdipGetImageGraphicsContext(part, &partGraphics) == Ok) {
            GdipDrawImageRectRectI(partGraphics, image_, 0, 0, width, height, offset.x, offset.y, width,
                                   height, UnitPixel, nullptr, nullptr, nullptr);
            GdipDeleteGraphics(partGraphics);
            GdipDrawImageRectRectI(graphics, part, rect.left + at.x, rect.top + at.y, width, height, 0, 0,
                                   width, height, UnitPixel, attributes, nullptr, nullptr);
        }
        GdipDisposeImage(part);
    }
    GdipDisposeImageAttributes(attributes);
}

bool CBitmap::loadFromResource(const char* name)
{
    dispose();
    type_ = 1;
    id_ = 0;
    name_ = name ? name : "";
    return load(lx62::text::utf8ToUtf16(name_));
}

bool CBitmap::loadFromResource(int32_t id)
{
    dispose();
    type_ = 0;
    id_ = id;
    name_.clear();
    const std::string text = "#" + std::to_string(id);
    return load(std::u16string(text.begin(), text.end()));
}

bool CBitmap::load(const std::u16string& name)
{
    // The image data resource first, then a bitmap resource of the same name.
    for (const char16_t* type : {u"DATA", u"BITMAP"}) {
        auto* stream = new ResourceStream;
        if (stream->open(getVstguiInstance(), name.c_str(), type)) {
            GdipLoadImageFromStream(stream, &image_);
        }
        stream->Release();
        if (image_) {
            break;
        }
    }
    if (image_) {
        UINT w = 0, h = 0;
        GdipGetImageWidth(image_, &w);
        GdipGetImageHeight(image_, &h);
        width_ = static_cast<int32_t>(w);
        height_ = static_cast<int32_t>(h);
    }
    return image_ != nullptr;
}

// --- Resource stream -------------------------------------------------------------------------------------

ResourceStream::ResourceStream() = default;

bool ResourceStream::open(HINSTANCE module, const char16_t* name, const char16_t* type)
{
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource) {
        return false;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        return false;
    }
    openBytes(data, SizeofResource(module, resource));
    return true;
}

void ResourceStream::openBytes(const void* data, uint32_t size)
{
    data_ = static_cast<const uint8_t*>(data);
    size_ = size;
    position_ = 0;
}

HRESULT ResourceStream::QueryInterface(REFIID iid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ResourceStream::AddRef()
{
    return ++references_;
}

ULONG ResourceStream::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT ResourceStream::Read(void* buffer, ULONG count, ULONG* read)
{
    // What remains when less than asked, answering S_FALSE: a reader that asks for large chunks
    // gets the last one whole.
    const uint32_t left = position_ < size_ ? size_ - position_ : 0;
    const uint32_t n = count < left ? count : left;
    if (n > 0) {
        std::memcpy(buffer, data_ + position_, n);
    }
    position_ += n;
    if (read) {
        *read = n;
    }
    return n == count ? S_OK : S_FALSE;
}

HRESULT ResourceStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position)
{
    int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = position_;
        break;
    case STREAM_SEEK_END:
        base = size_;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // Anywhere from the start to the end of the data, the end included.
    const int64_t target = base + offset.QuadPart;
    if (target < 0 || target > static_cast<int64_t>(size_)) {
        return S_FALSE;
    }
    position_ = static_cast<uint32_t>(target);
    if (position) {
        position->QuadPart = position_;
    }
    return S_OK;
}

HRESULT ResourceStream::Revert()
{
    position_ = 0;
    return S_OK;
}

HRESULT ResourceStream::Stat(ULARGE_INTEGER* size, DWORD)
{
    if (size) {
        size->QuadPart = size_;
    }
    return S_OK;
}

HRESULT ResourceStream::Write(const void*, ULONG, ULONG*)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::SetSize(ULARGE_INTEGER)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::Commit(DWORD)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
HRESULT ResourceStream::Clone(IStream**)
{
    return E_NOTIMPL;
}
