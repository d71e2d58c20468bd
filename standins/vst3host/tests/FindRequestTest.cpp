// A find request's points: pairs of whole numbers taken, anything else refused with its reason.
#include "standins/vst3host/FindRequest.h"

#include <gtest/gtest.h>

namespace {

using lx62::vst3host::findPoints;
using lx62::vst3host::foundAnswer;
using lx62::vst3host::ViewPoint;

TEST(FindRequest, PointsArePairsOfWholeNumbers)
{
    struct Case
    {
        const char* text;
        size_t points; // 0: refused
    };
    for (const Case& c : {Case{"89 71", 1}, Case{" 89 71  -12 0 ", 2}, Case{"", 0}, Case{"89", 0},
                          Case{"89 71 5", 0}, Case{"89 x", 0}, Case{"8.5 71", 0}, Case{"89 71 1e3 4", 0}}) {
        std::string why;
        const std::optional<std::vector<ViewPoint>> points = findPoints(c.text, why);
        EXPECT_EQ(c.points, points ? points->size() : 0) << c.text;
        EXPECT_EQ(c.points == 0, !why.empty()) << c.text << ": " << why;
    }
}

TEST(FindRequest, TheAnswerNamesEachPointsParameter)
{
    std::string why;
    const std::vector<ViewPoint> points = *findPoints("1 2 3 4 5 6", why);
    EXPECT_EQ("found: 12 - 7", foundAnswer(points, [](const ViewPoint& p) -> std::optional<Korvat::Vst::ParamID> {
                  return p.x == 1 ? 12u : p.x == 5 ? std::optional<Korvat::Vst::ParamID>(7) : std::nullopt;
              }));
}

} // namespace
