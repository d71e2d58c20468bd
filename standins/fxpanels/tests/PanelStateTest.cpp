// The panels' preset state: what is written reads back, and a state that is not whole is refused.
#include "standins/fxpanels/PanelState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace lx62::fxpanels;

TEST(PanelState, WrittenStateReadsBack)
{
    const PanelValues values{{44, 12}, {45, -3}, {63, 0x7fffffff}};
    const std::vector<uint8_t> bytes = encodePanelState(values);
    ASSERT_EQ(bytes.size(), kPanelStateHeaderSize + 3 * kPanelStateRecordSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "LXFX");
    const auto read = decodePanelState(bytes.data(), bytes.size(), {43, 44, 45, 63});
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values);
}

TEST(PanelState, RefusesStatesThatAreNotWhole)
{
    const std::vector<uint16_t> allowed{44, 45};
    const std::vector<uint8_t> good = encodePanelState({{44, 1}, {45, 2}});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
    cases.push_back({"record cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"bytes after the records", [&] {
                         auto b = good;
                         b.push_back(0);
                         return b;
                     }()});
    cases.push_back({"magic", [&] {
                         auto b = good;
                         b[0] = 'l';
                         return b;
                     }()});
    cases.push_back({"version", [&] {
                         auto b = good;
                         b[4] = 2;
                         return b;
                     }()});
    cases.push_back({"count above the records", [&] {
                         auto b = good;
                         b[8] = 3;
                         return b;
                     }()});
    cases.push_back({"huge count", [&] {
                         auto b = good;
                         b[11] = 0x80;
                         return b;
                     }()});
    cases.push_back({"parameter not the panel's", encodePanelState({{44, 1}, {46, 2}})});
    cases.push_back({"parameter twice", encodePanelState({{44, 1}, {44, 2}})});
    cases.push_back({"parameter above 16 bits", [&] {
                         auto b = good;
                         b[kPanelStateHeaderSize + 2] = 1;
                         return b;
                     }()});
    for (const Case& c : cases) {
        EXPECT_FALSE(decodePanelState(c.bytes.data(), c.bytes.size(), allowed)) << c.name;
    }
    EXPECT_FALSE(decodePanelState(nullptr, 12, allowed));
}
