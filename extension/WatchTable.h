// The device parameters whose changes the extension's memory observer hears while connected.
#pragma once

#include <cstdint>
#include <span>

namespace lx62::extension {

struct WatchedParameter
{
    uint16_t param;
    uint16_t element;
};

// 232 pairs, in the order the observer is registered (the reverb bus levels twice).
std::span<const WatchedParameter> watchTable();

} // namespace lx62::extension
