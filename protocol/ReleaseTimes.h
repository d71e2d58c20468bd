// The compressor's release times as the LX62 shows them (FxCompRelease, MorphCompRelease): the one
// table of them. The server's display texts are these texts, and the channel strip's release law
// reads its times from them, so that the device, the mixer and the plug-in never disagree.
#pragma once

#include "protocol/ReleaseTexts.h"

#include <cstdint>

namespace lx62::protocol {

inline constexpr int32_t kReleaseTextCount = kReleaseLastValue - kReleaseFirstValue + 1;
static_assert(sizeof kReleaseTexts / sizeof kReleaseTexts[0] == kReleaseTextCount);

// The release time of a device value in tenths of a millisecond, read from its text ("30.1" is
// 301); 0 outside the device's values.
constexpr int32_t releaseTenths(int32_t value)
{
    if (value < kReleaseFirstValue || value > kReleaseLastValue) {
        return 0;
    }
    int32_t tenths = 0;
    for (const char* c = kReleaseTexts[value - kReleaseFirstValue]; *c; ++c) {
        if (*c != '.') {
            tenths = tenths * 10 + (*c - '0');
        }
    }
    return tenths;
}

namespace detail {

// Every text is digits, a point and one more digit, and every time is above the one before.
constexpr bool releaseTextsAreTenthsThatRise()
{
    int32_t previous = 0;
    for (const char* text : kReleaseTexts) {
        int32_t digits = 0;
        int32_t afterPoint = -1;
        for (const char* c = text; *c; ++c) {
            if (*c == '.') {
                if (afterPoint >= 0 || digits == 0) {
                    return false;
                }
                afterPoint = 0;
            } else if (*c >= '0' && *c <= '9') {
                ++digits;
                afterPoint += afterPoint >= 0 ? 1 : 0;
            } else {
                return false;
            }
        }
        if (afterPoint != 1) {
            return false;
        }
    }
    for (int32_t value = kReleaseFirstValue; value <= kReleaseLastValue; ++value) {
        if (releaseTenths(value) <= previous) {
            return false;
        }
        previous = releaseTenths(value);
    }
    return true;
}

} // namespace detail

static_assert(detail::releaseTextsAreTenthsThatRise());

} // namespace lx62::protocol
