#include "plugins/reverb/graph/CReverbDecayCurve.h"

#include "plugins/reverb/dsp/ReverbTables.h"
#include "plugins/reverb/dsp/ReverbValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSegmentLength = 4000;
constexpr double kDecayFactor = 2.772588722239781 / 63.0; // ln(16)/63
constexpr float kDbPerLogUnit = 8.685889638f;             // 20/ln(10)
constexpr float kMaximumBuildUpShare = 0.4f;
constexpr float kSmallestBandGain = 1e-5f;

constexpr ReverbSegment kHallSegments[] = {
    {21268, -8.58591e-05}, {15086, -5.56161e-05}, {12077, -3.675e-05},  {10426, -2.85989e-05},
    {9299, -9.65469e-05},  {6320, -0.000102337},  {4197, -7.41342e-05}, {3120, -0.000141996},
    {1768, -0.00014447},   {992, -3.19469e-05},   {873, -8.71721e-05},  {616, -3.38471e-05},
    {538, -6.97613e-05},   {407, -6.09055e-05},   {319, -2.2967e-05},   {291, -5.45005e-05},
    {234, -1.77065e-05},   {218, -8.15923e-06},   {211, -2.62085e-05},
};
constexpr ReverbSegment kRoomSegments[] = {
    {24015, -0.000244}, {9051, -0.000323}, {2489, -0.00032}, {691, -0.000324}, {189, -0.000318},
};
constexpr ReverbSegment kPlateSegments[] = {
    {19763, -9.93e-05}, {13284, -9.64e-05}, {9033, -7.37e-05}, {6726, -6.61e-05}, {5162, -8.21e-05},
    {3716, -7.45e-05},  {2757, -5.86e-05},  {2180, -5.95e-05}, {1717, -4.51e-05}, {1433, -6.58e-05},
    {1101, -5.76e-05},  {874, -4.96e-05},   {716, -5.45e-05},  {575, -4.87e-05},  {473, -6.03e-05},
    {371, -3.59e-05},   {321, -5.68e-05},   {255, -3.09e-05},  {225, -4.64e-05},  {186, -1.49e-05},
    {175, -1.62e-05},   {163, -3.74e-05},   {140, -2.2e-05},
};

// A value limited to [lo, hi] before it becomes an integer; NaN gives lo.
int32_t limitedStep(double value, int32_t lo, int32_t hi)
{
    if (!(value > lo)) {
        return lo;
    }
    if (value >= hi) {
        return hi;
    }
    return static_cast<int32_t>(value);
}

float limited(double value, float lo, float hi)
{
    if (!(value > lo)) {
        return lo;
    }
    return value >= hi ? hi : static_cast<float>(value);
}

double baseTime(int32_t step)
{
    return ReverbTables::kReverbTimes[static_cast<size_t>(
        std::clamp(step, 0, ReverbTables::kReverbTimeCount - 1))];
}

} // namespace

const ReverbEnvelope kHallEnvelope{{8199, 2.593975}, kHallSegments};
const ReverbEnvelope kRoomEnvelope{{2808, 8.55235}, kRoomSegments};
const ReverbEnvelope kPlateEnvelope{{1219, 16.21247}, kPlateSegments};

void CReverbDecayCurve::setEnvelope(const ReverbEnvelope& envelope)
{
    envelope_ = envelope;
    const int64_t samples =
        static_cast<int64_t>(envelope.segments.size()) * kSegmentLength + envelope.buildUp.length;
    const int32_t length = static_cast<int32_t>(static_cast<double>(samples) / sampleRate_ * 1000.0);
    table_.assign(static_cast<size_t>(std::max(length, 3)), 0.0f);
    for (int32_t i = 1; i < length; ++i) {
        table_[static_cast<size_t>(i)] = levelDbAt(i);
    }
    table_[0] = 2.0f * table_[1] - table_[2];
}

double CReverbDecayCurve::levelAt(int32_t sample) const
{
    if (sample < envelope_.buildUp.length) {
        return sample * envelope_.buildUp.rise;
    }
    if (envelope_.segments.empty()) {
        return 0.0;
    }
    const int32_t last = static_cast<int32_t>(envelope_.segments.size()) - 1;
    const int32_t e = std::min((sample - envelope_.buildUp.length) / kSegmentLength, last);
    const ReverbSegment& segment = envelope_.segments[static_cast<size_t>(e)];
    return segment.amplitude *
           std::exp(segment.logSlope * (sample - envelope_.buildUp.length - kSegmentLength * e));
}

float CReverbDecayCurve::levelDbAt(int32_t ms) const
{
    const auto sample = static_cast<int32_t>(ms * sampleRate_ * 0.001);
    return static_cast<float>(20.0 * std::log10(levelAt(sample)));
}

void CReverbDecayCurve::computeBuildUpTime()
{
    buildUpTime_ = static_cast<float>(envelope_.buildUp.length / sampleRate_ * 1000.0);
}

void CReverbDecayCurve::computeTailSlope()
{
    tailSlope_ = envelope_.segments.empty()
                     ? 0.0f
                     : static_cast<float>(envelope_.segments.back().logSlope * sampleRate_ * 0.001);
}

void CReverbDecayCurve::setReference(int16_t type, int16_t roomSize, int16_t step)
{
    type_ = type;
    referenceRoomSize_ = roomSize;
    referenceStep_ = step;
    referenceTime_ = ReverbValues::reverbTimeSeconds(type, roomSize, step) * 1000.0f;
}

void CReverbDecayCurve::setReferenceDecay(int16_t decay)
{
    referenceDecay_ = decay;
    buildUpRatio_ = buildUpTime_ / referenceTime_;
}

void CReverbDecayCurve::setReverbTime(int16_t step)
{
    reverbTime_ = step;
    updateMapping();
}

void CReverbDecayCurve::setRoomSize(int16_t step)
{
    roomSize_ = step;
    updateMapping();
}

void CReverbDecayCurve::setDecay(int16_t step)
{
    decay_ = step;
    updateMapping();
}

void CReverbDecayCurve::setBandGain(int32_t band, float gain)
{
    if (band >= 0 && band < kBandCount) {
        // A zero level would stretch the band without end.
        bandGains_[band] = gain > kSmallestBandGain ? gain : kSmallestBandGain;
    }
}

float CReverbDecayCurve::reverbTimeMs() const
{
    return ReverbValues::reverbTimeSeconds(type_, roomSize_, reverbTime_) * 1000.0f;
}

void CReverbDecayCurve::updateMapping()
{
    const double rt = reverbTimeMs();
    const double g = buildUpRatio_;
    const double f = std::exp((decay_ - referenceDecay_) * kDecayFactor);
    const double h = std::min(g * f, static_cast<double>(kMaximumBuildUpShare));
    const double o = h * rt;
    const double u = (referenceTime_ / rt) * (1.0 - g) / (1.0 - h);
    breakpoint_ = static_cast<float>(o);
    for (int32_t b = 0; b < kBandCount; ++b) {
        slopes_[b] = static_cast<float>(u / bandGains_[b]);
        offsets_[b] = static_cast<float>(buildUpTime_ - o * slopes_[b]);
    }
    buildUpScale_ = static_cast<float>(buildUpTime_ / (h * rt));
}

float CReverbDecayCurve::valueAt(int32_t band, float t) const
{
    const int32_t b = std::clamp(band, 0, kBandCount - 1);
    const float s = t <= breakpoint_ ? t * buildUpScale_ : t * slopes_[b] + offsets_[b];
    const auto length = static_cast<int32_t>(table_.size());
    const float last = table_[static_cast<size_t>(length - 1)];
    if (s > static_cast<float>(length)) {
        return last + (s - static_cast<float>(length)) * tailSlope_ * kDbPerLogUnit;
    }
    // Before the start reads the first point.
    const float clamped = std::max(s, 0.0f);
    const auto i = static_cast<int32_t>(clamped);
    const float a = clamped - static_cast<float>(i);
    const auto at = [&](int32_t k) { return k >= length - 1 ? last : table_[static_cast<size_t>(k)]; };
    return (1.0f - a) * at(i) + a * at(i + 1);
}

float CReverbDecayCurve::peakTime() const
{
    return initialDelay_ + breakpoint_;
}

float CReverbDecayCurve::reverbEndTime() const
{
    return initialDelay_ + reverbTimeMs();
}

float CReverbDecayCurve::roomSizeTime() const
{
    return initialDelay_ + ReverbValues::reverbTimeSeconds(type_, roomSize_, referenceStep_) * 1000.0f;
}

float CReverbDecayCurve::highRatioTime() const
{
    return initialDelay_ + highRatio_ * 0.1f * reverbTimeMs();
}

float CReverbDecayCurve::lowRatioTime() const
{
    return initialDelay_ + lowRatio_ * 0.1f * reverbTimeMs();
}

int32_t CReverbDecayCurve::reverbTimeStepAt(float x) const
{
    const int32_t n = ReverbTables::referenceRoomSize(type_) - roomSize_;
    const double f = n >= 1 ? std::pow(0.965, n) : std::pow(1.035, -n);
    const double seconds = (x - initialDelay_) / f / 1000.0;
    int32_t k = 0;
    for (int32_t s = 0; s < ReverbTables::kReverbTimeCount && baseTime(s) <= seconds; ++s) {
        k = s;
    }
    if (k >= 1 && k <= 68 && seconds - baseTime(k) > baseTime(k + 1) - seconds) {
        ++k;
    }
    return std::clamp(k, 0, 69);
}

float CReverbDecayCurve::roomSizeAt(float x) const
{
    const double b = baseTime(referenceStep_) * 1000.0;
    const double span = x - initialDelay_;
    // At or before the initial delay the logarithm has no value: the smallest room.
    if (!(span > 0.0)) {
        return 0.0f;
    }
    const double c = b > span ? std::log(span / b) / std::log(0.965) : -std::log(span / b) / std::log(1.035);
    return limited(ReverbTables::referenceRoomSize(type_) - c, 0.0f, 31.0f);
}

int32_t CReverbDecayCurve::roomSizeStepAt(float x) const
{
    return limitedStep(roomSizeAt(x), 0, 31);
}

int32_t CReverbDecayCurve::decayStepAt(float x) const
{
    const double span = x - initialDelay_;
    const double rt = reverbTimeMs();
    if (!(span > 0.0) || !(rt > 0.0) || !(buildUpRatio_ > 0.0f)) {
        return 0;
    }
    return limitedStep(std::log(span / rt / buildUpRatio_) / kDecayFactor + referenceDecay_ + 0.5, 0, 63);
}

int32_t CReverbDecayCurve::initialDelayStepAt(float x) const
{
    return static_cast<int32_t>(ReverbValues::nearestDelayStep(x));
}

float CReverbDecayCurve::highRatioAt(float x) const
{
    return limited(10.0 * (x - initialDelay_) / reverbTimeMs(), 1.0f, 10.0f);
}

float CReverbDecayCurve::lowRatioAt(float x) const
{
    return limited(10.0 * (x - initialDelay_) / reverbTimeMs(), 1.0f, 14.0f);
}

int32_t CReverbDecayCurve::highRatioStepAt(float x) const
{
    return limitedStep(highRatioAt(x), 1, 10);
}

int32_t CReverbDecayCurve::lowRatioStepAt(float x) const
{
    return limitedStep(lowRatioAt(x), 1, 14);
}
