#include "platform/gdiplus/Recycler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace lx62::gdi {
namespace {

// Counts the probes alive; a freed one handed out again would be seen by its mark.
struct Probe
{
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe()
    {
        mark = 0;
        --alive;
    }
    int mark = 42;
};

// The two orders a module's unloading can take: objects handed back before the kept ones are
// deleted, and objects handed back after.
TEST(Recycler, RetiredKeepsNothingAndHandsOutNothing)
{
    struct Case
    {
        const char* name;
        bool handBackBefore;
    };
    for (const Case& c : {Case{"handed back before", true}, Case{"handed back after", false}}) {
        SCOPED_TRACE(c.name);
        Probe::alive = 0;
        Recycler<Probe, 2> recycler;
        recycler.give(new Probe);
        if (c.handBackBefore) {
            recycler.give(new Probe);
        }
        recycler.retire();
        EXPECT_EQ(nullptr, recycler.take());
        if (!c.handBackBefore) {
            recycler.give(new Probe);
        }
        EXPECT_EQ(0, Probe::alive) << "every probe deleted once, none kept";
        EXPECT_EQ(nullptr, recycler.take());
    }
}

// The module's own recycler is retired when the program ends: what it keeps is deleted then.
TEST(RecyclerDeathTest, TheModulesRecyclerDeletesWhatItKeepsAtExit)
{
    struct Told
    {
        ~Told() { (void)!::write(2, "gone\n", 5); }
    };
    EXPECT_EXIT(
        {
            Recycler<Told>::instance().give(new Told);
            Recycler<Told>::instance().give(new Told);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "gone\ngone\n");
}

} // namespace
} // namespace lx62::gdi
