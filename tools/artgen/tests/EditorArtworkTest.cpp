// The three editor families' artwork tables drawn by the real generator: every image at the size
// and frame layout the editors are built around, the graph grids on the graph controls' own axes,
// the meters lit from the end the meter controls expect, and the type variants stacked.
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/reverb/editor/ReverbGraphGeometry.h"
#include "tools/artgen/tests/ArtgenProcess.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <string>

namespace lx62::artgen::test {
namespace {

class EditorArtwork : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* table : {LX62_CHANNELSTRIP_TABLE, LX62_REVERB_TABLE, LX62_GUITARAMP_TABLE}) {
            const std::string out =
                ArtgenProcess::freshFolder(std::string("editor-") + std::to_string(folders_.size()));
            std::string errors;
            statuses_.push_back(ArtgenProcess::run({table, out}, errors));
            errors_ += errors;
            folders_.push_back(out);
        }
    }
    void SetUp() override
    {
        for (int status : statuses_) {
            ASSERT_EQ(status, 0) << errors_;
        }
    }
    // Images of the channel strip, the reverb and the amps.
    static std::string path(int family, const std::string& name)
    {
        return folders_[family] + "/" + name + ".png";
    }

    static inline std::vector<std::string> folders_;
    static inline std::vector<int> statuses_;
    static inline std::string errors_;
};

// Brightness of a pixel (sum of its channels).
int light(const PngImage& image, int x, int y)
{
    const uint32_t p = image.pixel(x, y);
    return PngImage::red(p) + PngImage::green(p) + PngImage::blue(p);
}

TEST_F(EditorArtwork, ImagesHaveTheSizesAndFrameLayoutsTheEditorsUse)
{
    struct Case
    {
        int family;
        const char* name;
        int width, height; // whole image
    };
    const Case cases[] = {
        // Channel strip: 560 x 315 window, knob strips of 101 frames in three colour columns.
        {0, "vlcs_bak", 560, 315},
        {0, "MONO_vlcs_bak", 560, 315},
        {0, "vlcs_bak_cmp", 209, 176},
        {0, "vlcs_bak_eq", 250, 101},
        {0, "vlcs_bak_met_eq", 9, 74},
        {0, "vlcs_bak_glp_cmp", 80, 75},
        {0, "vlcs_bak_glp_eq", 211, 75},
        {0, "vlcs_tsw", 117, 13 * 9},
        {0, "vlcs_knb", 13 * 3, 13 * 101},
        {0, "vlcs_knb_cet", 13 * 3, 13 * 101},
        {0, "vlcs_knb_drv", 56 * 3, 56 * 101},
        {0, "vlcs_knb_gid", 107, 107 * 101},
        {0, "vlcs_knb_gid_cet", 107, 107 * 101},
        {0, "vlcs_knb_mrp", 164 * 3, 92 * 101},
        {0, "vlcs_fon", 5 * 3, 11 * 21},
        {0, "vlcs_lmt_cmp", 10, 71 * 37},
        {0, "vlcs_lmt_eq", 10, 72 * 35},
        {0, "vlcs_led_low", 26, 26},
        {0, "vlcs_led_mid", 23, 26},
        {0, "vlcs_led_hig", 27, 26},
        {0, "vlcs_mkr_low", 11, 33},
        {0, "vlcs_mkr_mid", 11, 33},
        {0, "vlcs_mkr_hig", 11, 33},
        {0, "vlcs_nsw_cmp", 71, 74},
        {0, "vlcs_nsw_eq", 71, 74},
        {0, "vlcs_pdm", 217, 21},
        {0, "vlcs_bak_dlg", 232, 269},
        {0, "vlcs_nsw_ok", 62, 57},
        {0, "vlcs_nsw_ccl", 60, 34},
        {0, "vlcs_nsw_top", 15, 28},
        {0, "vlcs_nsw_btm", 15, 28},
        {0, "vlcs_nsw_up", 15, 28},
        {0, "vlcs_nsw_dwn", 15, 28},
        {0, "vlcs_nsw_fld", 9, 16},
        {0, "vlcs_bak_abt", 560, 315},
        {0, "vlcs_bak_on", 560, 315},
        {0, "vlcs_bak_ave", 560, 315},
        // Reverb: 530 x 450 window; type-aware images hold hall, room and plate stacked.
        {1, "Back_Hall", 530, 450},
        {1, "Back_Room", 530, 450},
        {1, "Back_Plate", 530, 450},
        {1, "Grid", 504, 372 * 9},
        {1, "ReverbTime", 129, 22},
        {1, "Diffusion", 87, 20},
        {1, "InitialDelay", 129, 22},
        {1, "HPF", 44, 60},
        {1, "LPF", 44, 60},
        {1, "RoomSize", 91, 33},
        {1, "HiRatio", 83, 30},
        {1, "LowRatio", 95, 30},
        {1, "Decay", 70, 22},
        {1, "LowFreq", 76, 40},
        {1, "Font_edit", 6 * 3, 9 * 25},
        {1, "Font_para", 6, 9 * 25 * 3},
        {1, "ZoomOut", 17, 15 * 2 * 3},
        {1, "ZoomIn", 17, 15 * 2 * 3},
        {1, "Zoom_text", 50, 15 * 9 * 3},
        {1, "Dial", 15, 23 * 2 * 3},
        {1, "Type_open", 296, 23 * 3},
        {1, "Type_close", 296, 23 * 3},
        {1, "ParaBox_open", 296, 92 * 3},
        {1, "ParaBox_close", 296, 92 * 3},
        {1, "ParaBox_move", 296, 92 * 3},
        {1, "ksnr_bak_vr", 530, 450},
        // Amps: the image sizes of the amp editors' table.
        {2, "lx_bak_lead", 691, 190},
        {2, "lx_bak_crunch", 691, 190},
        {2, "lx_bak_drive", 691, 190},
        {2, "lx_bak_clean", 691, 250},
        {2, "lx_about_lead", 691, 190},
        {2, "lx_about_crunch", 691, 190},
        {2, "lx_about_drive", 691, 190},
        {2, "lx_about_clean", 691, 250},
        {2, "lx_knb_51", 69, 3774},
        {2, "lx_knb_2", 69, 148},
        {2, "lx_knb_3", 69, 222},
        {2, "lx_knb_6", 69, 444},
        {2, "lx_led", 22, 48},
        {2, "lx_lmt", 72, 105},
        {2, "lx_txt_dsp", 36, 18},
        {2, "lx_box", 51, 11},
        {2, "lx_box2", 60, 11},
        {2, "lx_txt", 7, 639},
    };
    for (const Case& c : cases) {
        PngImage image(path(c.family, c.name));
        ASSERT_TRUE(image.ok()) << c.name;
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
    }
}

TEST_F(EditorArtwork, GraphGridsLieOnTheGraphControlsAxes)
{
    namespace cs = ChStripGraphGeometry;
    namespace rg = ReverbGraphGeometry;
    // EQ: the decade lines and the 0 dB line stand out from the glass beside them.
    PngImage eq(path(0, "vlcs_bak_glp_eq"));
    ASSERT_TRUE(eq.ok());
    const int midY = (cs::kEqPlot.top + cs::kEqPlot.bottom) / 2 - cs::kEqControl.top + 3;
    for (double hz : {100.0, 1000.0, 10000.0}) {
        const int x = cs::eqFreqToX(cs::kEqPlot, hz) - cs::kEqControl.left;
        EXPECT_GT(light(eq, x, midY), light(eq, x - 2, midY) + 20) << hz << " Hz at x " << x;
        EXPECT_GT(light(eq, x, midY), light(eq, x + 2, midY) + 20) << hz << " Hz at x " << x;
    }
    const int zeroY = cs::eqDbToY(cs::kEqPlot, 0) - cs::kEqControl.top;
    const int gapX = cs::eqFreqToX(cs::kEqPlot, 700) - cs::kEqControl.left;
    EXPECT_GT(light(eq, gapX, zeroY), light(eq, gapX, zeroY - 2) + 20) << "0 dB";
    EXPECT_GT(light(eq, gapX, zeroY), light(eq, gapX, zeroY + 2) + 20) << "0 dB";

    // Compressor: the -20 dB input line.
    PngImage comp(path(0, "vlcs_bak_glp_cmp"));
    ASSERT_TRUE(comp.ok());
    const int cx = cs::kCompPlot.left - cs::kCompControl.left + cs::compInputToX(cs::kCompPlot, -20);
    const int cy = cs::kCompPlot.top - cs::kCompControl.top + cs::compOutputToY(cs::kCompPlot, -55);
    EXPECT_GT(light(comp, cx, cy), light(comp, cx - 2, cy) + 20);

    // Reverb: the floor's front edge is the time axis in every zoom frame, and the frames differ
    // by their time labels only below it.
    PngImage grid(path(1, "Grid"));
    ASSERT_TRUE(grid.ok());
    const int x = rg::kTimeStart.x + rg::kTimeLength / 2 + 7;
    for (int frame = 0; frame < rg::kZoomCount; ++frame) {
        const int y = frame * rg::kHeight + rg::kTimeStart.y;
        EXPECT_GT(light(grid, x, y), light(grid, x, y - 3) + 20) << "frame " << frame;
    }
    bool labelsDiffer = false;
    for (int y = rg::kTimeStart.y + 4; y < rg::kTimeStart.y + 14; ++y) {
        for (int px = rg::kTimeStart.x; px < rg::kTimeStart.x + rg::kTimeLength; ++px) {
            labelsDiffer = labelsDiffer || grid.pixel(px, y) != grid.pixel(px, 8 * rg::kHeight + y);
        }
    }
    EXPECT_TRUE(labelsDiffer) << "the 500 ms and the 50 s frames carry the same time labels";
}

TEST_F(EditorArtwork, MetersLightFromTheEndTheirControlsCountFrom)
{
    struct Case
    {
        int family;
        const char* name;
        int width, height;
        int footX, footY, farX, farY; // first and last segment in a frame
    };
    const Case cases[] = {
        {0, "vlcs_lmt_cmp", 5, 71, 2, 0, 2, 70}, // gain reduction: from the top down
        {0, "vlcs_lmt_eq", 5, 72, 2, 71, 2, 6},  // level: from the bottom up
        {2, "lx_lmt", 72, 3, 0, 1, 66, 1},       // amp level strip: from the left
    };
    for (const Case& c : cases) {
        PngImage image(path(c.family, c.name));
        ASSERT_TRUE(image.ok()) << c.name;
        // Frame 1 lights the foot segment only; frame 0 nothing.
        EXPECT_GT(light(image, c.footX, c.height + c.footY), light(image, c.footX, c.footY) + 100) << c.name;
        EXPECT_LT(light(image, c.farX, c.height + c.farY), light(image, c.footX, c.height + c.footY) - 100)
            << c.name;
    }
}

TEST_F(EditorArtwork, ReverbTypeImagesHoldHallRoomAndPlateLooks)
{
    for (const char* name : {"ZoomIn", "Zoom_text", "Type_open", "ParaBox_open", "Font_para", "Dial"}) {
        PngImage image(path(1, name));
        ASSERT_TRUE(image.ok()) << name;
        const int third = image.height() / 3;
        int differing[3] = {0, 0, 0};
        for (int y = 0; y < third; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                differing[0] += image.pixel(x, y) != image.pixel(x, third + y);
                differing[1] += image.pixel(x, third + y) != image.pixel(x, 2 * third + y);
                differing[2] += image.pixel(x, y) != image.pixel(x, 2 * third + y);
            }
        }
        for (int d : differing) {
            EXPECT_GT(d, 0) << name << ": two types look the same";
        }
    }
}

} // namespace
} // namespace lx62::artgen::test
