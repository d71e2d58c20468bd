#include "plugins/guitaramp/dsp/AmpCoefficients.h"

#include <algorithm>
#include <cmath>

namespace AmpDsp {
namespace {

double prewarp(double fs, double f)
{
    return std::tan(kPi * f / fs);
}

// The designers the device calls with an integer rate see it truncated.
double integralRate(double fs)
{
    return std::trunc(fs);
}

BiquadCoefs identity()
{
    BiquadCoefs c;
    c.b0 = 1.0;
    return c;
}

BiquadCoefs firstOrder(double b0, double b1, double a1)
{
    BiquadCoefs c;
    c.b0 = b0;
    c.b1 = b1;
    c.a1 = a1;
    return c;
}

} // namespace

double onePoleCoef44k(double fs, double f)
{
    if (!(f > 0.0)) {
        return 0.0;
    }
    const double k44 = 1.0 - std::exp(-kTwoPi * f / 44100.0);
    if (std::round(fs) == 44100.0) {
        return k44;
    }
    const double w = std::min(f, 11025.0) * kTwoPi;
    // Squared magnitude of the 44.1-kHz one-pole at w.
    const double m = k44 * k44 / (2.0 * (1.0 - k44) * (1.0 - std::cos(w / 44100.0)) + k44 * k44);
    const double g = std::cos(w / fs);
    const double h = 2.0 * (g - 1.0);
    const double l = 1.0 - 1.0 / m;
    return (-h - std::sqrt(h * h + 4.0 * l * h)) / (2.0 * l);
}

double allpassCoef(double fs, double f)
{
    const double k = prewarp(fs, f);
    return (1.0 - k) / (1.0 + k);
}

double bilinearOnePoleCoef(double fs, double f)
{
    const double k = prewarp(fs, f);
    return 2.0 * k / (1.0 + k);
}

CoefPair splitOnePoleCoefs(double fs, double f, double scale)
{
    const double d = bilinearOnePoleCoef(fs, f);
    return {(1.0 - d / 2.0) * scale, d};
}

CoefPair twoOnePoleCoefs(double fs, double f1, double f2)
{
    const double c1 = onePoleCoef44k(fs, f1);
    const double c2 = onePoleCoef44k(fs, f2);
    return {2.0 * c1, std::max(c2 - c1, 0.0)};
}

CoefPair shelfCoefs(double fs, double f, double gainDb, int32_t mode)
{
    const double g = std::pow(10.0, gainDb / 20.0);
    double k = prewarp(fs, f);
    if (gainDb >= 0.0) {
        k /= g;
    }
    CoefPair pair{2.0 * k / (k + 1.0), 0.0};
    if (mode == 0) {
        pair.second = (g - 1.0) * 0.5;
    } else if (mode == 1) {
        pair.second = (g - 1.0) * 0.25;
    }
    return pair;
}

BiquadCoefs biquadLowPass(double fs, double f, double q)
{
    const double k = prewarp(fs, f);
    const double k2 = k * k;
    const double n = 1.0 + k / q + k2;
    BiquadCoefs c;
    c.b0 = k2 / n;
    c.b1 = 2.0 * k2 / n;
    c.b2 = k2 / n;
    c.a1 = 2.0 * (1.0 - k2) / n;
    c.a2 = -(1.0 - k / q + k2) / n;
    return c;
}

BiquadCoefs biquadHighPass(double fs, double f, double q)
{
    const double k = prewarp(fs, f);
    const double k2 = k * k;
    const double n = 1.0 + k / q + k2;
    BiquadCoefs c;
    c.b0 = 1.0 / n;
    c.b1 = -2.0 / n;
    c.b2 = 1.0 / n;
    c.a1 = 2.0 * (1.0 - k2) / n;
    c.a2 = -(1.0 - k / q + k2) / n;
    return c;
}

BiquadCoefs biquadLowShelf(double fs, double f, double gainDb, double q, int32_t pivot)
{
    const double a = std::fabs(gainDb);
    const double g = std::pow(10.0, a / 20.0);
    const double w = prewarp(fs, f) * std::pow(10.0, (pivot - 1) * a / 40.0);
    const double sg = std::sqrt(g);
    double u = sg * w;
    double v = g * w * w;
    double o = w;
    double t = w * w;
    if (gainDb < 0.0) {
        std::swap(u, o);
        std::swap(v, t);
    }
    const double n = 1.0 + o / q + t;
    BiquadCoefs c;
    c.b0 = (1.0 + u / q + v) / n;
    c.b1 = -2.0 * (1.0 - v) / n;
    c.b2 = (1.0 - u / q + v) / n;
    c.a1 = 2.0 * (1.0 - t) / n;
    c.a2 = -(1.0 - o / q + t) / n;
    return c;
}

BiquadCoefs biquadHighShelf(double fs, double f, double gainDb, double q, int32_t pivot)
{
    const double a = std::fabs(gainDb);
    const double g = std::pow(10.0, a / 20.0);
    const double w = prewarp(fs, f) * std::pow(10.0, (1 - pivot) * a / 40.0);
    const double w2 = w * w;
    const double sg = std::sqrt(g);
    double gn = g;
    double u = sg * w;
    double v = 1.0;
    double t = w;
    if (gainDb < 0.0) {
        std::swap(gn, v);
        std::swap(u, t);
    }
    const double n = v + t / q + w2;
    BiquadCoefs c;
    c.b0 = (gn + u / q + w2) / n;
    c.b1 = -2.0 * (gn - w2) / n;
    c.b2 = (gn - u / q + w2) / n;
    c.a1 = 2.0 * (v - w2) / n;
    c.a2 = -(v - t / q + w2) / n;
    return c;
}

BiquadCoefs biquadPeak(double fs, double f, double gainDb, double q)
{
    const double k = prewarp(fs, f);
    const double k2 = k * k;
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double h = g * k / q;
    double pPlus = 1.0 + h;
    double pMinus = 1.0 - h;
    double dPlus = 1.0 + k / q;
    double dMinus = 1.0 - k / q;
    if (gainDb < 0.0) {
        std::swap(pPlus, dPlus);
        std::swap(pMinus, dMinus);
    }
    const double n = dPlus + k2;
    BiquadCoefs c;
    c.b0 = (pPlus + k2) / n;
    c.b1 = -2.0 * (1.0 - k2) / n;
    c.b2 = (pMinus + k2) / n;
    c.a1 = 2.0 * (1.0 - k2) / n;
    c.a2 = -(dMinus + k2) / n;
    return c;
}

BiquadCoefs firstOrderLowPass(double fs, double f)
{
    const double k = prewarp(fs, f);
    return firstOrder(k / (1.0 + k), k / (1.0 + k), (1.0 - k) / (1.0 + k));
}

BiquadCoefs firstOrderHighPass(double fs, double f)
{
    const double k = prewarp(fs, f);
    return firstOrder(1.0 / (1.0 + k), -1.0 / (1.0 + k), (1.0 - k) / (1.0 + k));
}

BiquadCoefs firstOrderLowShelf(double fs, double f, double gainDb)
{
    if (gainDb == 0.0) {
        return identity();
    }
    const double k = prewarp(fs, f);
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double kg = k * g;
    if (gainDb > 0.0) {
        return firstOrder((1.0 + kg) / (1.0 + k), (kg - 1.0) / (1.0 + k), (1.0 - k) / (1.0 + k));
    }
    return firstOrder((1.0 + k) / (1.0 + kg), -(1.0 - k) / (1.0 + kg), (1.0 - kg) / (1.0 + kg));
}

BiquadCoefs firstOrderHighShelf(double fs, double f, double gainDb)
{
    if (gainDb == 0.0) {
        return identity();
    }
    const double k = prewarp(fs, f);
    const double g = std::pow(10.0, gainDb / 20.0);
    if (gainDb > 0.0) {
        return firstOrder((k + g) / (k + 1.0), (k - g) / (k + 1.0), (1.0 - k) / (1.0 + k));
    }
    const double kg = k * g;
    return firstOrder(g * (k + 1.0) / (kg + 1.0), -g * (1.0 - k) / (kg + 1.0), (1.0 - kg) / (kg + 1.0));
}

BiquadCoefs firstOrderLowShelfAlt(double fs, double f, double gainDb)
{
    const double k = prewarp(fs, f);
    const double g = std::pow(10.0, gainDb / 20.0);
    if (gainDb >= 0.0) {
        return firstOrder(g * (k + 1.0) / (k + g), -g * (1.0 - k) / (k + g), (g - k) / (k + g));
    }
    const double kg = k * g;
    return firstOrder((kg + 1.0) / (k + 1.0), -(1.0 - kg) / (k + 1.0), (1.0 - k) / (1.0 + k));
}

BiquadCoefs firstOrderHighShelfAlt(double fs, double f, double gainDb)
{
    const double k = prewarp(fs, f);
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double kg = k * g;
    if (gainDb >= 0.0) {
        return firstOrder(g * (k + 1.0) / (kg + 1.0), -g * (1.0 - k) / (kg + 1.0), (1.0 - kg) / (1.0 + kg));
    }
    return firstOrder((1.0 + kg) / (g * (1.0 + k)), -(1.0 - kg) / (g * (1.0 + k)), (1.0 - k) / (1.0 + k));
}

BiquadCoefs designFilterKind(double fs, const FilterRequest& request)
{
    const bool second = request.order != 0;
    const double f = request.frequency;
    const double gainDb = request.gainDb;
    const double q = request.q;
    const double fsInt = integralRate(fs);
    BiquadCoefs c;
    switch (request.kind) {
    case kFilterLowPass:
        c = second ? biquadLowPass(fsInt, f, q) : firstOrderLowPass(fsInt, f);
        break;
    case kFilterHighPass:
        c = second ? biquadHighPass(fs, f, q) : firstOrderHighPass(fsInt, f);
        break;
    case kFilterLowShelf:
        c = second ? biquadLowShelf(fs, f, gainDb, q, 1) : firstOrderLowShelf(fsInt, f, gainDb);
        break;
    case kFilterHighShelf:
        c = second ? biquadHighShelf(fs, f, gainDb, q, 1) : firstOrderHighShelf(fsInt, f, gainDb);
        break;
    case kFilterPeak:
        c = biquadPeak(fsInt, f, gainDb, q);
        break;
    case kFilterLowShelfPivot:
        c = second ? biquadLowShelf(fs, f, gainDb, q, 0) : firstOrderLowShelfAlt(fsInt, f, gainDb);
        break;
    case kFilterHighShelfPivot:
        c = second ? biquadHighShelf(fs, f, gainDb, q, 0) : firstOrderHighShelfAlt(fsInt, f, gainDb);
        break;
    default:
        c = identity();
        break;
    }
    c.b0 *= request.scale;
    c.b1 *= request.scale;
    c.b2 *= request.scale;
    return c;
}

BiquadCoefs designFilterByCode(int32_t code, double fs, double f, double gainDb, double q, double scale,
                               int32_t shift)
{
    static constexpr int16_t kKinds[13] = {
        kFilterLowPass,        kFilterHighPass,       kFilterLowShelf, kFilterHighShelf, kFilterLowShelfPivot,
        kFilterHighShelfPivot, kFilterLowPass,        kFilterHighPass, kFilterLowShelf,  kFilterHighShelf,
        kFilterLowShelfPivot,  kFilterHighShelfPivot, kFilterPeak};
    BiquadCoefs c = identity();
    if (code >= 1 && code <= 13) {
        FilterRequest request;
        request.kind = kKinds[code - 1];
        request.order = code > 6 ? 1 : 0;
        request.frequency = f;
        request.gainDb = gainDb;
        request.q = q;
        request.scale = scale;
        c = designFilterKind(fs, request);
    }
    const double m = std::ldexp(1.0, -shift);
    c.b0 *= m;
    c.b1 *= m;
    c.b2 *= m;
    c.a1 *= m;
    c.a2 *= m;
    return c;
}

BiquadCoefs cascadeSections(const BiquadCoefs& a, const BiquadCoefs& b)
{
    BiquadCoefs c;
    c.b0 = a.b0 * b.b0;
    c.b1 = a.b0 * b.b1 + a.b1 * b.b0;
    c.b2 = a.b1 * b.b1;
    c.a1 = a.a1 + b.a1;
    c.a2 = -a.a1 * b.a1;
    return c;
}

BiquadCoefs parallelSections(const BiquadCoefs& a, const BiquadCoefs& b)
{
    BiquadCoefs c;
    c.b0 = a.b0 + b.b0;
    c.b1 = a.b1 + b.b1 - a.b0 * b.a1 - a.a1 * b.b0;
    c.b2 = -a.b1 * b.a1 - b.b1 * a.a1;
    c.a1 = a.a1 + b.a1;
    c.a2 = -a.a1 * b.a1;
    return c;
}

BiquadCoefs designEqSection(double fs, const EqSectionSpec& section, double gain, int32_t shift)
{
    FilterRequest a;
    a.kind = section.kindA;
    a.frequency = section.freqA;
    a.gainDb = section.gainA;
    a.q = section.qA;
    a.scale = section.scaleA;
    BiquadCoefs c;
    if (section.kindA == kFilterPeak || section.mode == 1) {
        a.order = 1;
        c = designFilterKind(fs, a);
        if (section.combine == 1 && section.kindB == 0) {
            // A constant in parallel, over the section's denominator.
            const double k = section.scaleB;
            c.b0 += k;
            c.b1 -= k * c.a1;
            c.b2 -= k * c.a2;
        } else if (section.combine == 1 && section.kindA == kFilterLowPass &&
                   section.kindB == kFilterHighPass) {
            FilterRequest hp = a;
            hp.kind = kFilterHighPass;
            hp.scale = section.scaleB;
            const BiquadCoefs h = designFilterKind(fs, hp);
            // Here gainB is the linear weight of a constant added in parallel.
            const double k = section.gainB;
            c.b0 = c.b0 + h.b0 + k;
            c.b1 = c.b1 + h.b1 - k * c.a1;
            c.b2 = c.b2 + h.b2 - k * c.a2;
        }
    } else {
        a.order = 0;
        FilterRequest b;
        b.kind = section.kindB;
        b.frequency = section.freqB;
        b.gainDb = section.gainB;
        b.q = 1.0;
        b.scale = section.scaleB;
        const BiquadCoefs first = designFilterKind(fs, a);
        const BiquadCoefs second = designFilterKind(fs, b);
        c = section.combine == 1 ? parallelSections(first, second) : cascadeSections(first, second);
    }
    const double m = std::ldexp(1.0, -shift);
    c.b0 *= gain * m;
    c.b1 *= gain * m;
    c.b2 *= gain * m;
    c.a1 *= m;
    c.a2 *= m;
    return c;
}

} // namespace AmpDsp
