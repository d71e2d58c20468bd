// e^x and ln x on two lanes of doubles for the compressor's gain computer: the classic
// argument reductions and minimax polynomials of the freely distributable fdlibm (Sun, 1993),
// written branch-free so a block's levels and gains are computed two at a time instead of one
// library call per sample. Both stay within one unit in the last place, like the library's.
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace LaneMath {

// Two lanes; + - * / act per lane with the rounding of scalar arithmetic.
using Lanes = double __attribute__((vector_size(16)));
// Their bit patterns (a cast between the two reinterprets, it converts nothing).
using Bits = uint64_t __attribute__((vector_size(16)));

inline Lanes splat(double v)
{
    return Lanes{v, v};
}

inline Bits splatBits(uint64_t v)
{
    return Bits{v, v};
}

// 1.5 * 2^52 and its bit pattern: an integer k (|k| < 2^51) added to it lands in the low bits.
inline constexpr double kShift = 6755399441055744.0;
inline constexpr uint64_t kShiftBits = 0x4338000000000000ULL;

// Four lanes, for a target with 256-bit vectors (the same arithmetic per lane).
using Quad = double __attribute__((vector_size(32)));
using QuadBits = uint64_t __attribute__((vector_size(32)));

// Every lane of a vector of either width set to v.
template <typename V, typename S> [[gnu::always_inline]] inline V splatOf(S v)
{
    V r = {};
    for (size_t i = 0; i < sizeof(V) / sizeof(r[0]); ++i) {
        r[i] = v;
    }
    return r;
}

// e^x for -700 <= x <= 700 (the result is then a normal number).
template <typename V, typename B> [[gnu::always_inline]] inline V expOf(V x)
{
    constexpr double kInvLn2 = 1.44269504088896338700e+00;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kP1 = 1.66666666666666019037e-01;
    constexpr double kP2 = -2.77777777770155933842e-03;
    constexpr double kP3 = 6.61375632143793436117e-05;
    constexpr double kP4 = -1.65339022054652515390e-06;
    constexpr double kP5 = 4.13813679705723846039e-08;
    // k = nearest integer to x / ln 2, by way of the shift, which also gives 2^k's exponent bits.
    const V shifted = x * splatOf<V>(kInvLn2) + splatOf<V>(kShift);
    const V k = shifted - splatOf<V>(kShift);
    const B integer = (B)shifted - splatOf<B>(kShiftBits);
    const V hi = x - k * splatOf<V>(kLn2Hi);
    const V lo = k * splatOf<V>(kLn2Lo);
    const V r = hi - lo;
    const V t = r * r;
    const V c =
        r - t * (splatOf<V>(kP1) + t * (splatOf<V>(kP2) + t * (splatOf<V>(kP3) + t * (splatOf<V>(kP4) + t * splatOf<V>(kP5)))));
    const V y = splatOf<V>(1.0) - ((lo - (r * c) / (splatOf<V>(2.0) - c)) - hi);
    const B scaleBits = (integer + splatOf<B>(1023)) << 52;
    return y * (V)scaleBits;
}

// ln x for finite x > 0 of normal size.
template <typename V, typename B> [[gnu::always_inline]] inline V logOf(V x)
{
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kLg1 = 6.666666666666735130e-01;
    constexpr double kLg2 = 3.999999999940941908e-01;
    constexpr double kLg3 = 2.857142874366239149e-01;
    constexpr double kLg4 = 2.222219843214978396e-01;
    constexpr double kLg5 = 1.818357216161805012e-01;
    constexpr double kLg6 = 1.531383769920937332e-01;
    constexpr double kLg7 = 1.479819860511658591e-01;
    constexpr uint64_t kOne = uint64_t{1} << 52;
    // Mantissa of sqrt(2): from it on, x = 2^k (1 + f) takes the next k, so 1 + f lies in
    // [sqrt(2)/2, sqrt(2)).
    constexpr uint64_t kSqrt2Mantissa = 0x6a09e667f3bcdULL;
    const B bits = (B)x;
    const B mantissa = bits & splatOf<B>(kOne - 1);
    const B up = (mantissa + splatOf<B>(kOne - kSqrt2Mantissa)) >> 52; // 0 or 1
    // k = biased exponent - 1023 + up, as a double by way of the shift (the sum wraps like
    // two's complement, which the shift's bits absorb).
    const B exponent = (bits >> 52) + up - splatOf<B>(1023);
    const V k = (V)(splatOf<B>(kShiftBits) + exponent) - splatOf<V>(kShift);
    const B normalisedBits = mantissa | ((splatOf<B>(1023) - up) << 52);
    const V f = (V)normalisedBits - splatOf<V>(1.0);
    const V s = f / (splatOf<V>(2.0) + f);
    const V z = s * s;
    const V w = z * z;
    const V t1 = w * (splatOf<V>(kLg2) + w * (splatOf<V>(kLg4) + w * splatOf<V>(kLg6)));
    const V t2 = z * (splatOf<V>(kLg1) + w * (splatOf<V>(kLg3) + w * (splatOf<V>(kLg5) + w * splatOf<V>(kLg7))));
    const V r = t2 + t1;
    const V hfsq = splatOf<V>(0.5) * f * f;
    return k * splatOf<V>(kLn2Hi) - ((hfsq - (s * (hfsq + r) + k * splatOf<V>(kLn2Lo))) - f);
}

inline Lanes exp(Lanes x)
{
    return expOf<Lanes, Bits>(x);
}

inline Lanes log(Lanes x)
{
    return logOf<Lanes, Bits>(x);
}

} // namespace LaneMath
