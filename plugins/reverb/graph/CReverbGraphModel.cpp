#include "plugins/reverb/graph/CReverbGraphModel.h"

#include "plugins/reverb/dsp/ReverbValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBandHz[CReverbDecayCurve::kBandCount] = {100.0f, 1000.0f, 10000.0f};
constexpr float kFloorDb = -96.0f;
constexpr double kSilentDb = -100.0;

void setUpCurve(CReverbDecayCurve& curve, const ReverbEnvelope& envelope, int16_t type, int16_t roomSize,
                int16_t step, int16_t decay)
{
    curve.setEnvelope(envelope);
    curve.computeBuildUpTime();
    curve.computeTailSlope();
    curve.setReference(type, roomSize, step);
    curve.setReferenceDecay(decay);
}

float gainOf(double db)
{
    return db == kSilentDb ? 0.0f : static_cast<float>(std::pow(10.0, db / 20.0));
}

// 20 Hz upwards over three decades.
double frequencyAt(int32_t i, int32_t count)
{
    return 20.0 * std::exp(i * std::log(1000.0) / count);
}

} // namespace

CReverbGraphModel::CReverbGraphModel()
{
    setUpCurve(hall_, kHallEnvelope, 0, 30, 26, 51);
    setUpCurve(room_, kRoomEnvelope, 1, 19, 2, 26);
    setUpCurve(plate_, kPlateEnvelope, 2, 15, 25, 0);
    for (CIirFilterEx* filter : {&highPass_, &lowPass_, &highShelf_, &lowShelf_}) {
        filter->setOrder(2);
    }
    setHpf(hpf_);
    setLpf(lpf_);
    setType(0);
}

void CReverbGraphModel::setType(int16_t type)
{
    type_ = std::clamp<int16_t>(type, 0, 2);
    current_ = type_ == 1 ? &room_ : type_ == 2 ? &plate_ : &hall_;
    setReverbTime(reverbTime_);
    setInitialDelay(initialDelay_);
    setRoomSize(roomSize_);
    setDecay(decay_);
    setHighRatio(highRatio_);
    setLowRatio(lowRatio_);
    setLowFreq(lowFreq_);
}

void CReverbGraphModel::setReverbTime(int16_t step)
{
    reverbTime_ = std::clamp<int16_t>(step, 0, 69);
    current_->setReverbTime(reverbTime_);
}

void CReverbGraphModel::setInitialDelay(int16_t step)
{
    initialDelay_ = std::clamp<int16_t>(step, 0, 127);
    initialDelayMs_ = ReverbValues::initialDelayMs(initialDelay_);
    current_->setInitialDelay(initialDelayMs_);
}

void CReverbGraphModel::setDiffusion(int16_t step)
{
    diffusion_ = std::clamp<int16_t>(step, 0, 10);
}

void CReverbGraphModel::setRoomSize(int16_t step)
{
    roomSize_ = std::clamp<int16_t>(step, 0, 31);
    current_->setRoomSize(roomSize_);
}

void CReverbGraphModel::setDecay(int16_t step)
{
    decay_ = std::clamp<int16_t>(step, 0, 63);
    current_->setDecay(decay_);
}

void CReverbGraphModel::setHpf(int16_t step)
{
    hpf_ = std::clamp<int16_t>(step, 0, 52);
    hpfHz_ = ReverbValues::hpfHz(hpf_);
    highPass_.designOnePoleHighPass(hpfHz_, kSampleRate);
}

void CReverbGraphModel::setLpf(int16_t step)
{
    lpf_ = std::clamp<int16_t>(step, 34, 60);
    lpfHz_ = ReverbValues::lpfHz(lpf_);
    lowPass_.designOnePole(lpfHz_, kSampleRate);
}

void CReverbGraphModel::setMix(int16_t step)
{
    mix_ = std::clamp<int16_t>(step, 1, 127);
}

void CReverbGraphModel::setHighRatio(int16_t step)
{
    highRatio_ = std::clamp<int16_t>(step, 1, 10);
    highShelf_.designFirstOrderHighShelf(4000.0, 20.0 * std::log10(highRatio_ * 0.1), kSampleRate);
    current_->setHighRatio(highRatio_);
    updateBandGains();
}

void CReverbGraphModel::setLowRatio(int16_t step)
{
    lowRatio_ = std::clamp<int16_t>(step, 1, 14);
    lowShelf_.designFirstOrderLowShelf(lowFreqHz_, 20.0 * std::log10(lowRatio_ * 0.1), kSampleRate);
    current_->setLowRatio(lowRatio_);
    updateBandGains();
}

void CReverbGraphModel::setLowFreq(int16_t step)
{
    // The frequency is of the unlimited step (the conversion limits it itself).
    lowFreqHz_ = ReverbValues::lowFreqHz(step);
    lowFreq_ = std::clamp<int16_t>(step, 1, 59);
    setLowRatio(lowRatio_);
}

int16_t CReverbGraphModel::getStep(int32_t index) const
{
    switch (index) {
    case 0:
        return reverbTime_;
    case 1:
        return initialDelay_;
    case 2:
        return decay_;
    case 3:
        return roomSize_;
    case 4:
        return diffusion_;
    case 5:
        return hpf_;
    case 6:
        return lpf_;
    case 7:
        return highRatio_;
    case 8:
        return lowRatio_;
    case 9:
        return lowFreq_;
    case 10:
        return mix_;
    default:
        return 0;
    }
}

void CReverbGraphModel::updateBandGains()
{
    for (int32_t band = 0; band < CReverbDecayCurve::kBandCount; ++band) {
        const double d = lowShelf_.magnitudeDb(kBandHz[band], kSampleRate) +
                         highShelf_.magnitudeDb(kBandHz[band], kSampleRate);
        current_->setBandGain(band, gainOf(d));
        current_->updateMapping();
    }
}

void CReverbGraphModel::renderEnvelope(float* out, int32_t band) const
{
    if (out == nullptr || pointCount <= 0 || !(timeSpan > 0.0f)) {
        return;
    }
    const int32_t b = std::clamp(band, 0, CReverbDecayCurve::kBandCount - 1);
    const float a = timeSpan / static_cast<float>(pointCount);
    const float peak = current_->peakTime();
    const float phase = peak - std::trunc(peak / a) * a;
    const float filters = static_cast<float>(lowPass_.magnitudeDb(kBandHz[b], kSampleRate) +
                                             highPass_.magnitudeDb(kBandHz[b], kSampleRate));
    for (int32_t i = 0; i < pointCount; ++i) {
        const float d = static_cast<float>(i) * a + phase;
        float v = 0.0f;
        if (!(initialDelayMs_ > d)) {
            v = std::max(current_->valueAt(b, d - initialDelayMs_), 0.0f);
        }
        out[i] = v + kFloorDb + filters;
    }
}

void CReverbGraphModel::renderEqCurve(float* out, int32_t count) const
{
    for (int32_t i = 0; out != nullptr && i < count; ++i) {
        const double f = frequencyAt(i, count);
        const double db = highPass_.magnitudeDb(f, kSampleRate) + lowPass_.magnitudeDb(f, kSampleRate);
        out[i] = static_cast<float>(std::max(db, static_cast<double>(kFloorDb)));
    }
}

void CReverbGraphModel::renderDecayTimeCurve(float* out, int32_t count) const
{
    const float rt = current_->reverbTimeMs();
    for (int32_t i = 0; out != nullptr && i < count; ++i) {
        const double f = frequencyAt(i, count);
        const double d = highShelf_.magnitudeDb(f, kSampleRate) + lowShelf_.magnitudeDb(f, kSampleRate);
        out[i] = gainOf(d) * rt + initialDelayMs_;
    }
}

float CReverbGraphModel::peakTimeOnGrid() const
{
    if (pointCount <= 0 || !(timeSpan > 0.0f)) {
        return current_->peakTime();
    }
    const float a = timeSpan / static_cast<float>(pointCount);
    return std::max(std::trunc(current_->peakTime() / a), std::trunc(initialDelayMs_ / a) + 3.0f) * a;
}

void setPlaneMapX(PlaneMap& map, float x0, float y0, float x1, float y1, float ox, float oy, float ex,
                  float ey, float h)
{
    map.sourceX0 = x0;
    map.sourceY0 = y0;
    map.sourceWidth = x1 - x0;
    map.sourceHeight = y1 - y0;
    map.originX = ox;
    map.originY = oy;
    map.xAxisX = ex - ox;
    map.xAxisY = ey - oy;
    map.yAxisY = h;
}

void setPlaneMapY(PlaneMap& map, float x0, float y0, float x1, float y1, float ox, float oy, float ex,
                  float ey, float w)
{
    map.sourceX0 = x0;
    map.sourceY0 = y0;
    map.sourceWidth = x1 - x0;
    map.sourceHeight = y1 - y0;
    map.originX = ox;
    map.originY = oy;
    map.yAxisX = ex - ox;
    map.yAxisY = ey - oy;
    map.xAxisX = w;
}

void mapPlanePoint(const PlaneMap& map, int32_t* x, int32_t* y)
{
    // An empty source maps everything to its edge instead of dividing by zero.
    const float dx =
        map.sourceWidth != 0.0f ? (static_cast<float>(*x) - map.sourceX0) / map.sourceWidth : 0.0f;
    const float dy =
        map.sourceHeight != 0.0f ? (static_cast<float>(*y) - map.sourceY0) / map.sourceHeight : 0.0f;
    *x = static_cast<int32_t>(dx * map.xAxisX + dy * map.yAxisX + map.originX);
    *y = static_cast<int32_t>(dy * map.yAxisY + dx * map.xAxisY + map.originY);
}
