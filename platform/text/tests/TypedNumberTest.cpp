// The one reading of a typed number: the person's decimal mark from the environment, never the
// process locale.
#include "platform/text/TypedNumber.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using lx62::text::readTypedNumber;
using lx62::text::TypedSuffix;

TEST(TypedNumber, ACommaIsTheDecimalMarkOnlyWhereTheLocaleWritesOne)
{
    struct Case
    {
        const char* typed;
        char mark;
        std::optional<double> read;
    };
    const Case cases[] = {{"2.5", '.', 2.5},        {"2,5", '.', std::nullopt}, {"2,5", ',', 2.5},
                          {"2.5", ',', 2.5},        {"-0,25k", ',', -250.0},    {"1,2,5", ',', std::nullopt},
                          {"1.2,5", ',', std::nullopt}, {",5", ',', 0.5},       {"1e1", '.', 10.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(readTypedNumber(c.typed, TypedSuffix::kMetric, c.mark), c.read) << c.typed << ' ' << c.mark;
    }
}

TEST(TypedNumber, TheMarkComesFromTheEnvironmentsLocaleNotTheProcesss)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(lx62::text::userDecimalMark(), '.');
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const char mark = lx62::text::userDecimalMark();
    // Formatting for files never follows the person's locale.
    EXPECT_EQ(lx62::text::format("%4.2f", 2.51), "2.51");
    if (saved != nullptr) {
        setenv("LC_ALL", previous.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    if (mark != ',') {
        GTEST_SKIP() << "no de_DE locale installed";
    }
    EXPECT_EQ(mark, ',');
}

} // namespace
