// One second-order EQ section (peaking or first-order shelf) whose redesigns are cross-faded
// over 10 ms: the old response keeps its history while the new one starts from silence.
#pragma once

#include "plugins/channelstrip/dsp/BandFadeCurve.h"

#include <atomic>
#include <cstdint>

// Designs and process run on the host's processing thread. magnitudeDb and
// designedCoefficients may be called from any thread (the editor's graphs): they read a copy of
// the designed coefficients published with relaxed atomics, so a reading taken during a redesign
// may mix old and new values until the next one.
class CEqBandFilter
{
public:
    // y = b0*x + b1*x1 + b2*x2 + f1*y1 + f2*y2 (f1 = -a1, f2 = -a2 of the usual form).
    struct Coefficients
    {
        double b0 = 0.0;
        double b1 = 0.0;
        double b2 = 0.0;
        double f1 = 0.0;
        double f2 = 0.0;
    };
    struct State
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    CEqBandFilter();
    CEqBandFilter(const CEqBandFilter&) = delete;
    CEqBandFilter& operator=(const CEqBandFilter&) = delete;

    // Peaking band with the high-frequency Q correction and the gain-dependent Q.
    void designPeaking(double frequency, double gainDb, double q, double qExponent, double referenceDb,
                       double sampleRate);
    // First-order shelves: gain V (cut 1/V) at DC and 1 at Nyquist, or 1 at DC and g at Nyquist.
    void designLowShelf(double frequency, double gainDb, double slopeExponent, double referenceDb,
                        double sampleRate);
    void designHighShelf(double frequency, double gainDb, double slopeExponent, double referenceDb,
                         double sampleRate);

    double process(const BandFadeCurve& fade, double x)
    {
        if (!changed_ && counter_ >= fade.length()) {
            return section(designed_, state_, x);
        }
        return processFading(fade, x);
    }

    // The same as process() on each sample of a block, in place, with the running values held in
    // registers. processPair runs the left and right filters of a band side by side, two lanes of
    // one vector, when their fades run in step (always, in the stereo strip); the arithmetic of
    // each lane is that of process().
    void processBlock(const BandFadeCurve& fade, double* x, int32_t count);
    static void processPair(CEqBandFilter& left, CEqBandFilter& right, const BandFadeCurve& fade, double* l,
                            double* r, int32_t count);
    // A first-order section y = b0 x + b1 x1 + a1 y1 that feeds a band, with its state.
    struct FirstOrder
    {
        double b0, b1, a1, x1, y1;
    };
    // out = this band (steady, in its designed response) after the first-order section, over a
    // block, the band a sample behind the section so that their recursions overlap. False, with
    // nothing done, when the band is fading. The pair form runs two channels side by side.
    bool processSteadyAfter(FirstOrder& pre, const BandFadeCurve& fade, const double* in, double* out,
                            int32_t count);
    static bool processSteadyAfterPair(FirstOrder& preL, FirstOrder& preR, CEqBandFilter& left,
                                       CEqBandFilter& right, const BandFadeCurve& fade, const double* inL,
                                       const double* inR, double* outL, double* outR, int32_t count);
    // Three bands in series over a block, in place, when all of them run their designed response
    // (no fade running or waiting): each band a sample behind the one before it, so that their
    // recursions overlap; the arithmetic of each band is that of process(). False, with nothing
    // done, when any band is fading. The pair form runs channel 0 and 1 of each band.
    static bool processSteadyChain(CEqBandFilter& first, CEqBandFilter& second, CEqBandFilter& third,
                                   const BandFadeCurve& fade, double* x, int32_t count);
    static bool processSteadyChainPair(CEqBandFilter (&first)[2], CEqBandFilter (&second)[2],
                                       CEqBandFilter (&third)[2], const BandFadeCurve& fade, double* l,
                                       double* r, int32_t count);

    // 10*log10(|H|^2) of the designed coefficients at the frequency; -100 when |H|^2 <= 0.
    double magnitudeDb(double frequency, double sampleRate) const;
    static double magnitudeDb(const Coefficients& c, double frequency, double sampleRate);
    Coefficients designedCoefficients() const;

    // True when the band runs its designed response: no fade running or waiting. A caller may then
    // run the designed coefficients on the band's running values in a loop of its own.
    bool isSteady(const BandFadeCurve& fade) const { return !changed_ && counter_ >= fade.length(); }
    const Coefficients& steadyCoefficients() const { return designed_; }
    State& steadyState() { return state_; }

    int32_t order() const { return order_; }
    bool isChanged() const { return changed_; }
    int32_t fadeCounter() const { return counter_; }

private:
    static double section(const Coefficients& c, State& s, double x)
    {
        const double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 + c.f1 * s.y1 + c.f2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }
    // A fade that starts or runs, or the designed response while a redesign waits for its turn.
    // Inline as well: a call here would make the caller's filter states leave the registers.
    double processFading(const BandFadeCurve& fade, double x)
    {
        const int32_t length = fade.length();
        if (changed_ && counter_ >= length) {
            startFade();
        }
        if (counter_ < length) {
            const double w = fade.weight(counter_);
            const double yNew = section(fadingIn_, state_, x);
            const double yOld = section(fadingOut_, fadingOutState_, x);
            ++counter_;
            return (1.0 - w) * yOld + w * yNew;
        }
        return section(designed_, state_, x);
    }
    void startFade()
    {
        fadingOut_ = fadingIn_;
        fadingIn_ = designed_;
        fadingOutState_ = state_;
        state_ = State{};
        changed_ = false;
        counter_ = 0;
    }
    // Pass-through below 44.1 kHz for a band at or near Nyquist; true when it was applied.
    bool designPassThrough(double frequency, double sampleRate);
    void setDesigned(const Coefficients& c);

    State state_;
    Coefficients designed_;
    Coefficients fadingIn_;
    State fadingOutState_;
    Coefficients fadingOut_;
    int32_t order_ = 2;
    bool changed_ = true;
    int32_t counter_ = 0;
    std::atomic<double> published_[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};
