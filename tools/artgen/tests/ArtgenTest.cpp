#include "tools/artgen/ArtGenerator.h"
#include "tools/artgen/ResourceSource.h"
#include "tools/artgen/TestArt.h"
#include "tools/artgen/tests/ArtgenProcess.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace lx62::artgen::test {
namespace {

// Draws the fixture table once for the whole suite.
class ArtgenFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        out_ = ArtgenProcess::freshFolder("fixture");
        status_ = ArtgenProcess::run({LX62_ARTGEN_FIXTURE, out_}, errors_);
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << errors_; }

    static std::string path(const std::string& name) { return out_ + "/" + name + ".png"; }

    static inline std::string out_;
    static inline std::string errors_;
    static inline int status_ = -1;
};

TEST_F(ArtgenFixture, ImagesStackTheirFramesVertically)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"panel", 20, 10}, {"button", 12, 32},   {"tab", 14, 36}, {"knob", 21, 105}, {"fader", 6, 5},
        {"meter", 3, 12},  {"meterfilm", 3, 24}, {"led", 5, 10},  {"icon", 10, 20},  {"item", 8, 12},
    };
    for (const Case& c : cases) {
        PngImage image(path(c.name));
        ASSERT_TRUE(image.ok()) << c.name;
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
    }
}

// Sum of a channel over one frame, to compare the looks of frames.
long channelSum(const PngImage& image, int frame, int frameHeight, int (*channel)(uint32_t))
{
    long sum = 0;
    for (int y = frame * frameHeight; y < (frame + 1) * frameHeight; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += channel(image.pixel(x, y));
        }
    }
    return sum;
}

TEST_F(ArtgenFixture, ButtonRowsAreNormalCheckedPressedDisabled)
{
    PngImage image(path("button"));
    ASSERT_TRUE(image.ok());
    constexpr int kRow = 8;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            bool differs = false;
            for (int y = 0; y < kRow && !differs; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    differs = differs || image.pixel(x, a * kRow + y) != image.pixel(x, b * kRow + y);
                }
            }
            EXPECT_TRUE(differs) << "rows " << a << " and " << b << " look the same";
        }
    }
    // Only the checked row carries the red accent.
    const long redChecked =
        channelSum(image, 1, kRow, PngImage::red) - channelSum(image, 1, kRow, PngImage::green);
    const long redNormal =
        channelSum(image, 0, kRow, PngImage::red) - channelSum(image, 0, kRow, PngImage::green);
    EXPECT_GT(redChecked, 20 * image.width() * kRow);
    EXPECT_LT(redNormal, 2 * image.width() * kRow);
    // The disabled row is the darkest.
    for (int row : {0, 1, 2}) {
        EXPECT_LT(channelSum(image, 3, kRow, PngImage::green),
                  channelSum(image, row, kRow, PngImage::green) + 1)
            << row;
    }
}

TEST_F(ArtgenFixture, KnobPointerSweepsFromLowerLeftToLowerRight)
{
    // Black pointer on a white knob; 21 x 21 frames, centre (10.5, 10.5).
    PngImage image(path("knob"));
    ASSERT_TRUE(image.ok());
    auto dark = [&](int frame, int x, int y) {
        return PngImage::green(image.pixel(x, frame * 21 + y)) < 100;
    };
    // Frame 0 at 45 degrees from straight down points down-left, frame 2 straight up, frame 4 at 315
    // down-right.
    EXPECT_TRUE(dark(0, 6, 14));
    EXPECT_FALSE(dark(0, 14, 14));
    EXPECT_FALSE(dark(0, 10, 4));
    EXPECT_TRUE(dark(2, 10, 4));
    EXPECT_FALSE(dark(2, 6, 14));
    EXPECT_TRUE(dark(4, 14, 14));
    EXPECT_FALSE(dark(4, 6, 14));
}

TEST_F(ArtgenFixture, MeterLightsEverySecondRowFromTheBottomWithTheOverBlockOnTop)
{
    // 12 rows, pitch 2, over 3: segments at rows 11, 9, 7, 5; over at 0..2; rows 3 and 4 empty.
    PngImage image(path("meter"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.pixel(1, 11), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(1, 9), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(1, 5), 0xFFFF0000u);
    for (int y : {10, 8, 6, 4, 3}) {
        EXPECT_EQ(PngImage::alpha(image.pixel(1, y)), 0) << y;
    }
    for (int y : {0, 1, 2}) {
        EXPECT_EQ(image.pixel(0, y), 0xFFFF0000u) << y;
    }
}

TEST_F(ArtgenFixture, MeterFilmStripRunsFromDarkToFullyLit)
{
    // Three frames of 8 rows, four segments at rows 7, 5, 3, 1 of each frame.
    PngImage image(path("meterfilm"));
    ASSERT_TRUE(image.ok());
    const uint32_t off = 0xFF000000u, lit = 0xFF00FF00u;
    const uint32_t expected[3][4] = {{off, off, off, off}, {lit, lit, off, off}, {lit, lit, lit, lit}};
    for (int frame = 0; frame < 3; ++frame) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(image.pixel(1, frame * 8 + 7 - 2 * s), expected[frame][s]) << frame << " " << s;
        }
    }
}

TEST_F(ArtgenFixture, MetersLightFromTheirFootInEveryDirection)
{
    // Three segments at 0, 2 and 4 along the meter (gaps between); frames light 0, 2 and 3 of them.
    struct Case
    {
        const char* name;
        bool across;
    };
    const uint32_t off = 0xFF000000u, lit = 0xFF00FF00u;
    const int litCount[3] = {0, 2, 3};
    for (const Case& c : {Case{"meterright", true}, Case{"meterdown", false}}) {
        PngImage image(path(c.name));
        ASSERT_TRUE(image.ok()) << c.name;
        const int frameHeight = c.across ? 2 : 6;
        for (int frame = 0; frame < 3; ++frame) {
            for (int s = 0; s < 3; ++s) {
                const int along = 2 * s;
                const int x = c.across ? along : 1;
                const int y = frame * frameHeight + (c.across ? 1 : along);
                EXPECT_EQ(image.pixel(x, y), s < litCount[frame] ? lit : off)
                    << c.name << " frame " << frame << " segment " << s;
                const int gx = c.across ? along + 1 : 1,
                          gy = frame * frameHeight + (c.across ? 1 : along + 1);
                EXPECT_EQ(PngImage::alpha(image.pixel(gx, gy)), 0) << c.name << " gap after segment " << s;
            }
        }
    }
}

TEST_F(ArtgenFixture, StackedVariantsRepeatTheImageInTheirOwnAccent)
{
    PngImage image(path("stacked"));
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image.height(), 3 * 3) << "one 4 x 3 copy per variant";
    const uint32_t accents[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(image.pixel(0, 3 * v), accents[v]) << "the accent rule of variant " << v;
        EXPECT_EQ(image.pixel(3, 3 * v + 2), image.pixel(3, 2)) << "the rest of variant " << v;
    }
    // A film strip keeps its frames together within each variant: variant, then frame.
    PngImage strip(path("stackedstrip"));
    ASSERT_TRUE(strip.ok());
    EXPECT_EQ(strip.height(), 2 * 2 * 2);
    // A crop cuts from the stacked image: (0, 3) is the second variant's top-left.
    PngImage cropped(path("cropped"));
    ASSERT_TRUE(cropped.ok());
    EXPECT_EQ(cropped.pixel(0, 0), accents[1]);
}

TEST_F(ArtgenFixture, OffCentreDialTurnsAboutItsOwnCentre)
{
    // A knob of radius 6 about (12, 12) in a 40 x 30 cell; 90 degrees points left, 180 up, 270 right.
    PngImage image(path("offcentre"));
    ASSERT_TRUE(image.ok());
    const struct
    {
        int x, y;
    } tips[] = {{8, 12}, {12, 8}, {16, 12}};
    for (int frame = 0; frame < 3; ++frame) {
        int reddest = 0;
        for (int dy = -1; dy <= 0; ++dy) {
            for (int dx = -1; dx <= 0; ++dx) {
                const uint32_t p = image.pixel(tips[frame].x + dx, frame * 30 + tips[frame].y + dy);
                reddest = std::max(reddest, PngImage::red(p) - PngImage::green(p));
            }
        }
        EXPECT_GT(reddest, 100) << "pointer of frame " << frame;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (PngImage::alpha(image.pixel(x, frame * 30 + y)) > 0) {
                    EXPECT_LE(std::hypot(x + 0.5 - 12, y + 0.5 - 12), 8.0)
                        << "frame " << frame << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(ArtgenFixture, ListItemRowsAreNormalHighlightedInactive)
{
    PngImage image(path("item"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(image.pixel(4, 5), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(4, 9), 0xFF808080u);
}

TEST_F(ArtgenFixture, LedIsOffAboveOn)
{
    PngImage image(path("led"));
    ASSERT_TRUE(image.ok());
    EXPECT_LT(PngImage::red(image.pixel(2, 2)) + 60, PngImage::red(image.pixel(2, 7)));
}

TEST_F(ArtgenFixture, PanelCarriesBorderRectangleAndLabel)
{
    PngImage image(path("panel"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.pixel(3, 3), 0xFFFF0000u);
    int bright = 0;
    for (int y = 1; y < 9; ++y) {
        for (int x = 8; x < 19; ++x) {
            bright += PngImage::red(image.pixel(x, y)) > 150 && PngImage::blue(image.pixel(x, y)) > 150;
        }
    }
    EXPECT_GT(bright, 3) << "the label \"A, B\" left no light pixels";
}

TEST_F(ArtgenFixture, SameTableGivesSameBytes)
{
    const std::string second = ArtgenProcess::freshFolder("fixture-again");
    std::string errors;
    ASSERT_EQ(ArtgenProcess::run({LX62_ARTGEN_FIXTURE, second}, errors), 0) << errors;
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ArtgenProcess::readFile(entry.path().string()),
                  ArtgenProcess::readFile(second + "/" + name))
            << name;
        ++compared;
    }
    EXPECT_EQ(compared, 19);
}

TEST_F(ArtgenFixture, FontsAndColourColumnsSetTheImageSize)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    // Three looks of 5 x 11 glyphs; eight grid columns of 8 x 6; a keyed icon of two rows.
    const Case cases[] = {{"font", 15, 231}, {"grid", 64, 96}, {"keyed", 10, 16}};
    for (const Case& c : cases) {
        PngImage image(path(c.name));
        ASSERT_TRUE(image.ok()) << c.name;
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
    }
}

// Inked pixels of one cell.
int inkIn(const PngImage& image, int x0, int y0, int w, int h)
{
    int ink = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            ink += PngImage::alpha(image.pixel(x, y)) > 128 && PngImage::green(image.pixel(x, y)) > 100;
        }
    }
    return ink;
}

TEST_F(ArtgenFixture, GlyphsStandInTheirCells)
{
    PngImage font(path("font"));
    ASSERT_TRUE(font.ok());
    EXPECT_GT(inkIn(font, 0, 1 * 11, 5, 11), 3) << "\"1\" in frame 1";
    EXPECT_EQ(inkIn(font, 0, 10 * 11, 5, 11), 0) << "the space of frame 10";
    // The disabled column is grey, the highlighted one at least as bright as the normal one.
    const uint32_t normal = font.pixel(2, 11 + 5);
    const uint32_t grey = font.pixel(10 + 2, 11 + 5);
    EXPECT_EQ(PngImage::red(grey), PngImage::green(grey));
    EXPECT_LT(PngImage::green(grey), PngImage::green(normal));

    PngImage grid(path("grid"));
    ASSERT_TRUE(grid.ok());
    EXPECT_GT(inkIn(grid, 4 * 8, 1 * 6, 8, 6), 2) << "0x41 in column 4, row 1";
    EXPECT_EQ(inkIn(grid, 2 * 8, 0, 8, 6), 0) << "the space, 0x20";
    EXPECT_EQ(grid.pixel(2 * 8, 0), 0xFF000000u) << "the fill";
}

TEST_F(ArtgenFixture, KeyColourFillsWhatTheKindLeavesEmpty)
{
    PngImage keyed(path("keyed"));
    ASSERT_TRUE(keyed.ok());
    EXPECT_EQ(keyed.pixel(0, 0), 0xFFFF00FFu) << "left empty by the glyph";
    EXPECT_EQ(keyed.pixel(9, 15), 0xFFFF00FFu);
    int drawn = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            drawn += keyed.pixel(x, y) != 0xFFFF00FFu;
        }
    }
    EXPECT_GT(drawn, 4) << "the glyph itself";
}

TEST(ArtgenTestMode, EveryCellCarriesItsCode)
{
    const std::string out = ArtgenProcess::freshFolder("test-mode");
    std::string errors;
    ASSERT_EQ(ArtgenProcess::run({"--test", LX62_ARTGEN_FIXTURE, out}, errors), 0) << errors;
    struct Case
    {
        const char* name;
        int width, height, frames, columns;
        bool keyed;
    };
    const Case cases[] = {{"knob", 21, 21, 5, 1, false},
                          {"font", 5, 11, 21, 3, false},
                          {"grid", 8, 6, 16, 8, false},
                          {"keyed", 10, 8, 2, 1, true},
                          {"stackedstrip", 4, 2, 4, 1, false}};
    for (const Case& c : cases) {
        PngImage image(out + "/" + c.name + ".png");
        ASSERT_TRUE(image.ok()) << c.name;
        ASSERT_EQ(image.width(), c.width * c.columns) << c.name;
        for (int column = 0; column < c.columns; ++column) {
            for (int frame = 0; frame < c.frames; ++frame) {
                const int x = column * c.width, y = frame * c.height;
                EXPECT_EQ(image.pixel(x + c.width / 2, y + c.height / 2) & 0xFFFFFF,
                          testArtColour(c.name, frame, column))
                    << c.name << " frame " << frame << " column " << column;
                EXPECT_EQ(image.pixel(x, y),
                          c.keyed ? 0xFFFF00FFu : 0xFF000000u | testArtColour(c.name, frame, column))
                    << c.name << " corner of frame " << frame;
            }
        }
    }
    EXPECT_NE(testArtColour("knob", 0, 0), testArtColour("font", 0, 0));
    EXPECT_NE(testArtImageCode("knob"), 255u);
}

TEST(ArtgenEmbed, SourceRegistersEveryImageUnderItsResourceName)
{
    const std::string out = ArtgenProcess::freshFolder("embed");
    const std::string source = out + "/images.cpp";
    std::string errors;
    ASSERT_EQ(ArtgenProcess::run({"--embed", source, LX62_ARTGEN_FIXTURE, out}, errors), 0) << errors;
    const std::string text = ArtgenProcess::readFile(source);
    EXPECT_NE(text.find("u\"KNOB.PNG\""), std::string::npos);
    EXPECT_NE(text.find("u\"METERFILM.PNG\""), std::string::npos);
    EXPECT_NE(text.find("ModuleResourceRegistration kRegistration(kResources, 19)"), std::string::npos);
    EXPECT_EQ(ResourceSource::resourceName("vlcs_knb"), "VLCS_KNB.PNG");
    // The PNG signature, escaped.
    EXPECT_NE(text.find("\"\\211PNG\\015\\012\\032\\012"), std::string::npos);
}

TEST(ArtgenProgram, BadRowLeavesEarlierOutputUntouched)
{
    const std::string out = ArtgenProcess::freshFolder("bad-row");
    const std::string table = out + "/bad.tsv";
    std::string errors;
    {
        std::ofstream(table) << "# first run\nbutton\t12\t8\t3\tbutton\ttext=A\n";
    }
    ASSERT_EQ(ArtgenProcess::run({table, out}, errors), 0) << errors;
    const std::string before = ArtgenProcess::readFile(out + "/button.png");
    ASSERT_FALSE(before.empty());
    {
        std::ofstream(table) << "# second run\nbutton\t12\t8\t3\tbutton\ttext=B\nnew\t4\t4\t1\tpanel\n"
                                "broken\t4\t4\t1\tknob\tpointer=#12345\n";
    }
    EXPECT_EQ(ArtgenProcess::run({table, out}, errors), 1);
    EXPECT_NE(errors.find("bad.tsv:4: broken:"), std::string::npos) << errors;
    EXPECT_EQ(ArtgenProcess::readFile(out + "/button.png"), before);
    EXPECT_FALSE(std::filesystem::exists(out + "/new.png"));
}

TEST(ArtgenProgram, SheetShowsEveryImageOfTheTables)
{
    const std::string out = ArtgenProcess::freshFolder("sheet") + "/sheet.png";
    std::string errors;
    ASSERT_EQ(ArtgenProcess::run({"--sheet", out, LX62_ARTGEN_FIXTURE}, errors), 0) << errors;
    PngImage sheet(out);
    ASSERT_TRUE(sheet.ok());
    EXPECT_GT(sheet.width(), 100);
    EXPECT_GT(sheet.height(), 60);
    // A bad table names itself and writes no sheet.
    const std::string bad = ArtgenProcess::freshFolder("sheet-bad") + "/bad.tsv";
    std::ofstream(bad) << "# bad\nx\t4\t4\t1\tsprocket\n";
    const std::string badOut = ArtgenProcess::freshFolder("sheet-bad-out") + "/sheet.png";
    EXPECT_EQ(ArtgenProcess::run({"--sheet", badOut, LX62_ARTGEN_FIXTURE, bad}, errors), 1);
    EXPECT_NE(errors.find("bad.tsv:2: x: unknown kind"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(badOut));
}

TEST(ArtgenProgram, ReportsMissingTableAndWrongUsage)
{
    std::string errors;
    EXPECT_EQ(ArtgenProcess::run({"/nonexistent/table.tsv", ArtgenProcess::freshFolder("missing")}, errors),
              1);
    EXPECT_NE(errors.find("cannot open"), std::string::npos) << errors;
    EXPECT_EQ(ArtgenProcess::run({"only-one-argument"}, errors), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos) << errors;
    EXPECT_EQ(ArtgenProcess::run({"--sheet", "out.png"}, errors), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos) << errors;
}

// Malformed tables: a clear message naming the line, and nothing written.
TEST(ArtTableErrors, RejectWithLineAndReason)
{
    struct Case
    {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"a\t4\t4\t1\n", "2: expected name"},
        {"a\t4\t4\t1\tpanel\na\t4\t4\t1\tpanel\n", "3: image \"a\" appears twice"},
        {"../evil\t4\t4\t1\tpanel\n", "2: bad image name"},
        {"a.png\t4\t4\t1\tpanel\n", "2: bad image name"},
        {"a\t0\t4\t1\tpanel\n", "2: width and height"},
        {"a\t4\tx\t1\tpanel\n", "2: width and height"},
        {"a\t4\t4\t0\tbutton\n", "2: frames must be"},
        {"a\t4000\t4000\t2\tbutton\n", "too large"},
        {"a\t4\t4\t1\tsprocket\n", "2: a: unknown kind \"sprocket\""},
        {"a\t4\t4\t1\tpanel\tfil=#000000\n", "unknown argument \"fil\""},
        {"a\t4\t4\t1\tpanel\tfill=#0000\n", "not a colour"},
        {"a\t4\t4\t1\tpanel\tfill=#000000\tfill=#ffffff\n", "given twice"},
        {"a\t4\t4\t1\tpanel\tnovalue\n", "is not key=value"},
        {"a\t4\t4\t2\tpanel\n", "a panel has one frame"},
        {"a\t4\t4\t5\tbutton\n", "needs a states=... argument"},
        {"a\t4\t4\t2\tbutton\tstates=normal,on\n", "state \"on\" is not one of kind \"button\""},
        {"a\t4\t4\t3\tbutton\tstates=normal,pressed\n", "names 2 looks for 3 frames"},
        {"a\t4\t4\t1\tbutton\tglyph=spiral\n", "unknown glyph \"spiral\""},
        {"a\t9\t9\t1\tpanel\tlabel=1,2,big,#ffffff,text\n", "\"big\" is not a whole number"},
        {"a\t9\t9\t1\tpanel\trect=1,2,3\n", "needs 5 comma-separated fields"},
        {"a\t4\t6\t1\tmeter\tsegments=4\n", "4 segments do not fit 6 pixels"},
        {"a\t4\t4\t1\tknob\tstart=abc\n", "must be a number"},
        {"a\t4\t4\t1\tmeter\tdirection=left\n", "direction=... must be up, down or right"},
        {"a\t4\t4\t1\tgraph\tplot=pie\n", "plot=... must be eq, comp or reverb"},
        {"a\t80\t75\t2\tgraph\tplot=comp\n", "the comp graph background is 80 x 75, one frame"},
        {"a\t504\t372\t3\tgraph\tplot=reverb\n", "with 9 frames, one per zoom span"},
        {"a\t4\t4\t1\tcrop\tfrom=b\n", "from=... must name an image of the table"},
        {"b\t4\t4\t1\tpanel\na\t4\t4\t1\tcrop\tfrom=b\tat=1,0\n", "the crop runs outside its source image"},
        {"a\t4\t4\t1\tplate\tvariants=#ff0000,red\n", "\"red\" is not a colour"},
        {"a\t20\t8\t4\tsegswitch\tzones=0:10,10:20\tlabels=A,B\n", "three frames per zone"},
        {"a\t20\t8\t1\tsegswitch\tzones=0-10\n", "zones=... lists left:right pixel ranges"},
        {"a\t20\t8\t1\thandle\tbody=0,0,10,8\tvalue=1,1,5\n", "needs 4 comma-separated fields"},
        {"a\t20\t8\t2\twell\ttexts=A,B,C\n", "texts=... names 3 texts for 2 frames"},
        {"a\t20\t8\t1\tplate\tprint=1,1,8,#ffffff,x,Hi\n", "print alignment must be l, c or r"},
    };
    for (const Case& c : cases) {
        const std::string out = ArtgenProcess::freshFolder("errors");
        std::string error;
        EXPECT_FALSE(ArtGenerator::runText(std::string("# note\n") + c.table, "t.tsv", out, error))
            << c.table;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.table << " gave: " << error;
        EXPECT_EQ(error.rfind("t.tsv:", 0), 0u) << error;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.table;
    }
}

TEST(ArtTableFormat, SkipsCommentsBlankLinesAndCarriageReturns)
{
    const std::string out = ArtgenProcess::freshFolder("format");
    std::string error;
    ASSERT_TRUE(ArtGenerator::runText("# note\r\n\r\n   \nb\t3\t2\t2\titem\t\tline=#ff0000\r\n# end\n",
                                      "t.tsv", out, error))
        << error;
    PngImage image(out + "/b.png");
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 4);
    EXPECT_EQ(image.pixel(0, 1), 0xFFFF0000u);
}

} // namespace
} // namespace lx62::artgen::test
