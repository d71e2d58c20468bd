// Drawing for the view tree: a draw context over a GDI+ graphics object (colours, pen, clip and
// a drawing offset added to every coordinate), an offscreen context drawing into a bitmap,
// bitmaps over GDI+ images with alpha-blended drawing, font descriptions with the module's eight
// static fonts, and the module-wide GDI+ start-up.
#pragma once

#include "framework/vstgui/CBaseObject.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/Stream.h"
#include "platform/window/Window.h"

#include <atomic>
#include <string>
#include <vector>

class CFrame;
class CBitmap;

class CFontDesc : public CBaseObject
{
public:
    CFontDesc(const char* name = nullptr, int32_t size = 0, int32_t style = 0);
    // The same text does nothing; otherwise the name is replaced and the platform font dropped.
    void setName(const char* name);
    const char* getName() const { return name_.c_str(); }
    int32_t getSize() const { return size_; }
    void setSize(int32_t size) { size_ = size; }
    int32_t getStyle() const { return style_; }
    void setStyle(int32_t style) { style_ = style; }
    void freePlatformFont();
    Gdiplus::GpFont* getPlatformFont() const { return platformFont_; }

protected:
    ~CFontDesc() override;

private:
    std::string name_;
    int32_t size_;
    int32_t style_;
    Gdiplus::GpFont* platformFont_ = nullptr;
};

// The eight static fonts: "Arial" 12 (every context's default), 18, 14, 12, 11, 10, 9 and
// "Symbol" 13.
CFontDesc* kSystemFont();
CFontDesc* kNormalFontVeryBig();
CFontDesc* kNormalFontBig();
CFontDesc* kNormalFont();
CFontDesc* kNormalFontSmall();
CFontDesc* kNormalFontSmaller();
CFontDesc* kNormalFontVerySmall();
CFontDesc* kSymbolFont();

// GDI+ runs while a frame or a bitmap exists: each acquires at creation and releases at
// destruction; the last release shuts GDI+ down.
class GDIPlusGlobals : public CBaseObject
{
public:
    static void acquire();
    static void release();
    static bool isStarted();

private:
    GDIPlusGlobals();
    ~GDIPlusGlobals() override;
    ULONG_PTR token_ = 0;
};

// The plug-in module whose resources bitmaps load from.
void setVstguiInstance(HINSTANCE instance);
HINSTANCE getVstguiInstance();

class CDrawContext : public CBaseObject
{
public:
    enum LineStyle : int32_t
    {
        kLineSolid = 0,
        kLineOnOffDash = 1,
    };
    enum DrawMode : int32_t
    {
        kCopyMode = 0,
        kAntialias = 3,
    };
    enum DrawStyle : int32_t
    {
        kDrawStroked = 0,
        kDrawFilled = 1,
        kDrawFilledAndStroked = 2,
    };

    // On a device context, or on the window's own one (given back at destruction).
    CDrawContext(CFrame* frame, HDC dc, HWND window);

    void setLineStyle(int32_t style);
    int32_t getLineStyle() const { return lineStyle_; }
    void setLineWidth(int32_t width);
    int32_t getLineWidth() const { return lineWidth_; }
    void setDrawMode(int32_t mode);
    int32_t getDrawMode() const { return drawMode_; }
    // In the coordinates of the drawing offset; kept with the offset applied.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& out) const;
    void resetClipRect();
    void setFontColor(const CColor& color);
    CColor getFontColor() const { return fontColor_; }
    void setFrameColor(const CColor& color);
    CColor getFrameColor() const { return frameColor_; }
    void setFillColor(const CColor& color);
    CColor getFillColor() const { return fillColor_; }
    void drawRect(const CRect& rect, int32_t style = kDrawStroked);
    // size <= 0 keeps the font's size and style -1 its style; anything else makes a new
    // description of the same name.
    void setFont(CFontDesc* font, int32_t size = 0, int32_t style = -1);
    CFontDesc* getFont() const { return font_; }

    void setOffset(const CPoint& offset) { offset_ = offset; }
    CPoint getOffset() const { return offset_; }
    CPoint getWindowOrigin() const { return windowOrigin_; }
    CFrame* getFrame() const { return frame_; }
    HDC getSystemContext() const { return dc_; }
    Gdiplus::GpGraphics* getGraphics() const { return graphics_; }
    // How many times the GDI+ clip was changed, and the last failing GDI+ status.
    int32_t getClipChanges() const { return clipChanges_; }
    Gdiplus::Status getLastStatus() const { return lastStatus_; }

protected:
    // The frame paints through a context on its stack, which no view keeps: no allocation a paint.
    friend class CFrame;

    // For the offscreen context: no device context, no window.
    explicit CDrawContext(CFrame* frame);
    ~CDrawContext() override;
    void initGraphics(Gdiplus::GpGraphics* graphics);
    void record(Gdiplus::Status status);
    static CRect defaultClip(CFrame* frame);

private:
    void applyDefaults();

    CPoint windowOrigin_;
    CPoint offset_;
    HDC dc_ = nullptr;
    bool ownsDc_ = false;
    HWND window_ = nullptr;
    CFrame* frame_ = nullptr;
    CFontDesc* font_ = nullptr;
    CColor fontColor_ = kWhiteCColor;
    CPoint penPosition_;
    int32_t lineWidth_ = 1;
    CColor frameColor_ = kWhiteCColor;
    CColor fillColor_ = kBlackCColor;
    int32_t lineStyle_ = kLineSolid;
    int32_t drawMode_ = kCopyMode;
    CRect clip_;
    Gdiplus::GpGraphics* graphics_ = nullptr;
    Gdiplus::GpPen* pen_ = nullptr;
    Gdiplus::GpSolidFill* fillBrush_ = nullptr;
    Gdiplus::GpSolidFill* fontBrush_ = nullptr;
    Gdiplus::Status lastStatus_ = Gdiplus::Ok;
    int32_t clipChanges_ = 0;
};

class COffscreenContext : public CDrawContext
{
public:
    // The bitmap starts fully transparent; the background colour is recorded.
    COffscreenContext(CFrame* frame, int32_t width, int32_t height, const CColor& background = kBlackCColor);

    // The bitmap drawn into `destination` at `rect`, read from `source`.
    void copyFrom(CDrawContext* destination, const CRect& rect, const CPoint& source = CPoint{});
    CBitmap* getBitmap() const { return bitmap_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    CColor getBackgroundColor() const { return background_; }

protected:
    ~COffscreenContext() override;

private:
    CBitmap* bitmap_;
    int32_t width_;
    int32_t height_;
    CColor background_;
};

class CBitmap : public CBaseObject
{
public:
    // A new transparent 32-bit image.
    CBitmap(CFrame* frame, int32_t width, int32_t height);
    // Loaded from the module's resources ("DATA", PNG); 0 x 0 when there is none.
    explicit CBitmap(const char* resourceName);
    // The same by integer resource identifier.
    explicit CBitmap(int32_t resourceId);

    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint{});
    virtual void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint{});
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset,
                                uint8_t alpha);
    virtual void dispose();
    // The "DATA" resource of the name decoded; failing that, the bitmap resource of the name.
    virtual bool loadFromResource(const char* name);
    // An integer identifier names the resource "#<id>", as on Windows.
    virtual bool loadFromResource(int32_t id);
    // Disposes, answers false.
    virtual bool disposeAndRefuse();

    // Image sources made into the GDI+ image when it is first needed. Pixels: 32-bit
    // premultiplied ARGB rows of width x 4 bytes (a buffer of another size is refused). A GDI
    // bitmap is owned from here on; its size is read now.
    bool setPixels(int32_t width, int32_t height, std::vector<uint32_t> pixels);
    void setGdiBitmap(HBITMAP bitmap);
    HBITMAP getGdiBitmap() const { return gdiBitmap_; }
    // The cached image, or one made from the pixel buffer or the GDI bitmap; null without any.
    Gdiplus::GpImage* ensureImage();
    // 0 integer identifier, 1 name, 2 none.
    int32_t getResourceType() const { return type_; }
    int32_t getResourceId() const { return id_; }
    const std::string& getResourceName() const { return name_; }

    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    void setTransparentColor(const CColor& color) { transparent_ = color; }
    CColor getTransparentColor() const { return transparent_; }
    Gdiplus::GpImage* getImage() const { return image_; }

protected:
    ~CBitmap() override;

private:
    bool load(const std::u16string& name);

    int32_t type_ = 2; // 0 integer identifier, 1 name, 2 none
    int32_t id_ = 0;
    std::string name_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    CColor transparent_ = kTransparentCColor;
    Gdiplus::GpImage* image_ = nullptr;
    HBITMAP gdiBitmap_ = nullptr;
    std::vector<uint32_t> pixels_;
};

// A read-only stream over a module resource, for decoding images.
class ResourceStream : public IStream
{
public:
    ResourceStream();
    // Covers the resource's locked data; false when there is no such resource.
    bool open(HINSTANCE module, const char16_t* name, const char16_t* type);
    // Over given bytes (not owned).
    void openBytes(const void* data, uint32_t size);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                             ULARGE_INTEGER* written);
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags);
    virtual HRESULT STDMETHODCALLTYPE Revert();
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type);
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type);
    // The size, into `size` (the rest of the system's STATSTG record is not used here).
    virtual HRESULT STDMETHODCALLTYPE Stat(ULARGE_INTEGER* size, DWORD flags);
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** stream);

    uint32_t position() const { return position_; }

private:
    virtual ~ResourceStream() = default;

    std::atomic<ULONG> references_{1};
    const uint8_t* data_ = nullptr;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
};
