#include "protocol/ParamTable.h"
#include "protocol/ParamIds.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;

// Every image byte a (parameter, element, array index) address covers, with its owner.
std::array<int, kImageSize> byteOwners()
{
    std::array<int, kImageSize> owner;
    owner.fill(-1);
    for (const ParamDescriptor& d : kParamTable) {
        for (uint16_t element = 0; element < elementCount(d); ++element) {
            for (uint16_t index = 0; index < d.arrayCount(); ++index) {
                const auto offset = valueOffset(d, element, index);
                EXPECT_TRUE(offset) << d.name << " element " << element << " index " << index;
                if (!offset)
                    continue;
                for (size_t b = *offset; b < *offset + d.width; ++b) {
                    EXPECT_EQ(owner[b], -1)
                        << d.name << " overlaps parameter " << owner[b] << " at byte " << b;
                    owner[b] = d.id;
                }
            }
        }
    }
    return owner;
}

TEST(ParamTable, DescriptorsAreInIdOrderWithTheirFixedFields)
{
    std::set<std::string> names;
    for (uint16_t id = 0; id < kParamCount; ++id) {
        const ParamDescriptor& d = kParamTable[id];
        EXPECT_EQ(d.id, id);
        EXPECT_EQ(d.linkedId, -1);
        EXPECT_EQ(d.changeSetMask, 56);
        EXPECT_EQ(d.reserved0, 0);
        EXPECT_EQ(d.reserved1, 0);
        EXPECT_TRUE(d.width == 1 || d.width == 2 || d.width == 4) << d.name;
        EXPECT_NE(d.paramKind(), ParamKind::BitField) << d.name;
        EXPECT_TRUE(names.insert(d.name).second) << d.name;
    }
    EXPECT_EQ(paramDescriptor(177), nullptr);
    EXPECT_STREQ(paramDescriptor(param::FxCompAttack)->name, "FxCompAttack");
}

TEST(ParamTable, AddressesStayInsideTheImageWithoutOverlap)
{
    const auto owner = byteOwners();
    std::vector<size_t> unused;
    for (size_t b = 0; b < kImageSize; ++b) {
        if (owner[b] < 0)
            unused.push_back(b);
    }
    // Byte 125, bytes 13/19/23 of every FX unit, bytes 9/17 of every morph row.
    std::vector<size_t> expected{125};
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        for (size_t b : {13, 19, 23})
            expected.push_back(fxUnitOffset(unit) + b);
    }
    for (size_t row = 0; row < 36; ++row) {
        for (size_t b : {9, 17})
            expected.push_back(1404 + row * kMorphRowSize + b);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unused.size(), 85u);
    EXPECT_EQ(unused, expected);
}

TEST(ParamTable, TwoByteValuesSitAtEvenOffsets)
{
    for (const ParamDescriptor& d : kParamTable) {
        if (d.width == 2) {
            EXPECT_EQ(d.imageOffset % 2, 0u) << d.name;
        }
    }
}

TEST(ParamTable, DefaultsLieWithinTheirRanges)
{
    for (const ParamDescriptor& d : kParamTable) {
        EXPECT_LE(d.minimum, d.maximum) << d.name;
        EXPECT_GE(d.defaultValue, d.minimum) << d.name;
        EXPECT_LE(d.defaultValue, d.maximum) << d.name;
    }
}

TEST(ParamTable, ElementGroupsMatchTheUnitLayout)
{
    struct Group
    {
        uint16_t id, count, stride, first;
    };
    const Group groups[] = {{1, 6, 19, 0},  {2, 4, 32, 126},   {3, 1, 74, 271},
                            {4, 3, 2, 356}, {5, 36, 26, 1404}, {6, 4, 260, 364}};
    for (const Group& g : groups) {
        const ElementGroup* group = elementGroup(g.id);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->count, g.count);
        EXPECT_EQ(group->stride, g.stride);
        EXPECT_EQ(group->firstOffset, g.first);
    }
    EXPECT_EQ(elementGroup(0), nullptr);
    EXPECT_EQ(elementGroup(7), nullptr);
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        EXPECT_EQ(fxUnitOffset(unit), *valueOffset(kParamTable[param::FxStereoLinkOnf], unit, 0));
        EXPECT_EQ(morphSystemOffset(unit), *valueOffset(kParamTable[param::MorphSystemId], unit, 0));
        EXPECT_EQ(morphRowsOffset(unit), *valueOffset(kParamTable[param::MorphCompAttack], unit * 9, 0));
    }
}

TEST(ParamTable, BlockMasksFollowTheMemoryBlocks)
{
    struct Block
    {
        uint32_t mask;
        std::vector<std::pair<uint16_t, uint16_t>> ranges;
    };
    const Block blocks[] = {
        {0x1, {{0, 6}, {175, 176}}},
        {0x2, {{7, 16}}},
        {0x100, {{17, 27}}},
        {0x200, {{42, 63}}},
        {0x400, {{64, 80}}},
        {0x800, {{28, 33}}},
        {0x1000, {{34, 37}, {100, 100}}},
        {0x2000, {{40, 41}}},
        {0x4000, {{101, 174}}},
        {0x10000, {{38, 39}}},
        {0x20000, {{83, 99}}},
        {0x40000, {{81, 82}}},
    };
    int covered = 0;
    for (const Block& block : blocks) {
        for (const auto& [first, last] : block.ranges) {
            for (uint16_t id = first; id <= last; ++id, ++covered)
                EXPECT_EQ(static_cast<uint32_t>(kParamTable[id].blockMask), block.mask)
                    << kParamTable[id].name;
        }
    }
    EXPECT_EQ(covered, kParamCount);
}

TEST(ParamTable, RuleSelectorsNameTheRules)
{
    const std::pair<int32_t, std::set<uint16_t>> selectors[] = {
        {rule::Own, {0, 1, 54, 65, 102}},
        {rule::SoloSummary, {7, 8, 9, 10, 17, 18, 19, 20, 39}},
        {rule::SampleRate, {38}},
        {rule::StereoLink, {42}},
    };
    for (const ParamDescriptor& d : kParamTable) {
        int32_t expected = rule::None;
        for (const auto& [selector, ids] : selectors) {
            if (ids.count(d.id))
                expected = selector;
        }
        EXPECT_EQ(d.ruleSelector, expected) << d.name;
    }
}

struct ListCase
{
    const char* name;
    const ParamList* list;
    uint8_t bit;
    size_t parameters;
    std::vector<uint16_t> markers;
};

TEST(ParamTable, ListsHoldTheirParametersWithMarkers)
{
    const ListCase cases[] = {
        {"CurrentSceneList", &kCurrentSceneList, listbit::CurrentScene, 166, {6, 1, 4, 36, 4, 1, 1, 1, 1}},
        {"ChannelFxList", &kChannelFxList, listbit::ChannelFx, 122, {6, 4, 36, 4, 1}},
        {"MorphingTableList", &kMorphingTableList, listbit::MorphingTable, 19, {4, 36}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> markers;
        std::set<uint16_t> ids;
        for (const ParamListEntry& entry : *c.list) {
            if (entry.isMarker()) {
                EXPECT_EQ(entry.descriptor, nullptr);
                markers.push_back(entry.markerCount());
            } else {
                ASSERT_EQ(entry.kind, ParamListEntry::kParameter);
                ASSERT_NE(entry.descriptor, nullptr);
                EXPECT_TRUE(ids.insert(entry.descriptor->id).second);
            }
        }
        EXPECT_EQ(c.list->data()[c.list->size()].kind, 0) << "terminated";
        EXPECT_EQ(ids.size(), c.parameters);
        EXPECT_EQ(markers, c.markers);
        for (uint16_t id = 0; id < kParamCount; ++id)
            EXPECT_EQ(isInList(id, c.bit), ids.count(id) == 1) << id;
    }
    // The channel-strip parameters come with their morph value right after the stereo link.
    std::vector<uint16_t> fxOrder;
    bool inFx = false;
    for (const ParamListEntry& entry : kChannelFxList) {
        if (entry.isMarker()) {
            inFx = entry.markerCount() == 4 && !fxOrder.empty();
            continue;
        }
        if (entry.descriptor->id == 42)
            inFx = true;
        if (inFx)
            fxOrder.push_back(entry.descriptor->id);
    }
    ASSERT_GE(fxOrder.size(), 3u);
    EXPECT_EQ(fxOrder[0], 42);
    EXPECT_EQ(fxOrder[1], 54);
    EXPECT_EQ(fxOrder[2], 43);
}

TEST(ParamTable, ListWithoutDropsOnlyTheNamedParameters)
{
    const auto list = listWithout(kCurrentSceneList, {30, 31, 32});
    EXPECT_EQ(list.size(), kCurrentSceneList.size() - 3);
    for (const ParamListEntry& entry : list) {
        if (entry.descriptor) {
            EXPECT_TRUE(entry.descriptor->id < 30 || entry.descriptor->id > 32);
        }
    }
}

TEST(DefaultImage, FxUnitsStartAtMorphPositionZero)
{
    DefaultImageModel m;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        EXPECT_EQ(m.value(param::FxCompAttack, unit), 184);
        EXPECT_EQ(m.value(param::FxCompRelease, unit), 159);
        for (size_t column = 0; column < kMorphParamCount; ++column)
            EXPECT_EQ(m.value(kMorphControlledParams[column], unit), kDefaultMorphRows[0][column]);
        EXPECT_EQ(m.value(param::FxMorphValue, unit), 0);
        EXPECT_EQ(m.value(param::FxCompDrive, unit), 100);
        for (uint16_t row = 0; row < kMorphRowsPerUnit; ++row) {
            for (size_t column = 0; column < kMorphParamCount; ++column) {
                EXPECT_EQ(m.value(static_cast<uint16_t>(kFirstMorphRowParam + column), unit * 9 + row),
                          kDefaultMorphRows[row][column]);
            }
        }
    }
}

TEST(DefaultImage, MorphSystemsAreBasic)
{
    DefaultImageModel m;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        std::string id;
        for (uint16_t i = 0; i < 4; ++i)
            id.push_back(static_cast<char>(m.value(param::MorphSystemId, unit, i)));
        std::string name;
        for (uint16_t i = 0; m.value(param::MorphSystemName, unit, i) != 0; ++i)
            name.push_back(static_cast<char>(m.value(param::MorphSystemName, unit, i)));
        EXPECT_EQ(id, "0001");
        EXPECT_EQ(name, "01 Basic");
        EXPECT_EQ(m.value(param::MorphSystemName, unit, 255), 0);
    }
}

TEST(DefaultImage, OtherParametersTakeTheirDefaultsAndUnusedBytesAreZero)
{
    DefaultImageModel m;
    EXPECT_EQ(m.value(param::FxRevTime), 23);
    EXPECT_EQ(m.value(param::ChFaderLinkOnf, 5), 1);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 3), 103);
    EXPECT_EQ(m.value(param::HaInputGain, 2), 1);
    EXPECT_EQ(m.value(param::GtrFxCleanSpType), 8);
    EXPECT_EQ(m.value(param::FxEqHsvFreq, 2), 112); // from morph row 0, not the descriptor's 60
    const auto owner = byteOwners();
    for (size_t b = 0; b < kImageSize; ++b) {
        if (owner[b] < 0) {
            EXPECT_EQ(m.image[b], 0) << b;
        }
    }
    EXPECT_EQ(m.model.takeChangedBlocks(), 0u);
    EXPECT_FALSE(m.model.pendingFlag(param::FxCompAttack, 0));
}

TEST(DefaultImage, ResetFxUnitKeepsTheStereoLink)
{
    DefaultImageModel m;
    ASSERT_EQ(m.set(param::FxStereoLinkOnf, 2, 1), ModelResult::Ok);
    m.model.store(param::FxCompAttack, 2, 0, 60);
    m.model.store(param::MorphCompAttack, 18, 0, 70);
    m.model.store(param::FxMorphValue, 2, 0, 30);
    m.model.store(param::FxCompDrive, 2, 0, 5);
    m.model.store(param::FxEqBypass, 2, 0, 1);
    m.model.store(param::MorphSystemName, 2, 0, 'X');
    resetFxUnit(m.model, 2);
    DefaultImageModel fresh;
    for (uint16_t id = param::FxCompBypass; id <= param::FxEqPeqGain; ++id)
        EXPECT_EQ(m.value(id, 2), fresh.value(id, 2)) << kParamTable[id].name;
    EXPECT_EQ(m.value(param::MorphCompAttack, 18), 184);
    EXPECT_EQ(m.value(param::MorphSystemName, 2, 0), '0');
    EXPECT_EQ(m.value(param::FxStereoLinkOnf, 2), 1);
}

} // namespace
} // namespace lx62::server
