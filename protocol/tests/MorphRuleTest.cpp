#include "protocol/MorphRule.h"

#include <gtest/gtest.h>

using namespace lx62::protocol;

namespace {

// Column indexes in the order of kMorphControlledParams.
constexpr size_t kAttack = 0;
constexpr size_t kRelease = 1;
constexpr size_t kSideChainF = 6;
constexpr size_t kSideChainG = 7;

MorphRows factoryRows()
{
    return readMorphRows(0, [](uint16_t param, uint16_t row) {
        return int32_t{kDefaultMorphRows[row][param - kFirstMorphRowParam]};
    });
}

struct Reading
{
    int32_t position;
    size_t column;
    int32_t value;
};

} // namespace

// What the device plays on the factory rows where the arithmetic lands on, or a hair below, a
// whole step: 72 is 4.8 rows in, just short of it in double precision, so side chain G falls
// from 43 towards 138 to 118.99999..., which is 118; single precision would give 119 there and
// 209 instead of 210 at 36.
TEST(MorphRule, GivesTheDevicesValuesOnTheFactoryRows)
{
    const Reading readings[] = {
        {7, kAttack, 175},      {7, kRelease, 164},     {36, kSideChainG, 210}, {72, kSideChainG, 118},
        {80, kSideChainF, 44},  {80, kSideChainG, 169}, {96, kAttack, 164},     {100, kRelease, 104},
        {33, kSideChainG, 234}, {63, kSideChainG, 62},  {65, kSideChainF, 62},  {70, kSideChainF, 55},
    };
    const MorphRows rows = factoryRows();
    for (const Reading& r : readings)
        EXPECT_EQ(r.value, morphFollowers(rows, r.position)[r.column])
            << "Morph " << r.position << ", column " << r.column;
}

TEST(MorphRule, EveryFifteenthPositionIsARowAndTheEndsHold)
{
    const MorphRows rows = factoryRows();
    for (int32_t row = 0; row < kMorphRowsPerUnit; ++row) {
        const std::array<int32_t, kMorphParamCount> values = morphFollowers(rows, row * kMorphStepsPerRow);
        for (size_t column = 0; column < kMorphParamCount; ++column)
            EXPECT_EQ(rows[row][column], values[column]) << "row " << row << ", column " << column;
    }
    EXPECT_EQ(morphFollowers(rows, 0), morphFollowers(rows, -5));
    EXPECT_EQ(morphFollowers(rows, kMorphPositionMax), morphFollowers(rows, 130));
    const MorphSpan end = morphSpan(kMorphPositionMax);
    EXPECT_EQ(8, end.low);
    EXPECT_EQ(8, end.high);
    EXPECT_EQ(0.0, end.fraction);
}

// Morph data may hold steps a parameter cannot take: each value stays within its range.
TEST(MorphRule, KeepsEveryValueInItsParametersRange)
{
    MorphRows rows{};
    for (auto& row : rows)
        row.fill(1000);
    rows[0][kAttack] = 0;
    const std::array<int32_t, kMorphParamCount> atStart = morphFollowers(rows, 0);
    EXPECT_EQ(57, atStart[kAttack]);
    EXPECT_EQ(300, atStart[kRelease]);
    EXPECT_EQ(2, atStart[3]);                        // knee
    EXPECT_EQ(124, atStart[9]);                      // high-shelf frequency
    EXPECT_EQ(72, atStart[14]);                      // low-shelf frequency
    EXPECT_EQ(66, morphFollowers(rows, 1)[kAttack]); // a fifteenth of the way up: 66.67
}
