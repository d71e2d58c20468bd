// The speaker-and-cabinet stage of every amp model: two early reflections through a low-pass and
// an all-pass, a second-order low-pass, two equaliser sections and a resonant high-pass for the
// speaker's low end, with its coefficients from the table of 21 cabinet records.
#pragma once

#include "plugins/guitaramp/dsp/AmpCoefficients.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"

#include <cstdint>

namespace AmpDsp {

// One cabinet as the table stores it (112 bytes, little-endian floats and 16-bit integers).
struct CabinetRecord
{
    float lpfFreq; // 0 or below: no low-pass
    float lpfQ;
    float lpfGain; // linear
    float resFreq; // the speaker's low-end resonance
    float resQ;
    EqSectionSpec sectionA;
    EqSectionSpec sectionB;
    float delay1Ms; // reflection delays
    float delay2Ms;
    float reflFreq; // low-pass of the reflection path
    float directGain;
    float reflAmount;
};
static_assert(sizeof(CabinetRecord) == 112);

inline constexpr int32_t kCabinetRecordCount = 21;
// Record 0 is no cabinet; 1 to 20 are ten pairs of variants.
extern const CabinetRecord kCabinetRecords[kCabinetRecordCount];

// Record 0 for selection 0, else variant + 2 selection - 1; selection is taken as 0..10 and
// variant as 0..1, so every setting names a record of the table.
int32_t cabinetRecordIndex(int32_t selection, int32_t variant);

// The designed cabinet. The filter sections are stored quartered: the stage multiplies each sum
// by 4.
struct CabinetBlock
{
    int32_t reflWrite = 0; // reflection write offset, always 0
    int32_t delay1 = 0;    // samples
    int32_t delay2 = 0;
    BiquadCoefs lowPass;
    BiquadCoefs sectionA;
    BiquadCoefs sectionB;
    double damp = 0.0;
    double resRate = 0.0;
    double reflRate = 0.0;
    double direct = 0.0;
    double refl = 0.0;
    double apCoef = 0.0; // written by the engine's fixed set-up
};

struct SpeakerState
{
    double refl = 0.0; // reflection low-pass
    double ap = 0.0;   // all-pass
    double x1 = 0.0;   // low-pass section history
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double yA1 = 0.0; // section A output history
    double yA2 = 0.0;
    double yB1 = 0.0; // section B output history
    double yB2 = 0.0;
    double band = 0.0; // resonant high-pass
    double low = 0.0;

    void addOffset(double n)
    {
        addReflectionOffset(n);
        addFilterOffset(n);
    }
    // The states of the reflection path, and those of the filters.
    void addReflectionOffset(double n)
    {
        refl += n;
        ap += n;
    }
    void addFilterOffset(double n)
    {
        x1 += n;
        x2 += n;
        y1 += n;
        y2 += n;
        yA1 += n;
        yA2 += n;
        yB1 += n;
        yB2 += n;
        band += n;
        low += n;
    }
};

// Designs everything but apCoef, at the base rate; amount is the engine's resonance setting.
void designCabinet(double fs, const CabinetRecord& record, int32_t resonanceAmount, CabinetBlock& block);
// Recomputes refl only.
void setCabinetResonance(const CabinetRecord& record, int32_t resonanceAmount, CabinetBlock& block);
// The longest reflection delay of the table, in seconds (at least 0).
double maxCabinetDelaySeconds();

// The speaker stage's first half: the two reflections through their low-pass and all-pass, added
// to the direct signal. Leaves the delay line's write index where it was.
LX62_AMP_INLINE inline double speakerReflections(double x, const CabinetBlock& c, SpeakerState& st,
                                                 CabinetDelay& delay)
{
    delay.writeDelay(c.reflWrite, x);
    const double a = delay.readDelay(c.delay1);
    const double b = delay.readDelay(c.delay2);

    const double g = limit((a + b) * (c.refl * 0.5));
    const double h = limit(st.refl + (g - st.refl) * c.reflRate);
    const double l = limit(st.refl + c.apCoef * (st.ap - h));
    st.refl = h;
    st.ap = l;

    return limit((c.direct * x + l) * 2.0);
}

LX62_AMP_INLINE inline BiquadCoefs quadrupled(const BiquadCoefs& c)
{
    return {4.0 * c.b0, 4.0 * c.b1, 4.0 * c.b2, 4.0 * c.a1, 4.0 * c.a2};
}

// The second half: the low-pass section, the two equaliser sections and the resonant high-pass.
LX62_AMP_INLINE inline double speakerFilters(double m, const CabinetBlock& c, SpeakerState& st)
{
    // The low-pass designs have b2 = b0, so b0 takes both outer inputs. Each sum takes the history
    // first and the newest input last: the path from input to output is one multiply-add per section.
    // The sums' factor 4 sits on the coefficients (the same values: a power of two).
    const BiquadCoefs l = quadrupled(c.lowPass);
    const BiquadCoefs a = quadrupled(c.sectionA);
    const BiquadCoefs b = quadrupled(c.sectionB);
    const double lp = limit((l.a2 * st.y2 + l.b1 * st.x1 + l.a1 * st.y1) + l.b0 * (m + st.x2));
    // Section A's input history is the low-pass section's output history, B's is A's.
    const double d = limit((a.b2 * st.y2 + a.a2 * st.yA2 + a.b1 * st.y1 + a.a1 * st.yA1) + a.b0 * lp);
    double r = limit((b.b2 * st.yA2 + b.a2 * st.yB2 + b.b1 * st.yA1 + b.a1 * st.yB1) + b.b0 * d);
    st.x2 = st.x1;
    st.x1 = m;
    st.y2 = st.y1;
    st.y1 = lp;
    st.yA2 = st.yA1;
    st.yA1 = d;
    st.yB2 = st.yB1;
    st.yB1 = r;

    // Resonant high-pass in state-variable form.
    r = limit(r - (st.band * (2.0 * c.damp) + st.low));
    st.band = limit(r * c.resRate + st.band);
    st.low = limit(st.band * c.resRate + st.low);
    return r;
}

LX62_AMP_INLINE inline double speakerStage(double x, const CabinetBlock& c, SpeakerState& st,
                                           CabinetDelay& delay)
{
    return speakerFilters(speakerReflections(x, c, st, delay), c, st);
}

} // namespace AmpDsp
