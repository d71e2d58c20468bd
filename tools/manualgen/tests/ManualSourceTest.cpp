#include "tools/manualgen/ManualSource.h"
#include "tools/manualgen/ManualTypesetter.h"

#include <gtest/gtest.h>

#include <string>

namespace lx62::manualgen {
namespace {

TEST(ManualSource, ReadsEveryKindOfBlock)
{
    const std::string text = "@title LX62\n@subtitle Operation Manual\n@edition Edition 1\n"
                             "# Getting started\n## The tool bar\nA paragraph\ncontinued **bold** here.\n\n"
                             "- an item\n  that goes on\n> a note\n| Control | Action |\n| Close | ends it |\n\n"
                             "@figure 100 20 1.5 #101010 | The bar\nplace lx_btn_close 6 3 frames=4 callout=1 width=17\n"
                             "label 30 14 FILE MENU\n@end\n@image fx_knob 2 | A knob\n@newpage\n";
    ManualSource source;
    std::string error;
    ASSERT_TRUE(parseManual(text, source, error)) << error;
    EXPECT_EQ(source.title, "LX62");
    EXPECT_EQ(source.subtitle, "Operation Manual");
    ASSERT_EQ(source.blocks.size(), 10u);
    EXPECT_EQ(source.blocks[0].kind, BlockKind::Chapter);
    EXPECT_EQ(source.blocks[1].kind, BlockKind::Section);
    EXPECT_EQ(source.blocks[2].text, "A paragraph continued **bold** here.");
    EXPECT_EQ(source.blocks[3].text, "an item that goes on");
    EXPECT_EQ(source.blocks[4].kind, BlockKind::Note);
    EXPECT_TRUE(source.blocks[5].tableStart);
    EXPECT_FALSE(source.blocks[6].tableStart);
    EXPECT_EQ(source.blocks[6].cells, (std::vector<std::string>{"Close", "ends it"}));
    const Figure& figure = source.blocks[7].figure;
    EXPECT_EQ(figure.caption, "The bar");
    EXPECT_EQ(figure.background, "#101010");
    ASSERT_EQ(figure.images.size(), 1u);
    EXPECT_EQ(figure.images[0].frames, 4);
    EXPECT_EQ(figure.images[0].callout, 1);
    EXPECT_EQ(figure.images[0].width, 17);
    ASSERT_EQ(figure.labels.size(), 1u);
    EXPECT_EQ(figure.labels[0].text, "FILE MENU");
    EXPECT_EQ(source.blocks[8].figure.images[0].name, "fx_knob");
    EXPECT_EQ(source.blocks[9].kind, BlockKind::PageBreak);
}

TEST(ManualSource, RefusesWhatItDoesNotKnowWithTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"@title T\n@chart x\n", "line 2: unknown command @chart"},
        {"@title T\n| a |\n", "line 2: a table row needs two cells or more"},
        {"@title T\n| a | b |\n| a | b | c |\n", "line 3: a table row with 3 cells in a table of 2"},
        {"@title T\n@figure 10 10 1 | x\nplace a 1 1\n", "line 3: a figure is not closed with @end"},
        {"@title T\n@figure 10 10 1 | x\nplace a 1 1 frames=2 frame=2\n@end\n", "line 3: frame 2 of 2"},
        {"@title T\n@figure 10 0 1 | x\n@end\n", "line 2: @figure WIDTH HEIGHT SCALE [#rrggbb] | caption"},
        {"# Chapter\n", "line 0: no @title"},
    };
    for (const Case& c : cases) {
        ManualSource source;
        std::string error;
        EXPECT_FALSE(parseManual(c.text, source, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ManualTypesetter, NamesAMissingPictureOrALongCaptionAndSetsTheRest)
{
    ManualSource source;
    std::string error;
    ASSERT_TRUE(parseManual("@title T\n# One\ntext\n@image nowhere 1 | x\n", source, error)) << error;
    std::string pdf;
    EXPECT_FALSE(typesetManual(source, {"/nonexistent"}, pdf, error));
    EXPECT_EQ(error, "no image nowhere.png in the image folders");

    const std::string longCaption(200, 'w');
    ASSERT_TRUE(parseManual("@title T\n# One\n@figure 10 10 1 | " + longCaption + "\n@end\n", source, error));
    EXPECT_FALSE(typesetManual(source, {}, pdf, error));
    EXPECT_EQ(error, "the caption \"" + longCaption + "\" is wider than the page");

    ASSERT_TRUE(parseManual("@title T\n# One\n## Two\ntext\n- item\n| a | b |\n| c | d |\n> note\n", source, error));
    ASSERT_TRUE(typesetManual(source, {}, pdf, error)) << error;
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
}

} // namespace
} // namespace lx62::manualgen
