// The coefficient side of the amp DSP toolkit: one-pole and first-order helpers, the biquad and
// first-order designers selected by a filter kind, and the equaliser-section designer with its
// cascade and parallel combiners. Free functions of plain values: no state, no allocation, any
// thread. Frequencies in Hz, fs the sample rate in Hz.
#pragma once

#include <cstdint>

namespace AmpDsp {

// The single-precision pi and 2 pi widened to double: every designer of the toolkit uses these,
// so its coefficients match the device's fixed-point designs (smoothers and the framework's
// filters keep the double pi).
inline constexpr double kPi = 3.1415927410125732;
inline constexpr double kTwoPi = 6.2831854820251465;

// y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2: a1 and a2 carry the feedback sign, so
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2). First-order designs leave b2 = a2 = 0.
struct BiquadCoefs
{
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// Filter kinds of a request.
enum FilterKind : int16_t
{
    kFilterLowPass = 1,
    kFilterHighPass = 2,
    kFilterLowShelf = 3,
    kFilterHighShelf = 4,
    kFilterPeak = 5,
    kFilterLowShelfPivot = 10,  // second-order with pivot 0, or the alternative first-order form
    kFilterHighShelfPivot = 11, // likewise
};

struct FilterRequest
{
    int16_t kind = 0;
    int16_t order = 0; // 1: second-order bilinear design, 0: first-order
    double frequency = 0.0;
    double gainDb = 0.0;
    double q = 0.0;
    double scale = 1.0; // applied to b0, b1, b2 after the design
};

// One equaliser section of a cabinet record, as the record stores it (36 bytes).
struct EqSectionSpec
{
    int16_t mode; // 1: one second-order section
    int16_t kindA;
    int16_t kindB;
    int16_t combine; // 0: cascade, 1: parallel
    float freqA;
    float gainA; // dB
    float qA;
    float scaleA;
    float freqB;
    float gainB; // dB
    float scaleB;
};
static_assert(sizeof(EqSectionSpec) == 36);

// H(z) = (b0 + b1 z^-1) / (1 - pole z^-1).
struct FirstOrderCoefs
{
    double b0 = 0.0;
    double b1 = 0.0;
    double pole = 0.0;
};

struct CoefPair
{
    double first = 0.0;
    double second = 0.0;
};

// Coefficient k of the one-pole low-pass y += k (x - y), defined at 44.1 kHz and carried to other
// rates by matching its magnitude at f (at 11025 Hz for higher f). 0 for f <= 0.
double onePoleCoef44k(double fs, double f);
double allpassCoef(double fs, double f);
double bilinearOnePoleCoef(double fs, double f);
CoefPair splitOnePoleCoefs(double fs, double f, double scale);
CoefPair twoOnePoleCoefs(double fs, double f1, double f2);
// The pair of the first-order shelf stage; mode 0 and 1 scale the shelf by 1/2 and 1/4.
CoefPair shelfCoefs(double fs, double f, double gainDb, int32_t mode);

BiquadCoefs biquadLowPass(double fs, double f, double q);
BiquadCoefs biquadHighPass(double fs, double f, double q);
// pivot 1: the shelf's corner at f; pivot 0: the corner moved by the square root of the gain, down
// for the low shelf and up for the high shelf.
BiquadCoefs biquadLowShelf(double fs, double f, double gainDb, double q, int32_t pivot);
BiquadCoefs biquadHighShelf(double fs, double f, double gainDb, double q, int32_t pivot);
BiquadCoefs biquadPeak(double fs, double f, double gainDb, double q);

BiquadCoefs firstOrderLowPass(double fs, double f);
BiquadCoefs firstOrderHighPass(double fs, double f);
BiquadCoefs firstOrderLowShelf(double fs, double f, double gainDb);
BiquadCoefs firstOrderHighShelf(double fs, double f, double gainDb);
BiquadCoefs firstOrderLowShelfAlt(double fs, double f, double gainDb);
BiquadCoefs firstOrderHighShelfAlt(double fs, double f, double gainDb);

// The designer of the request's kind and order, then b0, b1, b2 times the scale; an unknown kind
// gives the identity.
BiquadCoefs designFilterKind(double fs, const FilterRequest& request);
// Design codes 1 to 13 (1..6 first-order, 7..12 second-order, 13 peak); all five coefficients are
// then multiplied by 2^-shift. Any other code gives the identity (b0 = 2^-shift).
BiquadCoefs designFilterByCode(int32_t code, double fs, double f, double gainDb, double q, double scale,
                               int32_t shift);

// Two first-order sections as one second-order section: in series, and summed.
BiquadCoefs cascadeSections(const BiquadCoefs& a, const BiquadCoefs& b);
BiquadCoefs parallelSections(const BiquadCoefs& a, const BiquadCoefs& b);
// One equaliser section as one second-order section; b0, b1, b2 times gain and all five times
// 2^-shift.
BiquadCoefs designEqSection(double fs, const EqSectionSpec& section, double gain, int32_t shift);

} // namespace AmpDsp
