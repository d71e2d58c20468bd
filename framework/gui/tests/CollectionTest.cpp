// The editor's element lists: no nulls, no duplicates, order kept, deletion only when asked.
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/panes/ZTemplateObjectCollection.h"
#include "framework/gui/tests/PaneProbes.h"
#include "framework/gui/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace lx62::gui::test {
namespace {

// Counts its deletions.
struct Counted
{
    explicit Counted(int& deaths) : deaths_(deaths) {}
    virtual ~Counted() { ++deaths_; }
    int& deaths_;
};

TEST(Collections, AddRemoveAndIndexKeepOrderWithoutNullsOrDuplicates)
{
    int deaths = 0;
    auto* a = new Counted(deaths);
    auto* b = new Counted(deaths);
    auto* c = new Counted(deaths);
    {
        ZTemplateObjectCollection<Counted> list;
        EXPECT_FALSE(list.add(nullptr));
        EXPECT_TRUE(list.add(a));
        EXPECT_TRUE(list.add(b));
        EXPECT_FALSE(list.add(a));
        EXPECT_TRUE(list.add(c));
        EXPECT_EQ(list.count(), 3);
        EXPECT_EQ(list.indexOf(c), 2);
        EXPECT_EQ(list.indexOf(nullptr), -1);
        EXPECT_TRUE(list.remove(b, false));
        EXPECT_EQ(deaths, 0);
        EXPECT_FALSE(list.remove(b, true)) << "no longer listed";
        EXPECT_EQ(list.get(1), c) << "order kept";
        EXPECT_EQ(list.safeGet(2), nullptr);
        EXPECT_EQ(list.safeGet(-1), nullptr);
        EXPECT_TRUE(list.remove(c, true));
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(list.contains(a));
    }
    EXPECT_EQ(deaths, 1) << "a list forgets without deleting when it ends";
    ZTemplateObjectCollection<Counted> owning;
    owning.add(a);
    owning.add(b);
    owning.removeAll(true);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(owning.count(), 0);
}

TEST(Collections, PanesAreFoundByTagFromAStartIndex)
{
    RecordingEditor editor;
    ProbePane a(&editor, {}, 5), b(&editor, {}, 7), c(&editor, {}, 5);
    ZTemplatePaneCollection<ZPane> panes;
    panes.add(&a);
    panes.add(&b);
    panes.add(&c);
    EXPECT_EQ(panes.findByTag(5, 0), &a);
    EXPECT_EQ(panes.findByTag(5, 1), &c);
    EXPECT_EQ(panes.findByTag(9, 0), nullptr);
    EXPECT_EQ(panes.findByTag(5, 3), nullptr) << "start outside the list";
    EXPECT_EQ(panes.findByTag(5, -1), nullptr);
}

TEST(Collections, BitmapsAreFoundByTheirExactName)
{
    ZTemplateBitmapCollection<ZBitmap> bitmaps;
    auto* knob = new ZBitmap(new FakeBitmapImp("vlcs_knb.png", 39, 1313));
    auto* back = new ZBitmap(new FakeBitmapImp("vlcs_bak.png", 560, 315));
    bitmaps.add(knob);
    bitmaps.add(back);
    EXPECT_EQ(bitmaps.findByName("vlcs_bak.png"), back);
    EXPECT_EQ(bitmaps.findByName("VLCS_BAK.PNG"), nullptr) << "byte for byte";
    EXPECT_EQ(bitmaps.findByName(nullptr), nullptr);
    bitmaps.removeAll(true);
}

} // namespace
} // namespace lx62::gui::test
