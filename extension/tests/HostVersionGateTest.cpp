// The host gate: which hosts and versions the extension runs in, and the two generation flags.
#include "extension/HostVersionGate.h"

#include <gtest/gtest.h>

namespace {

using namespace lx62::extension;

TEST(HostVersionGate, ScansTheVersionTextAsFarAsItGoes)
{
    struct Case
    {
        const char* text;
        int major, minor, patch;
    };
    for (const Case& c :
         {Case{"Version 7.0.3", 7, 0, 3}, Case{"Version 7.0", 7, 0, -1}, Case{"Version 6", 6, -1, -1},
          Case{"Version 12.10.100", 12, 10, 100}, Case{"7.0.3", -1, -1, -1}, Case{"", -1, -1, -1},
          Case{"Release 7.0.3", -1, -1, -1}}) {
        const HostVersion version = scanHostVersion(c.text);
        EXPECT_EQ(c.major, version.major) << c.text;
        EXPECT_EQ(c.minor, version.minor) << c.text;
        EXPECT_EQ(c.patch, version.patch) << c.text;
    }
    const HostVersion none = scanHostVersion(nullptr);
    EXPECT_EQ(-1, none.major);
}

TEST(HostVersionGate, TheTableDecidesAndSetsTheGenerationFlags)
{
    struct Case
    {
        const char* name;
        const char* version;
        bool active, newer, older;
    };
    const Case cases[] = {
        {"Tavorin", "Version 6.5.0", true, false, true},
        {"Tavorin", "Version 6.5.5", true, false, false},
        {"Tavorin", "Version 6.4.9", false, false, false},
        {"Tavorin", "Version 7.0.2", true, true, true},
        {"Tavorin", "Version 7.0.3", true, true, false},
        {"Tavorin", "Version 7.0", true, true, true}, // no patch number counts as -1
        {"Tavorin", "Version 8.1.0", true, true, false},
        {"Tavorist", "Version 6.5.0", true, false, true},
        {"Tavorist", "Version 6.4.0", false, false, false},
        {"Tavorel", "Version 6.0.0", true, false, true},
        {"Tavoral", "Version 6.0.9", true, false, true},
        {"Tavoral", "Version 5.9.9", false, false, false},
        {"Quillon", "Version 5.5.0", true, false, true},
        {"Quillon", "Version 5.5.6", true, false, false},
        {"Quillon", "Version 5.4.9", false, false, false},
        {"Quillon", "Version 6.0.2", true, true, true},
        {"Quillon", "Version 6.0.3", true, true, false},
        {"Quillon", "Version 7.0.0", true, true, false},
        // Names are compared exactly.
        {"Tavorin Pro", "Version 7.0.3", false, false, false},
        {"tavorin", "Version 7.0.3", false, false, false},
        {"Tavori", "Version 7.0.3", false, false, false},
        {"", "Version 7.0.3", false, false, false},
        {"Tavorin", "", false, false, false},
    };
    for (const Case& c : cases) {
        const HostGateResult result = checkHost(c.name, scanHostVersion(c.version));
        EXPECT_EQ(c.active, result.active) << c.name << " " << c.version;
        EXPECT_EQ(c.newer, result.newerHostGeneration) << c.name << " " << c.version;
        EXPECT_EQ(c.older, result.olderHostBuild) << c.name << " " << c.version;
    }
    EXPECT_FALSE(checkHost(nullptr, scanHostVersion("Version 7.0.3")).active);
}

} // namespace
