// e^x and ln x on two lanes of doubles for the compressor's gain computer: the classic
// argument reductions and minimax polynomials of the freely distributable fdlibm (Sun, 1993),
// written branch-free so a block's levels and gains are computed two at a time instead of one
// library call per sample. Both stay within one unit in the last place, like the library's.
// Stateless; any thread.
#pragma once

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

// e^x for -700 <= x <= 700 (the result is then a normal number).
inline Lanes exp(Lanes x)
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
    const Lanes shifted = x * splat(kInvLn2) + splat(kShift);
    const Lanes k = shifted - splat(kShift);
    const Bits integer = (Bits)shifted - splatBits(kShiftBits);
    const Lanes hi = x - k * splat(kLn2Hi);
    const Lanes lo = k * splat(kLn2Lo);
    const Lanes r = hi - lo;
    const Lanes t = r * r;
    const Lanes c =
        r - t * (splat(kP1) + t * (splat(kP2) + t * (splat(kP3) + t * (splat(kP4) + t * splat(kP5)))));
    const Lanes y = splat(1.0) - ((lo - (r * c) / (splat(2.0) - c)) - hi);
    const Bits scaleBits = (integer + splatBits(1023)) << 52;
    return y * (Lanes)scaleBits;
}

// ln x for finite x > 0 of normal size.
inline Lanes log(Lanes x)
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
    const Bits bits = (Bits)x;
    const Bits mantissa = bits & splatBits(kOne - 1);
    const Bits up = (mantissa + splatBits(kOne - kSqrt2Mantissa)) >> 52; // 0 or 1
    // k = biased exponent - 1023 + up, as a double by way of the shift (the sum wraps like
    // two's complement, which the shift's bits absorb).
    const Bits exponent = (bits >> 52) + up - splatBits(1023);
    const Lanes k = (Lanes)(splatBits(kShiftBits) + exponent) - splat(kShift);
    const Bits normalisedBits = mantissa | ((splatBits(1023) - up) << 52);
    const Lanes f = (Lanes)normalisedBits - splat(1.0);
    const Lanes s = f / (splat(2.0) + f);
    const Lanes z = s * s;
    const Lanes w = z * z;
    const Lanes t1 = w * (splat(kLg2) + w * (splat(kLg4) + w * splat(kLg6)));
    const Lanes t2 = z * (splat(kLg1) + w * (splat(kLg3) + w * (splat(kLg5) + w * splat(kLg7))));
    const Lanes r = t2 + t1;
    const Lanes hfsq = splat(0.5) * f * f;
    return k * splat(kLn2Hi) - ((hfsq - (s * (hfsq + r) + k * splat(kLn2Lo))) - f);
}

} // namespace LaneMath
