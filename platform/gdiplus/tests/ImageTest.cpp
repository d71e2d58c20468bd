#include "platform/file/tests/FileSizeLimit.h"
#include "platform/gdiplus/tests/GdiplusTestSupport.h"

#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lx62::gdiplus::test {
namespace {

std::string workFolder()
{
    const char* work = std::getenv("LX62_TEST_WORK");
    std::filesystem::path folder = work ? work : std::filesystem::temp_directory_path() / "lx62_gdiplus_test";
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image decoded from bytes the way the editors load their resources.
GpImage* decode(const std::vector<unsigned char>& bytes, Status* status = nullptr)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    void* data = GlobalLock(memory);
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(memory, 1, &stream), S_OK);
    GpImage* image = nullptr;
    const Status result = GdipLoadImageFromStream(stream, &image);
    stream->Release();
    if (status) {
        *status = result;
    }
    return image;
}

class ImageTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(session_.status(), Ok); }

    // A 4 x 4 source: columns red, green, blue, magenta; the last row half transparent.
    static void paintSource(Surface& s)
    {
        const ARGB columns[] = {kRed, kGreen, kBlue, kMagenta};
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const ARGB c = y == 3 ? (columns[x] & 0x00FFFFFF) | 0x80000000 : columns[x];
                ASSERT_EQ(GdipBitmapSetPixel(s.bitmap(), x, y, c), Ok);
            }
        }
    }

    GdiplusSession session_;
};

// A picture saved over another on a full disk: refused, and the old picture stays whole and alone.
TEST_F(ImageTest, PngSavedOnAFullDiskKeepsTheOldPicture)
{
    Surface small(4, 4);
    paintSource(small);
    const std::filesystem::path folder = std::filesystem::path(workFolder()) / "full-disk";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "kept.png").string();
    ASSERT_EQ(GdipSaveImageToFile(small.bitmap(), text::utf8ToUtf16(path).c_str(), &PngEncoderClsid, nullptr), Ok);
    const auto old = readFile(path);
    Surface large(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(GdipBitmapSetPixel(large.bitmap(), x, y, 0xFF000000u | static_cast<ARGB>(x * 7919 + y * 104729)), Ok);
        }
    }
    {
        const lx62::file::testing::FileSizeLimit limit(old.size() + 64);
        EXPECT_EQ(GdipSaveImageToFile(large.bitmap(), text::utf8ToUtf16(path).c_str(), &PngEncoderClsid, nullptr),
                  Win32Error);
    }
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixel)
{
    Surface source(4, 4);
    paintSource(source);
    const std::string path = workFolder() + "/roundtrip.png";
    ASSERT_EQ(
        GdipSaveImageToFile(source.bitmap(), text::utf8ToUtf16(path).c_str(), &PngEncoderClsid, nullptr), Ok);
    GpImage* image = decode(readFile(path));
    ASSERT_NE(image, nullptr);
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 4u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            ARGB back = 0;
            ASSERT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &back), Ok);
            const ARGB sent = source.pixel(x, y);
            // Half-transparent pixels go through premultiplication twice.
            EXPECT_EQ(back >> 24, sent >> 24) << x << "," << y;
            EXPECT_NEAR(static_cast<int>((back >> 16) & 255), static_cast<int>((sent >> 16) & 255), 2);
            EXPECT_NEAR(static_cast<int>(back & 255), static_cast<int>(sent & 255), 2);
        }
    }
    GdipDisposeImage(image);
}

TEST_F(ImageTest, BytesThatAreNoPngAreRefused)
{
    Status status = Ok;
    EXPECT_EQ(decode({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, &status), nullptr);
    EXPECT_EQ(status, UnknownImageFormat);
    std::vector<unsigned char> truncated = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    EXPECT_EQ(decode(truncated, &status), nullptr);
    EXPECT_EQ(status, UnknownImageFormat);
}

TEST_F(ImageTest, PlainCopyTakesTheSourcePixelsWithTheirAlpha)
{
    Surface source(4, 4);
    paintSource(source);
    Surface target(10, 10);
    target.fill(kWhite);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), source.bitmap(), 5, 5, 2, 2, 1, 2, 2, 2, UnitPixel,
                                     nullptr, nullptr, nullptr),
              Ok);
    EXPECT_EQ(target.pixel(5, 5), kGreen);
    EXPECT_EQ(target.pixel(6, 5), kBlue);
    EXPECT_EQ(target.pixel(4, 5), kWhite);
    EXPECT_EQ(target.pixel(7, 5), kWhite);
    // The half-transparent row blends over white.
    const ARGB blended = target.pixel(5, 6);
    EXPECT_EQ(blended >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 255), 127, 2);
    EXPECT_EQ((blended >> 8) & 255, 255u);
}

TEST_F(ImageTest, KeyedCopyLeavesOutTheKeyColour)
{
    Surface source(4, 4);
    paintSource(source);
    Surface target(4, 4);
    target.fill(kWhite);
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    ASSERT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, 1, kMagenta, kMagenta), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), source.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     attributes, nullptr, nullptr),
              Ok);
    EXPECT_EQ(target.pixel(3, 0), kWhite) << "magenta is left out";
    EXPECT_EQ(target.pixel(2, 0), kBlue);
    // Once the source changes, the key applies to the new pixels.
    ASSERT_EQ(GdipBitmapSetPixel(source.bitmap(), 0, 0, kMagenta), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), source.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     attributes, nullptr, nullptr),
              Ok);
    EXPECT_EQ(target.pixel(0, 0), kRed) << "the red drawn before shows through";
    GdipDisposeImageAttributes(attributes);
}

TEST_F(ImageTest, AlphaMatrixScalesTheSourceAlpha)
{
    Surface source(4, 4);
    paintSource(source);
    Surface target(4, 4);
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) {
        m.m[i][i] = 1.0f;
    }
    m.m[3][3] = 128.0f / 255.0f;
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, 1, &m, nullptr,
                                                ColorMatrixFlagsDefault),
              Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), source.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     attributes, nullptr, nullptr),
              Ok);
    EXPECT_NEAR(static_cast<int>(target.pixel(0, 0) >> 24), 128, 1);
    EXPECT_EQ(target.pixel(0, 0) & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_NEAR(static_cast<int>(target.pixel(0, 3) >> 24), 64, 1);

    // Any other matrix works per pixel: red and blue swapped.
    ColorMatrix swap{};
    swap.m[0][2] = swap.m[2][0] = swap.m[1][1] = swap.m[3][3] = swap.m[4][4] = 1.0f;
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, 1, &swap, nullptr,
                                                ColorMatrixFlagsDefault),
              Ok);
    Surface swapped(4, 4);
    ASSERT_EQ(GdipDrawImageRectRectI(swapped.graphics(), source.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     attributes, nullptr, nullptr),
              Ok);
    EXPECT_EQ(swapped.pixel(0, 0), kBlue);
    EXPECT_EQ(swapped.pixel(2, 0), kRed);
    GdipDisposeImageAttributes(attributes);
}

TEST_F(ImageTest, StretchedCopyScalesOnlyTheSourceRectangle)
{
    // A strip of two 2 x 2 frames: red above, blue below.
    Surface strip(2, 4);
    Brush red(kRed), blue(kBlue);
    GdipFillRectangleI(strip.graphics(), red.get(), 0, 0, 2, 2);
    GdipFillRectangleI(strip.graphics(), blue.get(), 0, 2, 2, 2);
    Surface target(12, 12);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), strip.bitmap(), 2, 2, 8, 8, 0, 0, 2, 2, UnitPixel,
                                     nullptr, nullptr, nullptr),
              Ok);
    for (int y = 2; y < 10; ++y) {
        for (int x = 2; x < 10; ++x) {
            EXPECT_EQ(target.pixel(x, y), kRed) << x << "," << y << ": no blue from the next frame";
        }
    }
    EXPECT_EQ(target.pixel(1, 5), 0u);
    EXPECT_EQ(target.pixel(10, 5), 0u);
    EXPECT_EQ(target.pixel(5, 10), 0u);
}

TEST_F(ImageTest, CopiesRespectTheClip)
{
    Surface source(4, 4);
    paintSource(source);
    Surface target(8, 8);
    ASSERT_EQ(GdipSetClipRectI(target.graphics(), 0, 0, 1, 8, CombineModeReplace), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(target.graphics(), source.bitmap(), 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel,
                                     nullptr, nullptr, nullptr),
              Ok);
    EXPECT_EQ(target.pixel(0, 0), kRed);
    EXPECT_EQ(target.pixel(1, 0), 0u);
}

} // namespace
} // namespace lx62::gdiplus::test
