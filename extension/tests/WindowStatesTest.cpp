// The window-state record a project keeps, written into and read from the stand-in host's
// attribute list; and the table of watched device parameters.
#include "extension/WindowStates.h"
#include "extension/WatchTable.h"
#include "extension/base/FTaggedValue.h"
#include "standins/dawhost/HostDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::AttributeList;
using lx62::extension::readWindowStates;
using lx62::extension::WindowOpenFlags;
using lx62::extension::writeWindowStates;

IPtr<AttributeList> newList()
{
    return owned(new AttributeList);
}

TEST(WindowStates, WrittenStatesReadBack)
{
    IPtr<AttributeList> list = newList();
    WindowOpenFlags open{};
    open[0] = 1;  // setup window
    open[1] = 1;  // reverb editor
    open[10] = 1; // insert editor of pane 8
    ASSERT_TRUE(writeWindowStates(open, 1, list));
    EXPECT_EQ(13u, list->size()) << "the size, eleven entries and the page";

    WindowOpenFlags read{};
    read.fill(7);
    int32_t count = -1;
    int32_t page = -1;
    ASSERT_TRUE(readWindowStates(list, read, count, page));
    EXPECT_EQ(11, count);
    EXPECT_EQ(1, page);
    EXPECT_EQ(open, read);
}

TEST(WindowStates, RecordsOfOtherShapesReadAsFarAsTheyGo)
{
    struct Case
    {
        const char* what;
        std::function<void(AttributeList&)> prepare;
        bool answer;
        int32_t count;
        int32_t page;
        WindowOpenFlags open;
    };
    const WindowOpenFlags untouched{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    WindowOpenFlags firstTwo = untouched;
    firstTwo[0] = 1;
    firstTwo[1] = 0;
    WindowOpenFlags textEntry = untouched;
    textEntry[0] = 0;
    WindowOpenFlags allOpen{};
    allOpen.fill(1);
    const auto integer = [](AttributeList& list, const char* name, int64 value) {
        FTaggedValue tagged;
        tagged.kind = FTaggedValue::kInteger;
        tagged.intValue = value;
        list.set(name, tagged);
    };
    const std::vector<Case> cases = {
        {"no record", [](AttributeList&) {}, false, -1, -1, untouched},
        {"only the page", [&](AttributeList& list) { integer(list, "WindowHWSetupTab", 1); }, true, -1, 1,
         untouched},
        {"the last page", [&](AttributeList& list) { integer(list, "WindowHWSetupTab", 2); }, true, -1, 2,
         untouched},
        // A page the window does not have would show it empty: the first page instead.
        {"a page past the last", [&](AttributeList& list) { integer(list, "WindowHWSetupTab", 3); }, true, -1,
         0, untouched},
        {"page 7", [&](AttributeList& list) { integer(list, "WindowHWSetupTab", 7); }, true, -1, 0,
         untouched},
        {"page -1", [&](AttributeList& list) { integer(list, "WindowHWSetupTab", -1); }, true, -1, 0,
         untouched},
        {"a page beyond 32 bits",
         [&](AttributeList& list) { integer(list, "WindowHWSetupTab", (1LL << 32) + 1); }, true, -1, 0,
         untouched},
        {"two entries of eleven, no page",
         [&](AttributeList& list) {
             integer(list, "WindowState-Size", 2);
             integer(list, "WindowState-0", 5);
             integer(list, "WindowState-1", 0);
             integer(list, "WindowState-2", 1);
         },
         true, 2, -1, firstTwo},
        {"an entry that is no integer counts as closed",
         [&](AttributeList& list) {
             integer(list, "WindowState-Size", 1);
             list.setText("WindowState-0", "1");
             list.setText("WindowHWSetupTab", "x");
         },
         true, 1, 0, textEntry},
        {"a size that is no integer reads no entry",
         [&](AttributeList& list) {
             list.setText("WindowState-Size", "11");
             integer(list, "WindowState-0", 1);
         },
         true, 0, -1, untouched},
        {"more than eleven entries: the first eleven",
         [&](AttributeList& list) {
             integer(list, "WindowState-Size", 40);
             for (int i = 0; i < 40; ++i) {
                 integer(list, ("WindowState-" + std::to_string(i)).c_str(), 1);
             }
         },
         true, 40, -1, allOpen},
    };
    for (const Case& c : cases) {
        IPtr<AttributeList> list = newList();
        c.prepare(*list);
        WindowOpenFlags open = untouched;
        int32_t count = -1;
        int32_t page = -1;
        EXPECT_EQ(c.answer, readWindowStates(list, open, count, page)) << c.what;
        EXPECT_EQ(c.count, count) << c.what;
        EXPECT_EQ(c.page, page) << c.what;
        EXPECT_EQ(c.open, open) << c.what;
    }
}

TEST(WindowStates, AListThatTakesNothingAnswersFalse)
{
    WindowOpenFlags open{};
    EXPECT_FALSE(writeWindowStates(open, 0, nullptr));
    int32_t count = 0;
    int32_t page = 0;
    EXPECT_FALSE(readWindowStates(nullptr, open, count, page));
}

TEST(WatchTable, PairsInRegistrationOrder)
{
    const auto table = lx62::extension::watchTable();
    ASSERT_EQ(232u, table.size());
    EXPECT_EQ(2, table.front().param);
    EXPECT_EQ(0, table.front().element);
    EXPECT_EQ(176, table.back().param);
    EXPECT_EQ(5, table.back().element);
    // The reverb bus levels are watched twice, every other pair once.
    for (const auto& watched : table) {
        const auto times = std::count_if(table.begin(), table.end(), [&](const auto& other) {
            return other.param == watched.param && other.element == watched.element;
        });
        EXPECT_EQ(watched.param == 79 || watched.param == 80 ? 2 : 1, times)
            << watched.param << "/" << watched.element;
    }
    struct Count
    {
        uint16_t param;
        int elements;
    };
    for (const Count c : {Count{0, 6}, Count{43, 4}, Count{63, 4}, Count{40, 2}, Count{41, 1}, Count{14, 6},
                          Count{64, 1}, Count{100, 1}, Count{174, 1}, Count{175, 6}}) {
        EXPECT_EQ(c.elements, std::count_if(table.begin(), table.end(),
                                            [&](const auto& watched) { return watched.param == c.param; }))
            << c.param;
    }
}

} // namespace
