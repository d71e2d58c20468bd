// Drawing of the view tree: the draw context's state changes, rectangles and clip, offscreen
// contexts and bitmaps with alpha blending, fonts, the GDI+ start-up and the resource stream.
#include "framework/vstgui/CDrawContext.h"
#include "framework/vstgui/CFrame.h"
#include "platform/gdiplus/Gdi.h"
#include "platform/gdiplus/Resources.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Gdiplus;

namespace {

ARGB pixelOf(CBitmap* bitmap, int x, int y)
{
    ARGB colour = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(bitmap->getImage()), x, y, &colour);
    return colour;
}

class DrawContextTest : public ::testing::Test
{
protected:
    void SetUp() override { frame_ = new CFrame(CRect{0, 0, 64, 48}, nullptr, nullptr); }
    void TearDown() override { frame_->forget(); }
    CFrame* frame_ = nullptr;
};

TEST_F(DrawContextTest, StartsWithTheDefaultsAndSkipsUnchangedClips)
{
    auto* context = new COffscreenContext(frame_, 64, 48);
    EXPECT_EQ(context->getFrameColor(), kWhiteCColor);
    EXPECT_EQ(context->getFillColor(), kBlackCColor);
    EXPECT_EQ(context->getFontColor(), kWhiteCColor);
    EXPECT_EQ(context->getLineWidth(), 1);
    EXPECT_EQ(context->getFont(), kSystemFont());
    const int32_t before = context->getClipChanges();
    context->setClipRect(CRect{5, 5, 20, 20});
    context->setClipRect(CRect{5, 5, 20, 20});
    EXPECT_EQ(context->getClipChanges(), before + 1);
    context->setOffset(CPoint{10, 10});
    CRect clip;
    context->getClipRect(clip);
    EXPECT_EQ(clip, (CRect{-5, -5, 10, 10})) << "read back relative to the drawing offset";
    context->resetClipRect();
    context->setOffset(CPoint{});
    context->getClipRect(clip);
    EXPECT_EQ(clip, (CRect{0, 0, 64, 48})) << "the frame's rectangle";
    EXPECT_EQ(context->getLastStatus(), Ok);
    context->forget();
}

TEST_F(DrawContextTest, RectanglesAreNormalisedAndStrokedInsideTheRightAndBottomEdges)
{
    auto* context = new COffscreenContext(frame_, 64, 48);
    context->setFrameColor(CColor{255, 0, 0, 255});
    context->drawRect(CRect{30, 30, 10, 10});
    CBitmap* bitmap = context->getBitmap();
    EXPECT_EQ(pixelOf(bitmap, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixelOf(bitmap, 29, 29), 0xFFFF0000u);
    EXPECT_EQ(pixelOf(bitmap, 30, 30) >> 24, 0u) << "one pixel inside the right and bottom edges";
    EXPECT_EQ(pixelOf(bitmap, 20, 20) >> 24, 0u) << "stroked only";
    context->setFillColor(CColor{0, 0, 255, 255});
    context->setOffset(CPoint{20, 0});
    context->drawRect(CRect{20, 20, 30, 30}, CDrawContext::kDrawFilled);
    EXPECT_EQ(pixelOf(bitmap, 45, 25), 0xFF0000FFu) << "moved by the drawing offset";
    context->forget();
}

TEST_F(DrawContextTest, FontsAreReusedOrMadeAndAlphaBlendingHalvesOnlyTheDrawnArea)
{
    auto* context = new COffscreenContext(frame_, 64, 48);
    context->setFont(kSystemFont(), 0, -1);
    EXPECT_EQ(context->getFont(), kSystemFont());
    context->setFont(kSystemFont(), 14, -1);
    ASSERT_NE(context->getFont(), kSystemFont());
    EXPECT_STREQ(context->getFont()->getName(), "Arial");
    EXPECT_EQ(context->getFont()->getSize(), 14);
    EXPECT_EQ(kSymbolFont()->getSize(), 13);

    auto* source = new COffscreenContext(frame_, 16, 16);
    source->setFillColor(CColor{0, 255, 0, 255});
    source->drawRect(CRect{0, 0, 16, 16}, CDrawContext::kDrawFilled);
    source->getBitmap()->drawAlphaBlend(context, CRect{0, 0, 8, 8}, CPoint{}, 128);
    const ARGB blended = pixelOf(context->getBitmap(), 4, 4);
    EXPECT_NEAR(static_cast<int>(blended >> 24), 128, 2);
    EXPECT_EQ(pixelOf(context->getBitmap(), 12, 12) >> 24, 0u) << "outside the drawn area";
    source->copyFrom(context, CRect{20, 20, 36, 36});
    EXPECT_EQ(pixelOf(context->getBitmap(), 30, 30), 0xFF00FF00u);
    source->forget();
    context->forget();
}

TEST_F(DrawContextTest, AContainerDrawsTheSameThroughItsOwnOffscreen)
{
    auto render = [this](bool offscreen) {
        auto* box = new CViewContainer(CRect{8, 8, 40, 40}, frame_);
        box->setBackgroundColor(CColor{200, 100, 50, 255});
        box->useOffscreen(offscreen);
        auto* transparent = new CViewContainer(CRect{4, 4, 12, 12}, frame_);
        transparent->setTransparency(true);
        transparent->setBackgroundColor(CColor{0, 0, 255, 255}); // opaque: draws nothing
        auto* faint = new CViewContainer(CRect{16, 16, 24, 24}, frame_);
        faint->setTransparency(true);
        faint->setBackgroundColor(CColor{0, 0, 255, 128}); // not opaque: fills
        box->addView(transparent);
        box->addView(faint);
        frame_->addView(box);
        auto* target = new COffscreenContext(frame_, 64, 48);
        frame_->draw(target);
        std::vector<ARGB> pixels;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                pixels.push_back(pixelOf(target->getBitmap(), x, y));
            }
        }
        target->forget();
        frame_->removeView(box, true);
        return pixels;
    };
    const std::vector<ARGB> direct = render(false);
    EXPECT_EQ(direct[static_cast<size_t>(20 * 64 + 20)], 0xFFC86432u) << "the container's colour";
    EXPECT_EQ(direct[static_cast<size_t>(14 * 64 + 14)], 0xFFC86432u) << "the transparent child drew nothing";
    EXPECT_NE(direct[static_cast<size_t>(28 * 64 + 28)], 0xFFC86432u) << "the faint child filled";
    EXPECT_EQ(direct[0], 0xFF000000u) << "the frame's own black";
    EXPECT_EQ(render(true), direct);
}

TEST(GdiplusGlobals, RunWhileABitmapOrFrameLives)
{
    ASSERT_FALSE(GDIPlusGlobals::isStarted());
    auto* bitmap = new CBitmap(nullptr, 4, 4);
    auto* frame = new CFrame(CRect{0, 0, 10, 10}, nullptr, nullptr);
    EXPECT_TRUE(GDIPlusGlobals::isStarted());
    bitmap->forget();
    EXPECT_TRUE(GDIPlusGlobals::isStarted());
    frame->forget();
    EXPECT_FALSE(GDIPlusGlobals::isStarted());
    auto* missing = new CBitmap("no such image");
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(missing->getImage(), nullptr);
    missing->forget();
}

TEST(ResourceStreamTest, ReadsAndSeeksStayInsideTheData)
{
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i);
    }
    auto* stream = new ResourceStream;
    stream->openBytes(data.data(), 100);
    LARGE_INTEGER to{};
    to.QuadPart = 80;
    ULARGE_INTEGER at{};
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 80u);
    uint8_t buffer[40] = {};
    ULONG read = 7;
    // A read past the end gets what remains and says so.
    EXPECT_EQ(stream->Read(buffer, 40, &read), S_FALSE);
    EXPECT_EQ(read, 20u);
    EXPECT_EQ(buffer[19], 99);
    EXPECT_EQ(stream->position(), 100u);
    EXPECT_EQ(stream->Read(buffer, 1, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    to.QuadPart = 80;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Read(buffer, 20, &read), S_OK);
    EXPECT_EQ(read, 20u);
    EXPECT_EQ(buffer[0], 80);
    to.QuadPart = 100;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), S_OK) << "the end itself";
    to.QuadPart = 101;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_SET, nullptr), S_FALSE);
    to.QuadPart = -1;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_CUR, nullptr), S_OK);
    EXPECT_EQ(stream->position(), 99u);
    to.QuadPart = -150;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_CUR, nullptr), S_FALSE);
    EXPECT_EQ(stream->position(), 99u);
    to.QuadPart = -10;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 90u);
    to.QuadPart = 1;
    EXPECT_EQ(stream->Seek(to, STREAM_SEEK_END, nullptr), S_FALSE);
    EXPECT_EQ(stream->Seek(to, 7, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Revert(), S_OK);
    EXPECT_EQ(stream->position(), 0u);
    ULARGE_INTEGER size{};
    EXPECT_EQ(stream->Stat(&size, 0), S_OK);
    EXPECT_EQ(size.QuadPart, 100u);
    EXPECT_EQ(stream->Write(buffer, 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(stream->Clone(nullptr), E_NOTIMPL);
    IStream* same = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&same)), S_OK);
    EXPECT_EQ(same, stream);
    same->Release();
    void* none = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(stream->Release(), 0u);
}

} // namespace

// --- Bitmap sources ------------------------------------------------------------------------------

namespace {

// A 3 x 2 PNG of one colour, made once; the resource table points at its bytes.
unsigned char pngBytes[4096];
size_t pngSize = 0;

void makePng()
{
    if (pngSize) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.0, 0.5, 1.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png_stream(
        surface,
        [](void*, const unsigned char* data, unsigned int length) {
            if (pngSize + length > sizeof pngBytes) {
                return CAIRO_STATUS_WRITE_ERROR;
            }
            std::memcpy(pngBytes + pngSize, data, length);
            pngSize += length;
            return CAIRO_STATUS_SUCCESS;
        },
        nullptr);
    cairo_surface_destroy(surface);
}

lx62::gdiplus::ModuleResource bitmapResources[] = {
    {u"DATA", u"#7", pngBytes, 0},
    {u"BITMAP", u"ONLY_BITMAP", pngBytes, 0},
    {u"PNG", u"WRONG_TYPE", pngBytes, 0},
};

} // namespace

TEST_F(DrawContextTest, BitmapsLoadByIdentifierOrNameFromDataThenBitmapResources)
{
    makePng();
    ASSERT_GT(pngSize, 0u);
    for (auto& resource : bitmapResources) {
        resource.size = pngSize;
    }
    lx62::gdiplus::ModuleResourceRegistration registration(bitmapResources, 3);
    const HINSTANCE before = getVstguiInstance();
    setVstguiInstance(LX62_THIS_MODULE);

    auto* byId = new CBitmap(7);
    EXPECT_EQ(byId->getResourceType(), 0);
    EXPECT_EQ(byId->getResourceId(), 7);
    EXPECT_EQ(byId->getWidth(), 3);
    EXPECT_EQ(byId->getHeight(), 2);
    EXPECT_EQ(pixelOf(byId, 2, 1), 0xFF0080FFu);
    EXPECT_FALSE(byId->loadFromResource(8));
    EXPECT_EQ(byId->getWidth(), 0);
    EXPECT_EQ(byId->getImage(), nullptr);
    byId->forget();

    auto* fallback = new CBitmap("only_bitmap");
    EXPECT_EQ(fallback->getResourceType(), 1);
    EXPECT_EQ(fallback->getWidth(), 3) << "found as a bitmap resource";
    EXPECT_FALSE(fallback->loadFromResource("wrong_type"));
    EXPECT_FALSE(fallback->loadFromResource("#7x"));
    EXPECT_TRUE(fallback->loadFromResource("#7")) << "the text form of an identifier";
    EXPECT_FALSE(fallback->disposeAndRefuse());
    EXPECT_EQ(fallback->getImage(), nullptr);
    fallback->forget();
    setVstguiInstance(before);
}

TEST_F(DrawContextTest, BitmapsFromPixelsOrAGdiBitmapMakeTheirImageWhenFirstDrawn)
{
    auto* context = new COffscreenContext(frame_, 8, 8);
    auto* bitmap = new CBitmap(nullptr, 1, 1);
    EXPECT_FALSE(bitmap->setPixels(2, 2, std::vector<uint32_t>(3))) << "a buffer of another size";
    EXPECT_EQ(bitmap->getWidth(), 1);
    // Premultiplied: half-transparent red is 0x80800000.
    ASSERT_TRUE(bitmap->setPixels(2, 2, {0xFF00FF00u, 0xFF00FF00u, 0x80800000u, 0x80800000u}));
    EXPECT_EQ(bitmap->getImage(), nullptr) << "made when needed";
    bitmap->draw(context, CRect{1, 1, 3, 3});
    ASSERT_NE(bitmap->getImage(), nullptr);
    EXPECT_EQ(pixelOf(context->getBitmap(), 1, 1), 0xFF00FF00u);
    EXPECT_EQ(pixelOf(context->getBitmap(), 2, 2) >> 24, 0x80u);
    EXPECT_EQ(pixelOf(context->getBitmap(), 2, 2) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixelOf(context->getBitmap(), 3, 3), 0u);

    // A white GDI bitmap, owned by the CBitmap from here on.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP gdi = CreateCompatibleBitmap(dc, 3, 2);
    EXPECT_NE(gdi, nullptr);
    HGDIOBJ previous = SelectObject(dc, gdi);
    BitBlt(dc, 0, 0, 3, 2, nullptr, 0, 0, WHITENESS);
    SelectObject(dc, previous);
    DeleteDC(dc);
    bitmap->setGdiBitmap(gdi);
    EXPECT_EQ(bitmap->getGdiBitmap(), gdi);
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 2);
    bitmap->draw(context, CRect{4, 4, 7, 6});
    EXPECT_EQ(pixelOf(context->getBitmap(), 6, 5), 0xFFFFFFFFu);
    bitmap->dispose();
    EXPECT_EQ(bitmap->getGdiBitmap(), nullptr);
    EXPECT_FALSE(DeleteObject(gdi)) << "disposing deleted the GDI bitmap";
    bitmap->forget();
    context->forget();
}
