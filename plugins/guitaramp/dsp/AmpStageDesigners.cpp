#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/AmpStages.h"

#include <algorithm>
#include <cmath>

namespace AmpDsp {
namespace {

double entry(const TubeCurve& curve, int32_t i)
{
    return curve.values[i];
}

} // namespace

FirstOrderCoefs matchedOnePole(double fs, double w, double gain)
{
    const double d = 0.85 * kPi * fs;
    const double e = std::sqrt(w * w / (d * d + w * w));
    const double p = std::exp(-w / fs);
    const double f = (p + 1.0) * (e / 2.0) / (1.0 - p);
    return {(1.0 - p) * gain * (f + 0.5), (0.5 - f) * (1.0 - p) * gain, p};
}

InputFilterCoefs inputFilterCoefs(double fs, double f)
{
    const FirstOrderCoefs c = matchedOnePole(fs, kTwoPi * f, 1.0);
    return {1.0 - c.pole, c.b1 / (1.0 - c.pole)};
}

FirstOrderCoefs matchedShelf(double fs, double w, double ratio, double gain)
{
    const double e = 1.0 / ratio;
    double bigF = kPi * fs;
    double g;
    if (e > 1.0) {
        bigF *= 0.85;
        g = 1.0 / e;
        w *= 1.0 / e;
    } else {
        bigF *= 0.9;
        g = e;
    }
    gain *= ratio;
    double h = std::sqrt((g * g * bigF * bigF + w * w) / (bigF * bigF + w * w));
    const double l = w / (2.0 * fs);
    h = (h - 1.0) / (l + 1.0);
    const double m = h + 1.0;
    const double lp = (1.0 - l) / (1.0 + l);
    const double hp = -lp - h;
    if (e > 1.0) {
        return {gain / m, -lp * gain / m, -hp / m};
    }
    return {m * gain, hp * gain, lp};
}

FirstOrderCoefs packFirstOrder(const FirstOrderCoefs& c)
{
    return {c.b0, c.b0 + c.b1, c.pole - 1.0};
}

FirstOrderCoefs presenceNetworkShelf(double fs, const PresenceNetwork& n, double position)
{
    const double b = n.rd * position;
    const double h = b * n.rb * n.cp * n.ra;
    const double l = n.rc * n.rb * n.cp * n.ra;
    const double m = n.rc * n.ra * b * n.cp;
    const double s = n.re * n.ra * b * n.cp * n.rb + h + l + b * n.rc * n.cp * n.rb + m;
    const double o = (n.re * n.ra * n.rb + n.rb * n.ra + n.rc * n.rb + n.rc * n.ra) / s;
    return matchedShelf(fs, o, ((n.rb * n.ra + n.rc * n.ra) / (l + m + h)) / o, (l + m + h) / s);
}

PresenceCoefs presenceFeedbackCoefs(double fs, const FirstOrderCoefs& c, double ga, double gb, double ff)
{
    PresenceCoefs out;
    out.direct = c.b0;
    out.feedbackLp = (c.b1 + c.b0) / c.b0;
    const double dd = -(c.pole * c.b0 + c.b1) / (c.b1 + c.b0);
    out.feedbackGain = gb * dd / ga;
    out.biasRate = 2.0 * onePoleCoef44k(fs, ff * (dd + 1.0));
    return out;
}

PresenceCoefs presenceNetworkCoefs(double fs, const PresenceNetwork& n, double position)
{
    return presenceFeedbackCoefs(fs, presenceNetworkShelf(fs, n, position), n.ga, n.gb, n.ff);
}

GainNetworkCoefs gainNetworkCoefs(double fs, const GainNetwork& n, double position)
{
    const double g = std::min(std::max(position, 1e-6), 0.999);
    double m = n.rp * g; // lower part of the pot
    if (n.rl > 0.0) {
        m = n.rl * m / (n.rl + m);
    }
    const double t = (1.0 - g) * n.rp; // upper part
    const double w = n.c2 * n.c1 * n.r2 * t;
    const double a = (m + n.r1) * w;
    const double b = ((t * n.r2 + t * n.r1 + m * t) * n.c2 + (t + n.r1 + m) * n.c1 * n.r2) / a;
    const double root = std::sqrt(b * b - 4.0 * (n.r2 + n.r1 + t + m) / a);
    const double e = (b - root) / 2.0;
    const double b2 = b - e;
    const double w2 = w * m;
    const double c = position < 1e-6 ? 0.0 : w2 / a;
    const double d = (t * n.c2 + n.c1 * n.r2) * m / w2;
    const double f = (d - std::sqrt(d * d - 4.0 * m / w2)) / 2.0;
    const double gg = (d - f) / b2;
    double h = 0.0009 / gg;
    if (h > 1.0) {
        h = 1.0;
    } else if (h < c) {
        h = c;
    }
    return {matchedShelf(fs, e, f / e, c / h), matchedShelf(fs, b2, gg, h)};
}

OperatingPoint tubeOperatingPoint(const TubeCurve& curve, double bias)
{
    const int32_t last = curve.length - 1;
    const double i = curve.centre + std::round(curve.centre * bias);
    if (!(i > 0.0)) {
        return {0, std::max(entry(curve, 1) - entry(curve, 0), 1.0) / 256.0};
    }
    if (i >= last) {
        return {last, std::max(entry(curve, last) - entry(curve, last - 1), 1.0) / 256.0};
    }
    const auto k = static_cast<int32_t>(i);
    return {k, std::max(entry(curve, k + 1) - entry(curve, k - 1), 1.0) / 512.0};
}

TubeFeedback tubeFeedbackGain(double gain, double gainDb, double lp)
{
    const double d = std::pow(10.0, gainDb / 20.0);
    const double e = 2.0 * d + lp - d * lp;
    return {2.0 * d * gain / e, (2.0 - e) / (2.0 * d * gain)};
}

PreampTubeRecord preampTubeCoefs(double fs, const PreampTube& tube, const TubeCurve& curve)
{
    const OperatingPoint op = tubeOperatingPoint(curve, tube.bias);
    PreampTubeRecord r;
    r.lp = onePoleCoef44k(fs, tube.frequency);
    const TubeFeedback fb = tubeFeedbackGain(tube.gain, tube.gainDb, r.lp);
    r.fb = fb.feedback;
    r.gainIn = fb.inputGain / op.slope / 256.0;
    r.bias = (op.index - curve.centre) / 32768.0;
    r.rest = entry(curve, op.index) / 32768.0;
    r.curve = &curve;
    r.grid = tubeGrid(r.gainIn, r.bias);
    return r;
}

PowerTubeRecord powerTubeCoefs(double fs, const PowerTube& tube, const TubeCurve& curve, double bias0)
{
    const OperatingPoint op = tubeOperatingPoint(curve, tube.bias);
    const double g = tube.gain / op.slope;
    PowerTubeRecord r;
    r.gainIn = g / 256.0;
    r.off = tube.offSelect > 0.0 ? (tube.bias - bias0) * 0.5 / g : tube.offSelect * 0.5;
    r.k = tube.k;
    r.rate = 2.0 * onePoleCoef44k(fs, tube.frequency);
    r.bias = (op.index - curve.centre) / 32768.0;
    r.rest = entry(curve, op.index) / 32768.0;
    r.curve = &curve;
    r.grid = tubeGrid(r.gainIn, r.bias);
    return r;
}

PowerTubeRecord powerTubeCoefsB(double fs, const PowerTubeB& tube, const TubeCurve& curve, double bias0)
{
    const OperatingPoint op = tubeOperatingPoint(curve, tube.bias);
    const double g = tube.gain / op.slope;
    PowerTubeRecord r;
    r.gainIn = g / 256.0;
    r.off = (tube.bias - bias0) * 0.5 / g;
    const CoefPair k = twoOnePoleCoefs(fs, tube.f1, tube.f2);
    r.k = k.first;
    r.k2 = k.second;
    r.bias = (op.index - curve.centre) / 32768.0;
    r.rest = entry(curve, op.index) / 32768.0;
    r.curve = &curve;
    r.grid = tubeGrid(r.gainIn, r.bias);
    return r;
}

PushPullRecord pushPullCoefs(double fs, const PushPullTube& tube, const TubeCurve& curve)
{
    PushPullRecord r;
    r.gainIn = tube.gain / 256.0;
    r.off = tube.off * 0.5;
    r.k = tube.k;
    r.rate = 2.0 * onePoleCoef44k(fs, tube.frequency);
    r.bias1 = tube.bias / 256.0;
    r.bias2 = r.bias1;
    r.curve = &curve;
    return r;
}

PushPullRecordB pushPullCoefsB(double fs, const PushPullTubeB& tube, const TubeCurve& curve)
{
    PushPullRecordB r;
    r.gain2 = tube.gain / 256.0;
    r.gain1 = tube.imbalance * tube.gain / 256.0;
    r.off = tube.off * 0.5;
    r.k2 = tube.k2;
    r.k1 = tube.k1;
    r.rate = 2.0 * onePoleCoef44k(fs, tube.frequency);
    r.bias1 = tube.bias / 256.0;
    r.bias2 = r.bias1;
    r.depth = tube.depth / 256.0;
    r.curve = &curve;
    return r;
}

ToneStackDesign designToneStack(double fs, const ToneStackNetwork& n, double bass, double middle,
                                double treble)
{
    const double c = potTaper(treble, n.trebleTaper) * n.rt;
    double d;
    double e;
    if (n.mode == 1) {
        d = potTaper(middle, n.middleTaper) * n.rm;
        e = potTaper(bass, n.bassTaper) * n.rb + (n.rm - d);
    } else if (n.mode == 2) {
        e = potTaper(bass, n.bassTaper) * n.rb;
        d = n.rm * (n.rb - e) / (n.rm + (n.rb - e));
    } else {
        d = potTaper(middle, n.middleTaper) * n.rm;
        e = potTaper(bass, n.bassTaper) * n.rb;
    }
    const double g = n.rx + n.rs;
    ToneStackDesign out;
    if (e != 0.0) {
        const double t = std::exp(-1.0 / (n.cb * e * fs));
        out.o = 1.0 - t;
        out.r = 1.0 - out.o / 2.0;
    } else {
        out.o = 1.0;
        out.r = 0.0;
    }
    const double bigT = g + d;
    const double u = 1.0 / (n.cm * fs);
    const double v = 1.0 / (n.cb * fs);
    const double w = u * v + u * e;
    const double a = (u + v + e) * bigT + w;
    out.e = n.gt * w / a;
    out.d = -n.gt * u * e / a;
    out.c = ((u + v + 2.0 * e) * bigT + u * e) / a;
    out.b = -bigT * e / a;
    out.midRatio = d / bigT;
    out.hiRate = 1.0 - std::exp(-1.0 / (n.rt * n.ct * fs));
    out.x = -(1.0 - out.hiRate / 2.0) * (c / n.rt) * (n.rs / g);
    return out;
}

ToneStackCoefs packToneStack(const ToneStackDesign& t)
{
    ToneStackCoefs c;
    c.ts0 = t.c - 2.0;
    c.ts1 = t.b + t.c - 1.0;
    c.ts2 = t.e;
    c.ts3 = 2.0 * t.e + t.d;
    c.ts4 = t.d + t.e;
    c.lpRate = t.o;
    c.hiMix = t.r;
    c.loMix = t.midRatio;
    c.shelfMix = t.x;
    c.hiRate = t.hiRate;
    return c;
}

SagCompressorRecord sagCompressorCoefs(double fs, const SagCompressor& s)
{
    const double a = onePoleCoef44k(fs, s.fLow);
    const double b = std::pow(10.0, s.shelfDb / 20.0) - 1.0;
    const double c = onePoleCoef44k(fs, s.fEnv);
    SagCompressorRecord r;
    r.lp = a;
    r.shelf = b;
    r.envRate = c;
    r.envRateM1 = c - 1.0;
    r.envDepth = std::min(s.depth * c, 1.0 - c);
    const double f = (1.0 - a) * b + 1.0;
    const double m = std::ldexp(1.0, -s.shift);
    r.outB0 = m * s.gain / f;
    r.outB1 = -m * s.gain * (1.0 - a) / f;
    r.outA1 = m * (b + 1.0) * (1.0 - a) / f;
    return r;
}

} // namespace AmpDsp
