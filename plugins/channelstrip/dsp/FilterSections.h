// The running form of the strip's filter sections: coefficients and history in locals (so in
// registers) while a block runs, on one channel (double) or on two side by side (LaneMath::Lanes,
// one lane per channel, each lane with the arithmetic of the one-channel form).
#pragma once

#include "plugins/channelstrip/dsp/CEqBandFilter.h"
#include "plugins/channelstrip/dsp/LaneMath.h"

namespace FilterSections {

using LaneMath::Lanes;

// y = b0*x + b1*x1 + b2*x2 + f1*y1 + f2*y2, the arithmetic of CEqBandFilter::process.
template <typename T> struct Section
{
    T b0, b1, b2, f1, f2;
    T x1, x2, y1, y2;

    [[gnu::always_inline]] T run(T x)
    {
        const T y = b0 * x + b1 * x1 + b2 * x2 + f1 * y1 + f2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// y = b0*x + b1*x1 + a1*y1.
template <typename T> struct FirstOrderSection
{
    T b0, b1, a1, x1, y1;

    [[gnu::always_inline]] T run(T x)
    {
        const T y = b0 * x + b1 * x1 + a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

inline Section<double> load(const CEqBandFilter::Coefficients& c, const CEqBandFilter::State& s)
{
    return {c.b0, c.b1, c.b2, c.f1, c.f2, s.x1, s.x2, s.y1, s.y2};
}

inline Section<Lanes> load(const CEqBandFilter::Coefficients& l, const CEqBandFilter::State& sl,
                           const CEqBandFilter::Coefficients& r, const CEqBandFilter::State& sr)
{
    return {Lanes{l.b0, r.b0},   Lanes{l.b1, r.b1},   Lanes{l.b2, r.b2},
            Lanes{l.f1, r.f1},   Lanes{l.f2, r.f2},   Lanes{sl.x1, sr.x1},
            Lanes{sl.x2, sr.x2}, Lanes{sl.y1, sr.y1}, Lanes{sl.y2, sr.y2}};
}

inline void store(const Section<double>& section, CEqBandFilter::State& s)
{
    s = {section.x1, section.x2, section.y1, section.y2};
}

inline void store(const Section<Lanes>& section, CEqBandFilter::State& sl, CEqBandFilter::State& sr)
{
    sl = {section.x1[0], section.x2[0], section.y1[0], section.y2[0]};
    sr = {section.x1[1], section.x2[1], section.y1[1], section.y2[1]};
}

inline FirstOrderSection<double> load(const CEqBandFilter::FirstOrder& f)
{
    return {f.b0, f.b1, f.a1, f.x1, f.y1};
}

inline FirstOrderSection<Lanes> load(const CEqBandFilter::FirstOrder& l, const CEqBandFilter::FirstOrder& r)
{
    return {Lanes{l.b0, r.b0}, Lanes{l.b1, r.b1}, Lanes{l.a1, r.a1}, Lanes{l.x1, r.x1}, Lanes{l.y1, r.y1}};
}

inline void store(const FirstOrderSection<double>& section, CEqBandFilter::FirstOrder& f)
{
    f.x1 = section.x1;
    f.y1 = section.y1;
}

inline void store(const FirstOrderSection<Lanes>& section, CEqBandFilter::FirstOrder& l,
                  CEqBandFilter::FirstOrder& r)
{
    l.x1 = section.x1[0];
    l.y1 = section.y1[0];
    r.x1 = section.x1[1];
    r.y1 = section.y1[1];
}

} // namespace FilterSections
