// The mixer's artwork table drawn by the real generator: every image has the size its row gives,
// and the sizes the window layout is built around have not drifted.
#include "tools/artgen/tests/ArtgenProcess.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace lx62::artgen::test {
namespace {

struct Entry
{
    int width = 0, height = 0, frames = 0;
};

// Read independently of the generator's own parser: name, width, height, frames.
std::map<std::string, Entry> readTable(const std::string& text, std::string& firstLine)
{
    std::map<std::string, Entry> entries;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, firstLine);
    do {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream columns(line);
        std::string name, w, h, f;
        std::getline(columns, name, '\t');
        std::getline(columns, w, '\t');
        std::getline(columns, h, '\t');
        std::getline(columns, f, '\t');
        entries[name] = {std::stoi(w), std::stoi(h), std::stoi(f)};
    } while (std::getline(lines, line));
    return entries;
}

class MixerArtwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        out_ = ArtgenProcess::freshFolder("mixer");
        std::string errors;
        ASSERT_EQ(ArtgenProcess::run({LX62_MIXER_ARTWORK_TABLE, out_}, errors), 0) << errors;
        entries_ = readTable(ArtgenProcess::readFile(LX62_MIXER_ARTWORK_TABLE), firstLine_);
        ASSERT_FALSE(entries_.empty());
    }

    std::string out_;
    std::string firstLine_;
    std::map<std::string, Entry> entries_;
};

TEST_F(MixerArtwork, EveryImageHasItsTableSize)
{
    EXPECT_EQ(firstLine_.rfind("# ", 0), 0u) << "the table starts with its note on the sizes";
    for (const auto& [name, entry] : entries_) {
        PngImage image(out_ + "/" + name + ".png");
        ASSERT_TRUE(image.ok()) << name;
        EXPECT_EQ(image.width(), entry.width) << name;
        EXPECT_EQ(image.height(), entry.height * entry.frames) << name;
    }
}

TEST_F(MixerArtwork, LayoutSizesHoldInTheTable)
{
    // Sub-image sizes the window's fixed rectangles are made for.
    struct Case
    {
        const char* name;
        Entry entry;
        const char* why;
    };
    const Case cases[] = {
        {"lx_62_back", {481, 501, 1}, "main window 485 x 504 less the 2, 2, 2, 1 margins"},
        {"lx_62_back_setting", {481, 474, 1}, "setup view (0, 0)-(480, 473)"},
        {"lx_62_back_about", {481, 474, 1}, "about view (0, 0)-(480, 473)"},
        {"lx_knob_wh", {28, 28, 121}, "pan and send dials, 28 x 28, 121 positions"},
        {"lx_knob_s_wh", {25, 25, 121}, "reverb dials (6, 158)-(30, 182)"},
        {"lx_38_back_effect", {45, 42, 1}, "effect slot (2, 103)-(46, 144)"},
        {"lx_back_48v", {15, 21, 1}, "+48V module 15 x 21"},
        {"lx_back_pulldown", {187, 355, 1}, "scene list pop-up 187 x 355"},
        {"iom_bak_textbox_pulldown", {189, 15, 2}, "scene entries (6, 10)-(194, 24), two rows"},
        {"lx_back_store", {247, 472, 1}, "store dialog 247 x 472"},
        {"lx_back_import", {462, 433, 1}, "import dialog 462 x 433"},
        {"lx_btn_check_update", {144, 20, 4}, "its overlay (18, 162)-(161, 181), four rows"},
        {"lx_output_tab", {49, 34, 4}, "output unit 49 wide, tabs 36 apart, four rows"},
        {"lx_btn_close", {17, 20, 4}, "close button, four rows, before minimise at x + 19"},
        {"lx_fdr_silver", {16, 13, 1}, "fader (32, 261)-(47, 423) with a travel of 150"},
        {"lx_fdr_red", {16, 13, 1}, "master fader (42, 261)-(57, 423)"},
        {"fx_toolbar_l", {5, 27, 1}, "toolbar middle starts at x 7 after the left end at x 2"},
        {"iom_nsw_scr_up_1", {13, 13, 2}, "scroll bar (167, 3)-(179, 319), normal above pressed"},
    };
    for (const Case& c : cases) {
        const auto found = entries_.find(c.name);
        ASSERT_NE(found, entries_.end()) << c.name;
        EXPECT_EQ(found->second.width, c.entry.width) << c.name << ": " << c.why;
        EXPECT_EQ(found->second.height, c.entry.height) << c.name << ": " << c.why;
        EXPECT_EQ(found->second.frames, c.entry.frames) << c.name << ": " << c.why;
    }
    // The meter column must stop above the insert-point box at y 88 when placed at y 20, and
    // hold the 29 two-row segments of its threshold table plus the over block.
    const Entry meter = entries_.at("lx_38_meter_led_on");
    EXPECT_LE(20 + meter.height, 88);
    EXPECT_GE(meter.height, 2 * 29 + 1);
}

} // namespace
} // namespace lx62::artgen::test
