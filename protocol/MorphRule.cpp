#include "protocol/MorphRule.h"

#include <algorithm>
#include <cmath>

namespace lx62::protocol {

MorphSpan morphSpan(int32_t position)
{
    constexpr int32_t kLastRow = kMorphRowsPerUnit - 1;
    const double x = std::clamp(position, 0, kMorphPositionMax) / static_cast<double>(kMorphStepsPerRow);
    const int32_t low = std::min(static_cast<int32_t>(std::floor(x)), kLastRow);
    return {static_cast<uint16_t>(low), static_cast<uint16_t>(std::min(low + 1, kLastRow)), x - low};
}

int32_t morphStep(int32_t low, int32_t high, double fraction)
{
    const double lowStep = low;
    return static_cast<int32_t>(std::trunc(lowStep + (high - lowStep) * fraction));
}

std::array<int32_t, kMorphParamCount> morphFollowers(const MorphRows& rows, int32_t position)
{
    const MorphSpan span = morphSpan(position);
    std::array<int32_t, kMorphParamCount> values{};
    for (size_t column = 0; column < kMorphParamCount; ++column) {
        const ParamDescriptor& target = kParamTable[kMorphControlledParams[column]];
        values[column] = std::clamp(morphStep(rows[span.low][column], rows[span.high][column], span.fraction),
                                    target.minimum, target.maximum);
    }
    return values;
}

} // namespace lx62::protocol
