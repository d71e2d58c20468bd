// GCC vectors of doubles by their number of lanes, for loops written once and built for several
// instruction sets, each on vectors as wide as its registers: a wider vector goes through the stack.
#pragma once

#include <cstdint>

template <int32_t kLanes> struct DoubleLanesType;
template <> struct DoubleLanesType<2>
{
    using Type = double __attribute__((vector_size(2 * sizeof(double))));
};
template <> struct DoubleLanesType<4>
{
    using Type = double __attribute__((vector_size(4 * sizeof(double))));
};
template <> struct DoubleLanesType<8>
{
    using Type = double __attribute__((vector_size(8 * sizeof(double))));
};
template <int32_t kLanes> using DoubleLanes = typename DoubleLanesType<kLanes>::Type;
