// The morph rule, the one computation of the values an FX unit's morph position gives its 17
// morph-controlled parameters: the server's image, the device and the channel-strip plug-in all
// take it from here, so the three never differ by a step.
#pragma once

#include "protocol/ParamTable.h"

#include <array>
#include <cstdint>

namespace lx62::protocol {

inline constexpr int32_t kMorphPositionMax = 120;
// Morph positions from one row to the next.
inline constexpr int32_t kMorphStepsPerRow = 15;

// Where a morph position lies: between rows `low` and `high` of the unit's nine (at the last row
// both are 8), `fraction` of the way from low to high.
struct MorphSpan
{
    uint16_t low;
    uint16_t high;
    double fraction;
};

// A position outside 0-120 counts as the nearer end.
MorphSpan morphSpan(int32_t position);

// The plain step `fraction` of the way from `low` to `high`, in double precision, truncated toward
// zero (not rounded: the device truncates).
int32_t morphStep(int32_t low, int32_t high, double fraction);

// One unit's nine morph rows, in the column order of kMorphControlledParams.
using MorphRows = std::array<std::array<int32_t, kMorphParamCount>, kMorphRowsPerUnit>;

// The rows of FX unit `unit` from an image: `read(rowParam, rowElement)` answers one value.
template <class Read> MorphRows readMorphRows(uint16_t unit, Read&& read)
{
    MorphRows rows{};
    for (uint16_t row = 0; row < kMorphRowsPerUnit; ++row) {
        const auto element = static_cast<uint16_t>(unit * kMorphRowsPerUnit + row);
        for (size_t column = 0; column < kMorphParamCount; ++column)
            rows[row][column] = read(static_cast<uint16_t>(kFirstMorphRowParam + column), element);
    }
    return rows;
}

// The 17 values `position` gives, each kept within its parameter's range, in the column order of
// kMorphControlledParams.
std::array<int32_t, kMorphParamCount> morphFollowers(const MorphRows& rows, int32_t position);

} // namespace lx62::protocol
