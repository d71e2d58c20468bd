#include "platform/gdiplus/Gdi.h"
#include "platform/gdiplus/PixelCopy.h"

#include "platform/gdiplus/Recycler.h"
#include "platform/text/Text.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind
{
    Bitmap,
    Pen,
    Brush,
    Font,
    Region
};

} // namespace

// The handle types are the objects themselves.
struct GdiObject
{
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;
    int selections = 0; // contexts it is selected into
};

struct HBITMAP__ : GdiObject
{
    HBITMAP__() : GdiObject(Kind::Bitmap) {}
    ~HBITMAP__() override { cairo_surface_destroy(surface); }
    cairo_surface_t* surface = nullptr;
};

struct HPEN__ : GdiObject
{
    HPEN__() : GdiObject(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct HBRUSH__ : GdiObject
{
    HBRUSH__() : GdiObject(Kind::Brush) {}
    COLORREF colour = 0;
};

struct HFONT__ : GdiObject
{
    HFONT__() : GdiObject(Kind::Font) {}
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    std::u16string face;
};

struct HRGN__ : GdiObject
{
    HRGN__() : GdiObject(Kind::Region) {}
    RECT rect{};
};

struct HDC__
{
    bool memory = false;
    cairo_surface_t* surface = nullptr; // a surface context's target; null for memory contexts
    int originX = 0;
    int originY = 0;
    RECT bounds{}; // the surface area the context may touch
    RECT clip{};   // the selected clip, in context coordinates; empty rectangle = none
    bool clipped = false;
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    // The surface area drawn through the context (surface coordinates), unless a GDI+ graphics
    // was made on it: that may draw anywhere in its clip.
    RECT drawn{};
    bool drawnAnywhere = false;
};

namespace {

// Handles in address order: a set whose storage stays once it has grown, so that the objects of
// a paint come and go without allocating.
template <typename Value> class HandleSet
{
public:
    Value find(const void* handle) const
    {
        const auto it = position(handle);
        return it != entries_.end() && it->first == handle ? it->second : Value{};
    }
    void insert(const void* handle, Value value) { entries_.insert(position(handle), {handle, value}); }
    void erase(const void* handle)
    {
        const auto it = position(handle);
        if (it != entries_.end() && it->first == handle) {
            entries_.erase(it);
        }
    }

private:
    using Entry = std::pair<const void*, Value>;
    typename std::vector<Entry>::const_iterator position(const void* handle) const
    {
        return std::lower_bound(entries_.begin(), entries_.end(), handle, [](const Entry& e, const void* h) {
            return std::less<const void*>()(e.first, h);
        });
    }
    std::vector<Entry> entries_;
};

// What lives, so that stale handles are refused. GUI thread in practice; the lock keeps two
// plug-in editors on different threads apart all the same.
struct Registry
{
    std::mutex mutex;
    HandleSet<GdiObject*> objects;
    HandleSet<HDC> contexts;

    static Registry& instance()
    {
        static Registry registry;
        return registry;
    }
};

GdiObject* find(void* handle)
{
    return Registry::instance().objects.find(handle);
}

template <typename T> T* remember(T* object)
{
    Registry::instance().objects.insert(object, object);
    return object;
}

// A new object of a kind, made of a recycled one when there is one.
template <typename T> T* made()
{
    T* object = lx62::gdi::Recycler<T>::instance().take();
    if (!object) {
        return new T;
    }
    object->~T();
    return new (object) T;
}

template <typename T> void recycle(T* object)
{
    lx62::gdi::Recycler<T>::instance().give(object);
}

void recycle(GdiObject* object)
{
    switch (object->kind) {
    case Kind::Bitmap: {
        // Fresh pixels come from the system already black and are only touched where drawn;
        // clearing kept ones would cost more.
        auto* bitmap = static_cast<HBITMAP>(object);
        cairo_surface_destroy(bitmap->surface);
        bitmap->surface = nullptr;
        recycle(bitmap);
        break;
    }
    case Kind::Pen:
        recycle(static_cast<HPEN>(object));
        break;
    case Kind::Brush:
        recycle(static_cast<HBRUSH>(object));
        break;
    case Kind::Font:
        recycle(static_cast<HFONT>(object));
        break;
    case Kind::Region:
        recycle(static_cast<HRGN>(object));
        break;
    }
}

// The objects a fresh memory context starts with, never deleted by a caller; they go with the
// module.
struct Stock
{
    HBITMAP bitmap;
    HPEN pen;
    HBRUSH brush;
    HFONT font;

    static Stock& instance()
    {
        static Stock stock;
        return stock;
    }

    Stock(const Stock&) = delete;
    Stock& operator=(const Stock&) = delete;

private:
    Stock()
        : bitmap(remember(new HBITMAP__)), pen(remember(new HPEN__)), brush(remember(new HBRUSH__)),
          font(remember(new HFONT__))
    {
        bitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        brush->colour = RGB(255, 255, 255);
        for (GdiObject* o : objects()) {
            o->stock = true;
        }
    }
    // The registry was made before the first stock object was remembered, so it is still there.
    ~Stock()
    {
        for (GdiObject* o : objects()) {
            Registry::instance().objects.erase(o);
            delete o;
        }
    }
    std::array<GdiObject*, 4> objects() const { return {bitmap, pen, brush, font}; }
};

bool known(HDC dc)
{
    return dc && Registry::instance().contexts.find(dc) != nullptr;
}

// The surface a context draws into and the area of it that belongs to the context.
bool targetOf(HDC dc, cairo_surface_t*& surface, int& ox, int& oy, RECT& area)
{
    if (dc->memory) {
        surface = dc->bitmap->surface;
        ox = 0;
        oy = 0;
        area = {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    } else {
        surface = dc->surface;
        ox = dc->originX;
        oy = dc->originY;
        area = dc->bounds;
    }
    if (dc->clipped) {
        area.left = std::max(area.left, dc->clip.left + ox);
        area.top = std::max(area.top, dc->clip.top + oy);
        area.right = std::min(area.right, dc->clip.right + ox);
        area.bottom = std::min(area.bottom, dc->clip.bottom + oy);
    }
    return surface != nullptr;
}

template <typename T> void swapSelection(T*& slot, T* object, HGDIOBJ& previous)
{
    previous = slot;
    if (slot) {
        --slot->selections;
    }
    slot = object;
    ++object->selections;
}

void release(HDC dc)
{
    for (GdiObject* o : {static_cast<GdiObject*>(dc->bitmap), static_cast<GdiObject*>(dc->pen),
                         static_cast<GdiObject*>(dc->brush), static_cast<GdiObject*>(dc->font)}) {
        if (o) {
            --o->selections;
        }
    }
    if (dc->surface) {
        cairo_surface_destroy(dc->surface);
    }
}

} // namespace

HDC CreateCompatibleDC(HDC dc)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (dc && !known(dc)) {
        return nullptr;
    }
    Stock& stock = Stock::instance();
    HDC made = ::made<HDC__>();
    made->memory = true;
    HGDIOBJ ignored;
    swapSelection(made->bitmap, stock.bitmap, ignored);
    swapSelection(made->pen, stock.pen, ignored);
    swapSelection(made->brush, stock.brush, ignored);
    swapSelection(made->font, stock.font, ignored);
    r.contexts.insert(made, made);
    return made;
}

BOOL DeleteDC(HDC dc)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc) || !dc->memory) {
        return 0;
    }
    r.contexts.erase(dc);
    release(dc);
    recycle(dc);
    return 1;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc) || width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    HBITMAP bitmap = made<HBITMAP__>();
    bitmap->surface = surface;
    return remember(bitmap);
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    HPEN pen = made<HPEN__>();
    pen->style = style;
    pen->width = width;
    pen->colour = colour;
    return remember(pen);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    HBRUSH brush = made<HBRUSH__>();
    brush->colour = colour;
    return remember(brush);
}

HFONT CreateFontW(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, LPCWSTR faceName)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    HFONT font = made<HFONT__>();
    font->height = height;
    font->weight = weight;
    font->italic = italic != 0;
    if (faceName) {
        // LOGFONT keeps 31 characters of the face name.
        font->face.assign(faceName, std::min<size_t>(lx62::text::length(faceName), 31));
    }
    return remember(font);
}

HFONT CreateFontIndirectW(const LOGFONTW* description)
{
    if (!description) {
        return nullptr;
    }
    char16_t face[32] = {};
    std::copy(std::begin(description->lfFaceName), std::end(description->lfFaceName), face);
    face[31] = 0;
    return CreateFontW(description->lfHeight, description->lfWidth, description->lfEscapement,
                       description->lfOrientation, description->lfWeight, description->lfItalic,
                       description->lfUnderline, description->lfStrikeOut, description->lfCharSet,
                       description->lfOutPrecision, description->lfClipPrecision, description->lfQuality,
                       description->lfPitchAndFamily, face[0] ? face : nullptr);
}

int GetObjectW(HGDIOBJ object, int size, void* buffer)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    GdiObject* o = find(object);
    if (!o || o->kind != Kind::Font || !buffer || size < static_cast<int>(sizeof(LOGFONTW))) {
        return 0;
    }
    const auto* font = static_cast<HFONT>(o);
    LOGFONTW description{};
    description.lfHeight = font->height;
    description.lfWeight = font->weight;
    description.lfItalic = font->italic ? 1 : 0;
    const size_t count = std::min<size_t>(font->face.size(), 31);
    std::copy(font->face.begin(), font->face.begin() + static_cast<std::ptrdiff_t>(count),
              description.lfFaceName);
    std::memcpy(buffer, &description, sizeof description);
    return static_cast<int>(sizeof description);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    HRGN region = made<HRGN__>();
    region->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom)};
    return remember(region);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    GdiObject* o = find(object);
    if (!known(dc) || !o) {
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case Kind::Bitmap:
        // A bitmap goes into one memory context at a time.
        if (!dc->memory || (o->selections > 0 && dc->bitmap != o && !o->stock)) {
            return nullptr;
        }
        swapSelection(dc->bitmap, static_cast<HBITMAP>(o), previous);
        break;
    case Kind::Pen:
        swapSelection(dc->pen, static_cast<HPEN>(o), previous);
        break;
    case Kind::Brush:
        swapSelection(dc->brush, static_cast<HBRUSH>(o), previous);
        break;
    case Kind::Font:
        swapSelection(dc->font, static_cast<HFONT>(o), previous);
        break;
    case Kind::Region: {
        const RECT& rect = static_cast<HRGN>(o)->rect;
        dc->clip = rect;
        dc->clipped = true;
        const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(empty ? NULLREGION : SIMPLEREGION));
    }
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    GdiObject* o = find(object);
    if (!o || o->stock || o->selections > 0) {
        return 0;
    }
    r.objects.erase(object);
    recycle(o);
    return 1;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc)) {
        return ERROR_REGION;
    }
    if (!region) {
        dc->clipped = false;
        return SIMPLEREGION;
    }
    GdiObject* o = find(region);
    if (!o || o->kind != Kind::Region) {
        return ERROR_REGION;
    }
    dc->clip = region->rect;
    dc->clipped = true;
    return dc->clip.right <= dc->clip.left || dc->clip.bottom <= dc->clip.top ? NULLREGION : SIMPLEREGION;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dest) || (rop == SRCCOPY && !known(source))) {
        return 0;
    }
    if (rop != SRCCOPY && rop != BLACKNESS && rop != WHITENESS) {
        return 0;
    }
    if (width <= 0 || height <= 0) {
        return 1;
    }
    cairo_surface_t* target = nullptr;
    int ox = 0, oy = 0;
    RECT area{};
    if (!targetOf(dest, target, ox, oy, area)) {
        return 0;
    }
    const RECT copied{std::max(area.left, x + ox), std::max(area.top, y + oy),
                      std::min(area.right, x + ox + width), std::min(area.bottom, y + oy + height)};
    if (copied.right > copied.left && copied.bottom > copied.top) {
        RECT& drawn = dest->drawn;
        drawn = drawn.right > drawn.left
                    ? RECT{std::min(drawn.left, copied.left), std::min(drawn.top, copied.top),
                           std::max(drawn.right, copied.right), std::max(drawn.bottom, copied.bottom)}
                    : copied;
    }
    if (rop == SRCCOPY && copied.right > copied.left && copied.bottom > copied.top) {
        cairo_surface_t* from = nullptr;
        int sox = 0, soy = 0;
        RECT sourceArea{};
        targetOf(source, from, sox, soy, sourceArea);
        if (lx62::gdi::copyPixels(from, sx + sox + copied.left - (x + ox), sy + soy + copied.top - (y + oy), target,
                                  copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top,
                                  lx62::gdi::CopyMode::Source)) {
            return 1;
        }
    }
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_rectangle(cr, x + ox, y + oy, width, height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (rop == SRCCOPY) {
        cairo_surface_t* from = nullptr;
        int sox = 0, soy = 0;
        RECT sourceArea{};
        targetOf(source, from, sox, soy, sourceArea);
        cairo_surface_flush(from);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(from);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, (sx + sox) - (x + ox), (sy + soy) - (y + oy));
        cairo_pattern_set_matrix(pattern, &m);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    } else {
        const double level = rop == WHITENESS ? 1.0 : 0.0;
        cairo_set_source_rgb(cr, level, level, level);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return 1;
}

BOOL GetDCSize(HDC dc, SIZE* size)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc) || !size) {
        return 0;
    }
    if (dc->memory) {
        *size = {cairo_image_surface_get_width(dc->bitmap->surface),
                 cairo_image_surface_get_height(dc->bitmap->surface)};
    } else {
        *size = {dc->bounds.right - dc->bounds.left, dc->bounds.bottom - dc->bounds.top};
    }
    return 1;
}

namespace lx62::gdi {

HDC createSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT& clip)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    Stock& stock = Stock::instance();
    HDC made = ::made<HDC__>();
    made->surface = cairo_surface_reference(surface);
    made->originX = originX;
    made->originY = originY;
    made->bounds = clip;
    HGDIOBJ ignored;
    swapSelection(made->pen, stock.pen, ignored);
    swapSelection(made->brush, stock.brush, ignored);
    swapSelection(made->font, stock.font, ignored);
    r.contexts.insert(made, made);
    return made;
}

bool deleteSurfaceDC(HDC dc)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc) || dc->memory) {
        return false;
    }
    r.contexts.erase(dc);
    release(dc);
    recycle(dc);
    return true;
}

bool dcTarget(HDC dc, DCTarget& target)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc)) {
        return false;
    }
    dc->drawnAnywhere = true;
    return targetOf(dc, target.surface, target.originX, target.originY, target.clip);
}

bool drawnArea(HDC dc, RECT& area)
{
    Registry& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    if (!known(dc) || dc->drawnAnywhere) {
        return false;
    }
    area = dc->drawn;
    return true;
}

} // namespace lx62::gdi
