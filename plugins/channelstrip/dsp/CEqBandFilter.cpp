#include "plugins/channelstrip/dsp/CEqBandFilter.h"

#include "plugins/channelstrip/dsp/FilterSections.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.141592653589793;

struct QCorrectionRow
{
    double corner;
    double c0;
    double c1;
    double c2;
};

// Narrows a peaking band near Nyquist, where the bilinear transform would widen it.
const QCorrectionRow& qCorrectionRow(double sampleRate)
{
    static constexpr QCorrectionRow kRows[4] = {{2000.0, 1.25513, 0.0301, 4.817e-5},
                                                {2000.0, 1.25686, 0.02143, 4.103e-5},
                                                {4000.0, 1.29486, 0.0317, 2.462e-5},
                                                {4000.0, 1.21531, 0.02382, 2.004e-5}};
    if (sampleRate < 48000.0) {
        return kRows[0];
    }
    if (sampleRate < 88200.0) {
        return kRows[1];
    }
    if (sampleRate < 96000.0) {
        return kRows[2];
    }
    return kRows[3];
}

} // namespace

CEqBandFilter::CEqBandFilter() = default;

bool CEqBandFilter::designPassThrough(double frequency, double sampleRate)
{
    if (sampleRate < 44100.0 && frequency > sampleRate / 2.0 - 10.0) {
        Coefficients c;
        c.b0 = 1.0;
        setDesigned(c);
        return true;
    }
    return false;
}

void CEqBandFilter::designPeaking(double frequency, double gainDb, double q, double qExponent,
                                  double referenceDb, double sampleRate)
{
    if (designPassThrough(frequency, sampleRate)) {
        return;
    }
    const double k = std::tan(kPi * frequency / sampleRate);
    const QCorrectionRow& row = qCorrectionRow(sampleRate);
    if (frequency > row.corner) {
        const double m = row.c0 - row.c1 * std::log2(q) - row.c2 * frequency;
        if (m <= 1.0) {
            q = std::max(0.1, m * q);
        }
    }
    const double magnitude = std::fabs(gainDb);
    const double qe = q * std::pow(std::pow(10.0, (magnitude - referenceDb) / 20.0), qExponent);
    const double v = std::pow(10.0, magnitude / 20.0);
    const double w = k / qe;
    const double k2 = k * k;
    Coefficients c;
    if (gainDb >= 0.0) {
        const double d = 1.0 + w + k2;
        c.b0 = (1.0 + v * w + k2) / d;
        c.b1 = 2.0 * (k2 - 1.0) / d;
        c.b2 = (1.0 - v * w + k2) / d;
        c.f1 = -2.0 * (k2 - 1.0) / d;
        c.f2 = -(1.0 - w + k2) / d;
    } else {
        const double d = 1.0 + v * w + k2;
        c.b0 = (1.0 + w + k2) / d;
        c.b1 = 2.0 * (k2 - 1.0) / d;
        c.b2 = (1.0 - w + k2) / d;
        c.f1 = -2.0 * (k2 - 1.0) / d;
        c.f2 = -(1.0 - v * w + k2) / d;
    }
    setDesigned(c);
}

void CEqBandFilter::designLowShelf(double frequency, double gainDb, double slopeExponent, double referenceDb,
                                   double sampleRate)
{
    if (designPassThrough(frequency, sampleRate)) {
        return;
    }
    const double k = std::tan(kPi * frequency / sampleRate);
    const double v = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double t =
        k * std::pow(std::pow(10.0, referenceDb / 20.0), slopeExponent) * std::pow(v, 1.0 - slopeExponent);
    Coefficients c;
    if (gainDb >= 0.0) {
        c.b0 = (1.0 + t) * v / (t + v);
        c.b1 = -(1.0 - t) * v / (t + v);
        c.f1 = (v - t) / (t + v);
    } else {
        c.b0 = (1.0 + t / v) / (1.0 + t);
        c.b1 = -(1.0 - t / v) / (1.0 + t);
        c.f1 = (1.0 - t) / (1.0 + t);
    }
    setDesigned(c);
}

void CEqBandFilter::designHighShelf(double frequency, double gainDb, double slopeExponent, double referenceDb,
                                    double sampleRate)
{
    if (designPassThrough(frequency, sampleRate)) {
        return;
    }
    const double k = std::tan(kPi * frequency / sampleRate);
    const double g = std::pow(10.0, gainDb / 20.0);
    const double v = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double t = k * std::pow(std::pow(10.0, referenceDb / 20.0), -slopeExponent) *
                     std::pow(v, -(1.0 - slopeExponent));
    Coefficients c;
    if (gainDb >= 0.0) {
        c.b0 = (1.0 + t) * g / (1.0 + t * g);
        c.b1 = -(1.0 - t) * g / (1.0 + t * g);
        c.f1 = (1.0 - t * g) / (1.0 + t * g);
    } else {
        c.b0 = (t + g) / (1.0 + t);
        c.b1 = (t - g) / (1.0 + t);
        c.f1 = (1.0 - t) / (1.0 + t);
    }
    setDesigned(c);
}

namespace {

using FilterSections::FirstOrderSection;
using FilterSections::Lanes;
using FilterSections::load;
using FilterSections::Section;
using FilterSections::store;

// Three sections in series over n >= 2 samples, the second a sample behind the first and the
// third two behind: get(j) is the chain's input j, put(j, y) its output j (put(j) comes after
// get(j + 2), so the block may be processed in place).
template <typename T, typename Get, typename Put>
void runStaggered(Section<T>& a, Section<T>& b, Section<T>& c, int32_t n, Get get, Put put)
{
    T ya = a.run(get(0));
    T yb = b.run(ya);
    ya = a.run(get(1));
    for (int32_t j = 2; j < n; ++j) {
        const T yc = c.run(yb);
        yb = b.run(ya);
        ya = a.run(get(j));
        put(j - 2, yc);
    }
    put(n - 2, c.run(yb));
    yb = b.run(ya);
    put(n - 1, c.run(yb));
}

// The section, then the band a sample behind it, over n >= 1 samples.
template <typename T, typename Get, typename Put>
void runAfter(FirstOrderSection<T>& pre, Section<T>& band, int32_t n, Get get, Put put)
{
    T h = pre.run(get(0));
    for (int32_t j = 1; j < n; ++j) {
        const T y = band.run(h);
        h = pre.run(get(j));
        put(j - 1, y);
    }
    put(n - 1, band.run(h));
}

} // namespace

bool CEqBandFilter::processSteadyAfter(FirstOrder& pre, const BandFadeCurve& fade, const double* in,
                                       double* out, int32_t count)
{
    if (count < 1 || !isSteady(fade)) {
        return false;
    }
    FirstOrderSection<double> first = load(pre);
    Section<double> band = load(designed_, state_);
    runAfter(
        first, band, count, [in](int32_t j) { return in[j]; }, [out](int32_t j, double y) { out[j] = y; });
    store(first, pre);
    store(band, state_);
    return true;
}

bool CEqBandFilter::processSteadyAfterPair(FirstOrder& preL, FirstOrder& preR, CEqBandFilter& left,
                                           CEqBandFilter& right, const BandFadeCurve& fade, const double* inL,
                                           const double* inR, double* outL, double* outR, int32_t count)
{
    if (count < 1 || !left.isSteady(fade) || !right.isSteady(fade)) {
        return false;
    }
    FirstOrderSection<Lanes> first = load(preL, preR);
    Section<Lanes> band = load(left.designed_, left.state_, right.designed_, right.state_);
    runAfter(
        first, band, count,
        [inL, inR](int32_t j) {
            return Lanes{inL[j], inR[j]};
        },
        [outL, outR](int32_t j, Lanes y) {
            outL[j] = y[0];
            outR[j] = y[1];
        });
    store(first, preL, preR);
    store(band, left.state_, right.state_);
    return true;
}

bool CEqBandFilter::processSteadyChain(CEqBandFilter& first, CEqBandFilter& second, CEqBandFilter& third,
                                       const BandFadeCurve& fade, double* x, int32_t count)
{
    if (count < 2 || !first.isSteady(fade) || !second.isSteady(fade) || !third.isSteady(fade)) {
        return false;
    }
    Section<double> a = load(first.designed_, first.state_);
    Section<double> b = load(second.designed_, second.state_);
    Section<double> c = load(third.designed_, third.state_);
    runStaggered(
        a, b, c, count, [x](int32_t j) { return x[j]; }, [x](int32_t j, double y) { x[j] = y; });
    store(a, first.state_);
    store(b, second.state_);
    store(c, third.state_);
    return true;
}

bool CEqBandFilter::processSteadyChainPair(CEqBandFilter (&first)[2], CEqBandFilter (&second)[2],
                                           CEqBandFilter (&third)[2], const BandFadeCurve& fade, double* l,
                                           double* r, int32_t count)
{
    for (int32_t c = 0; c < 2; ++c) {
        if (!first[c].isSteady(fade) || !second[c].isSteady(fade) || !third[c].isSteady(fade)) {
            return false;
        }
    }
    if (count < 2) {
        return false;
    }
    Section<Lanes> a = load(first[0].designed_, first[0].state_, first[1].designed_, first[1].state_);
    Section<Lanes> b = load(second[0].designed_, second[0].state_, second[1].designed_, second[1].state_);
    Section<Lanes> c = load(third[0].designed_, third[0].state_, third[1].designed_, third[1].state_);
    runStaggered(
        a, b, c, count,
        [l, r](int32_t j) {
            return Lanes{l[j], r[j]};
        },
        [l, r](int32_t j, Lanes y) {
            l[j] = y[0];
            r[j] = y[1];
        });
    store(a, first[0].state_, first[1].state_);
    store(b, second[0].state_, second[1].state_);
    store(c, third[0].state_, third[1].state_);
    return true;
}

void CEqBandFilter::processBlock(const BandFadeCurve& fade, double* x, int32_t count)
{
    const int32_t length = fade.length();
    int32_t i = 0;
    while (i < count) {
        if (changed_ && counter_ >= length) {
            startFade();
        }
        if (counter_ < length) {
            const int32_t n = std::min(count - i, length - counter_);
            Section<double> in = load(fadingIn_, state_);
            Section<double> out = load(fadingOut_, fadingOutState_);
            for (int32_t j = i; j < i + n; ++j) {
                const double w = fade.weight(counter_ + (j - i));
                const double yNew = in.run(x[j]);
                const double yOld = out.run(x[j]);
                x[j] = (1.0 - w) * yOld + w * yNew;
            }
            store(in, state_);
            store(out, fadingOutState_);
            counter_ += n;
            i += n;
        } else {
            Section<double> steady = load(designed_, state_);
            for (int32_t j = i; j < count; ++j) {
                x[j] = steady.run(x[j]);
            }
            store(steady, state_);
            i = count;
        }
    }
}

void CEqBandFilter::processPair(CEqBandFilter& left, CEqBandFilter& right, const BandFadeCurve& fade,
                                double* l, double* r, int32_t count)
{
    if (left.changed_ != right.changed_ || left.counter_ != right.counter_) {
        left.processBlock(fade, l, count);
        right.processBlock(fade, r, count);
        return;
    }
    const int32_t length = fade.length();
    int32_t i = 0;
    while (i < count) {
        if (left.changed_ && left.counter_ >= length) {
            left.startFade();
            right.startFade();
        }
        if (left.counter_ < length) {
            const int32_t n = std::min(count - i, length - left.counter_);
            Section<Lanes> in = load(left.fadingIn_, left.state_, right.fadingIn_, right.state_);
            Section<Lanes> out =
                load(left.fadingOut_, left.fadingOutState_, right.fadingOut_, right.fadingOutState_);
            for (int32_t j = i; j < i + n; ++j) {
                const double weight = fade.weight(left.counter_ + (j - i));
                const Lanes w = {weight, weight};
                const Lanes one = {1.0, 1.0};
                const Lanes x = {l[j], r[j]};
                const Lanes yNew = in.run(x);
                const Lanes yOld = out.run(x);
                const Lanes y = (one - w) * yOld + w * yNew;
                l[j] = y[0];
                r[j] = y[1];
            }
            store(in, left.state_, right.state_);
            store(out, left.fadingOutState_, right.fadingOutState_);
            left.counter_ += n;
            right.counter_ += n;
            i += n;
        } else {
            Section<Lanes> steady = load(left.designed_, left.state_, right.designed_, right.state_);
            for (int32_t j = i; j < count; ++j) {
                const Lanes y = steady.run(Lanes{l[j], r[j]});
                l[j] = y[0];
                r[j] = y[1];
            }
            store(steady, left.state_, right.state_);
            i = count;
        }
    }
}

void CEqBandFilter::setDesigned(const Coefficients& c)
{
    designed_ = c;
    changed_ = true;
    published_[0].store(c.b0, std::memory_order_relaxed);
    published_[1].store(c.b1, std::memory_order_relaxed);
    published_[2].store(c.b2, std::memory_order_relaxed);
    published_[3].store(c.f1, std::memory_order_relaxed);
    published_[4].store(c.f2, std::memory_order_relaxed);
}

CEqBandFilter::Coefficients CEqBandFilter::designedCoefficients() const
{
    Coefficients c;
    c.b0 = published_[0].load(std::memory_order_relaxed);
    c.b1 = published_[1].load(std::memory_order_relaxed);
    c.b2 = published_[2].load(std::memory_order_relaxed);
    c.f1 = published_[3].load(std::memory_order_relaxed);
    c.f2 = published_[4].load(std::memory_order_relaxed);
    return c;
}

double CEqBandFilter::magnitudeDb(double frequency, double sampleRate) const
{
    return magnitudeDb(designedCoefficients(), frequency, sampleRate);
}

double CEqBandFilter::magnitudeDb(const Coefficients& c, double frequency, double sampleRate)
{
    const double omega = 2.0 * kPi * frequency / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -omega);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> numerator = c.b0 + c.b1 * z1 + c.b2 * z2;
    const std::complex<double> denominator = 1.0 - c.f1 * z1 - c.f2 * z2;
    const double power = std::norm(numerator) / std::norm(denominator);
    if (!(power > 0.0)) {
        return -100.0;
    }
    return 10.0 * std::log10(power);
}
