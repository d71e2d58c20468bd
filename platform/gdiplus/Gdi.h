// The GDI subset the plug-in editors use: device contexts over a surface, memory contexts with a
// selected bitmap, the stock-like pen, brush and font objects, clip regions, and BitBlt.
//
// Handles are pointers to objects of this library; every object made here is known to it, so a
// stale or foreign handle answers failure instead of touching memory. Drawing surfaces are cairo
// image surfaces: 32-bit pixels without alpha (RGB24), as GDI bitmaps compatible with a screen.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

struct HDC__;
struct HBITMAP__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HRGN__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HRGN = HRGN__*;
using HGDIOBJ = void*;
using COLORREF = uint32_t;
using LPCWSTR = const char16_t*;
using BYTE = uint8_t;

struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct POINT
{
    int32_t x;
    int32_t y;
};

struct SIZE
{
    int32_t cx;
    int32_t cy;
};

// The description of a font, as CreateFontIndirectW takes it and GetObjectW answers it.
struct LOGFONTW
{
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char16_t lfFaceName[32];
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_NULL = 5;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int ERROR_REGION = 0;
// SelectObject's answer for a region it could not select.
inline constexpr uintptr_t HGDI_ERROR = ~uintptr_t(0);

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// An uninitialised GDI bitmap reads as black here.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
// Only height, weight, italic and the face name matter when drawing.
HFONT CreateFontIndirectW(const LOGFONTW* description);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// The previously selected object of that kind, or null (HGDI_ERROR for a region) on failure.
// A region is copied into the context's clip, as on Windows, and answers the region type.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// False for a stock object, an object still selected into a context, or an unknown handle.
BOOL DeleteObject(HGDIOBJ object);
// Fonts only: fills a LOGFONTW (size at least sizeof(LOGFONTW)) and answers its size; 0 for
// anything else or a too small buffer.
int GetObjectW(HGDIOBJ object, int size, void* buffer);
// Null resets the clip to the whole surface.
int SelectClipRgn(HDC dc, HRGN region);
// Copies from `source` at (sx, sy) to `dest` at (x, y), within the destination's clip. SRCCOPY,
// BLACKNESS and WHITENESS; other operations answer false.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Width and height of the bitmap selected into a memory context, or of the context's surface.
BOOL GetDCSize(HDC dc, SIZE* size);

typedef struct _cairo_surface cairo_surface_t;

namespace lx62::gdi {

// For the window layer: a context drawing into `surface` (which it keeps a reference to) with
// (0, 0) of the context at (originX, originY) of the surface, limited to `clip` (surface
// coordinates). Released with deleteSurfaceDC, which answers false for any other context.
HDC createSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT& clip);
bool deleteSurfaceDC(HDC dc);

// What GDI+ needs of a context: the surface it draws into now (the selected bitmap of a memory
// context), where the context's (0, 0) lies on it, and the clip in surface coordinates. False for
// an unknown context. The surface stays owned by the context.
struct DCTarget
{
    cairo_surface_t* surface = nullptr;
    int originX = 0;
    int originY = 0;
    RECT clip{};
};
bool dcTarget(HDC dc, DCTarget& target);

// The surface area drawn through a context so far (surface coordinates; empty when nothing was),
// for the window layer to show only that. False for an unknown context, or one that handed its
// target to GDI+ (dcTarget), since GDI+ may draw anywhere in the context's clip.
bool drawnArea(HDC dc, RECT& area);

} // namespace lx62::gdi
