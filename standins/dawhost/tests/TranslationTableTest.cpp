// The host's reading of a module's translation table.
#include "standins/dawhost/LocalisationRegistry.h"

#include <gtest/gtest.h>

namespace {

using lx62::dawhost::parseTranslationTable;
using lx62::dawhost::TranslationTable;

const std::string kBom = "\xEF\xBB\xBF";

TEST(TranslationTable, ReadsLanguagesAndTextsByLanguage)
{
    const std::string text = kBom + R"(<?xml version="1.0" encoding="UTF-8"?>
<Translation>
  <LanguageTable><language key="us">English</language><language key="de">German</language>
    <language key="it">Italian</language></LanguageTable>
  <StringTable>
    <String Key="Lead &amp; Drive"><de>Lead &amp; Drive &lt;de&gt;</de><it>Lead e Drive</it></String>
    <String Key="Clean"><de>Sauber</de></String>
  </StringTable>
</Translation>)";
    TranslationTable table;
    std::string error;
    ASSERT_TRUE(parseTranslationTable(text, table, error)) << error;
    ASSERT_EQ(3u, table.languages.size());
    EXPECT_EQ("de", table.languages[1].first);
    EXPECT_EQ("German", table.languages[1].second);
    ASSERT_EQ(2u, table.texts.size());
    EXPECT_EQ("Lead & Drive <de>", table.texts.at("Lead & Drive").at("de"));
    EXPECT_EQ("Lead e Drive", table.texts.at("Lead & Drive").at("it"));
    // A text without a language's child has no translation there (not the next entry's).
    EXPECT_EQ(0u, table.texts.at("Clean").count("it"));
    EXPECT_EQ("Sauber", table.texts.at("Clean").at("de"));
}

TEST(TranslationTable, RefusesWhatIsNoTable)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no byte-order mark",
         "<Translation><LanguageTable><language key=\"de\">German</language></LanguageTable>"
         "<StringTable/></Translation>"},
        {"another root", kBom + "<Skin/>"},
        {"no languages",
         kBom + "<Translation><LanguageTable></LanguageTable><StringTable></StringTable></Translation>"},
        {"no string table",
         kBom + "<Translation><LanguageTable><language key=\"de\">German</language></LanguageTable>"
                "</Translation>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        TranslationTable table;
        std::string error;
        EXPECT_FALSE(parseTranslationTable(c.text, table, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
