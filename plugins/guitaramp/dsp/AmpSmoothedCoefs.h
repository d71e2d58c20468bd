// The engines' smoothed coefficient groups: a first-order ladder's three values and the tone
// stack's nine, each group kept in consecutive smoothers, written as targets by the designers and
// read as current values by the stages. Used on the owning engine's thread.
#pragma once

#include "plugins/guitaramp/dsp/AmpSmoother.h"
#include "plugins/guitaramp/dsp/AmpStages.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace AmpDsp {

inline constexpr int32_t kLadderValueCount = 3;
inline constexpr int32_t kToneStackValueCount = 9;

// The targets of a ladder from a first-order triple (b0, b0 + b1, pole - 1).
inline void setLadderTargets(Smoother* s, const FirstOrderCoefs& c)
{
    const FirstOrderCoefs p = packFirstOrder(c);
    s[0].target = p.b0;
    s[1].target = p.b1;
    s[2].target = p.pole;
}

// A ladder's three current values, read once for a chunk.
struct LadderValues
{
    double b0;
    double sum;
    double pole;
};

inline LadderValues ladderValues(const Smoother* s)
{
    return {s[0].current, s[1].current, s[2].current};
}

LX62_AMP_INLINE inline double firstOrderLadder(double x, const LadderValues& c, double& state)
{
    return firstOrderLadder(x, c.b0, c.sum, c.pole, state);
}

// A ladder on the current values of its three smoothers.
inline double ladderStage(double x, const Smoother* s, double& state)
{
    return firstOrderLadder(x, s[0].current, s[1].current, s[2].current, state);
}

// The nine smoothed values of a packed tone stack; hiRate stays plain.
inline void setToneStackTargets(Smoother* s, const ToneStackCoefs& c)
{
    s[0].target = c.ts0;
    s[1].target = c.ts1;
    s[2].target = c.ts2;
    s[3].target = c.ts3;
    s[4].target = c.ts4;
    s[5].target = c.lpRate;
    s[6].target = c.hiMix;
    s[7].target = c.loMix;
    s[8].target = c.shelfMix;
}

// The tone stack's values as its stage reads them.
inline void readToneStack(const Smoother* s, ToneStackCoefs& c)
{
    c.ts0 = s[0].current;
    c.ts1 = s[1].current;
    c.ts2 = s[2].current;
    c.ts3 = s[3].current;
    c.ts4 = s[4].current;
    c.lpRate = s[5].current;
    c.hiMix = s[6].current;
    c.loMix = s[7].current;
    c.shelfMix = s[8].current;
}

// A chunk's smoothed values as its stages read them for sample i (operator[]). While the controls
// stand, every sample has the smoothers' current values, read once before the chunk (Standing...);
// while they glide, sample i has row i of the values the smoothers took sample by sample, kRow
// doubles a row (Gliding...). A value may carry a power-of-two factor of the stage: exact, so a
// row's value times the factor is the current value times it.
struct StandingValue
{
    double value;
    LX62_AMP_INLINE double operator[](int32_t) const { return value; }
};

template <int32_t kRow> struct GlidingValue
{
    const double* column; // the value in row 0
    double factor;
    LX62_AMP_INLINE double operator[](int32_t i) const { return column[i * kRow] * factor; }
};

struct StandingLadder
{
    LadderValues values;
    LX62_AMP_INLINE const LadderValues& operator[](int32_t) const { return values; }
};

template <int32_t kRow> struct GlidingLadder
{
    const double* column;
    LX62_AMP_INLINE LadderValues operator[](int32_t i) const
    {
        const double* r = column + i * kRow;
        return {r[0], r[1], r[2]};
    }
};

struct StandingToneStack
{
    ToneStackCoefs coefs;
    LX62_AMP_INLINE const ToneStackCoefs& operator[](int32_t) const { return coefs; }
};

// A glide's tone stack as prepareGlidingToneStack leaves it: ts2 .. ts4 doubled in its rows, the
// mixes' difference of sample i in mixDifference[i * kMixStride].
template <int32_t kRow, int32_t kMixStride> struct GlidingToneStack
{
    const double* column;
    const double* mixDifference;
    double hiRate; // not smoothed
    LX62_AMP_INLINE ToneStackTerms operator[](int32_t i) const
    {
        const double* r = column + i * kRow;
        return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], mixDifference[i * kMixStride], r[8], hiRate};
    }
};

// Turns the tone stack's values in count rows of a glide (kRow doubles a row, the tone stack's
// first at toneStack) into the terms its stage runs on: ts2 .. ts4 doubled in place, the mixes'
// difference of row i into mixDifference[i * kMixStride]. Before the chunk, so that the chain's loop
// reads them as it reads a standing chunk's terms, and the same values (doubling is exact).
template <int32_t kRow, int32_t kMixStride>
inline void prepareGlidingToneStack(double* rows, int32_t toneStack, double* mixDifference, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        double* t = rows + i * kRow + toneStack;
        const ToneStackTerms terms =
            toneStackTerms({t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], 0.0});
        t[2] = terms.ts2Twice;
        t[3] = terms.ts3Twice;
        t[4] = terms.ts4Twice;
        mixDifference[i * kMixStride] = terms.mixDifference;
    }
}

// The values of a chunk whose controls stand: the smoothers' current values.
class StandingValues
{
public:
    StandingValues(const Smoother* smoothers, const ToneStackCoefs& toneStack)
        : smoothers_(smoothers), toneStack_(toneStack)
    {
    }
    LX62_AMP_INLINE StandingValue value(int32_t index, double factor = 1.0) const
    {
        return {smoothers_[index].current * factor};
    }
    LX62_AMP_INLINE StandingLadder ladder(int32_t first) const { return {ladderValues(smoothers_ + first)}; }
    LX62_AMP_INLINE StandingToneStack toneStack() const { return {toneStack_}; }

private:
    const Smoother* smoothers_;
    const ToneStackCoefs& toneStack_;
};

// The values of a chunk whose controls glide: row i of rows (kRow doubles, in smoother order) for
// sample i, the tone stack's first at kToneStack, as prepareGlidingToneStack leaves them with its
// mixes' differences (kMixStride doubles apart); the tone stack's hiRate is plain.
template <int32_t kRow, int32_t kToneStack, int32_t kMixStride> class GlidingValues
{
public:
    GlidingValues(const double* rows, const double* mixDifference, double hiRate)
        : rows_(rows), mixDifference_(mixDifference), hiRate_(hiRate)
    {
    }
    LX62_AMP_INLINE GlidingValue<kRow> value(int32_t index, double factor = 1.0) const
    {
        return {rows_ + index, factor};
    }
    LX62_AMP_INLINE GlidingLadder<kRow> ladder(int32_t first) const { return {rows_ + first}; }
    LX62_AMP_INLINE GlidingToneStack<kRow, kMixStride> toneStack() const
    {
        return {rows_ + kToneStack, mixDifference_, hiRate_};
    }

private:
    const double* rows_;
    const double* mixDifference_;
    double hiRate_;
};

// One step of every smoother; answers whether all have reached their targets.
template <size_t N> inline bool stepSmoothers(std::array<Smoother, N>& s)
{
    bool reached = true;
    for (Smoother& one : s) {
        reached &= stepSmoother(one);
    }
    return reached;
}

} // namespace AmpDsp
