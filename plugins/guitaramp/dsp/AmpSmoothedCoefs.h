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
