// What the reverb editor draws without running the reverb: the decay picture of the current type
// in three bands, the input filters' EQ and the reverb time over frequency, as point arrays in dB.
#pragma once

#include "framework/core/dsp/CIirFilterEx.h"
#include "plugins/reverb/graph/CReverbDecayCurve.h"

#include <cstdint>

// Used by one thread (the editor's).
class CReverbGraphModel
{
public:
    CReverbGraphModel();

    // Each limits its step to the parameter's range.
    void setType(int16_t type);
    void setReverbTime(int16_t step);
    void setInitialDelay(int16_t step);
    void setDiffusion(int16_t step);
    void setRoomSize(int16_t step);
    void setDecay(int16_t step);
    void setHpf(int16_t step);
    void setLpf(int16_t step);
    void setMix(int16_t step);
    void setHighRatio(int16_t step);
    void setLowRatio(int16_t step);
    void setLowFreq(int16_t step);
    void updateBandGains();

    // pointCount points over timeSpan ms, placed so that one lands on the peak.
    void renderEnvelope(float* out, int32_t band) const;
    void renderBand(int32_t band, float* out) const { renderEnvelope(out, band); }
    // count points from 20 Hz over three decades.
    void renderEqCurve(float* out, int32_t count) const;
    void renderDecayTimeCurve(float* out, int32_t count) const;
    float peakTimeOnGrid() const;

    const CReverbDecayCurve& currentCurve() const { return *current_; }
    int16_t getType() const { return type_; }
    int16_t getMix() const { return mix_; }
    int16_t getDiffusion() const { return diffusion_; }
    // The current step of parameter 0..10 (the plug-in's indices); 0 for any other index.
    int16_t getStep(int32_t index) const;

    // The graph control's own span (ms) and point count.
    float timeSpan = 800.0f;
    int32_t pointCount = 1024;

private:
    static constexpr double kSampleRate = 44100.0;

    int16_t type_ = 0;
    int16_t reverbTime_ = 26;
    int16_t initialDelay_ = 0;
    int16_t diffusion_ = 10;
    int16_t roomSize_ = 30;
    int16_t decay_ = 51;
    int16_t hpf_ = 0;
    int16_t lpf_ = 60;
    int16_t highRatio_ = 10;
    int16_t lowRatio_ = 10;
    int16_t lowFreq_ = 32;
    int16_t mix_ = 127;
    float initialDelayMs_ = 0.0f;
    float hpfHz_ = 20.0f;
    float lpfHz_ = 20000.0f;
    float lowFreqHz_ = 1000.0f;
    CReverbDecayCurve hall_;
    CReverbDecayCurve room_;
    CReverbDecayCurve plate_;
    CReverbDecayCurve* current_ = &hall_;
    CIirFilterEx highPass_;
    CIirFilterEx lowPass_;
    CIirFilterEx highShelf_;
    CIirFilterEx lowShelf_;
};

// Maps a point of a source rectangle into an oblique plane: two axes from an origin.
struct PlaneMap
{
    float sourceWidth, sourceX0, sourceHeight, sourceY0;
    float xAxisX, originX, yAxisY, originY, xAxisY, yAxisX;
};

// Neither setter writes the field the other one sets (y-axis x part, x-axis y part): the caller
// presets it.
void setPlaneMapX(PlaneMap& map, float x0, float y0, float x1, float y1, float ox, float oy, float ex,
                  float ey, float h);
void setPlaneMapY(PlaneMap& map, float x0, float y0, float x1, float y1, float ox, float oy, float ex,
                  float ey, float w);
void mapPlanePoint(const PlaneMap& map, int32_t* x, int32_t* y);
