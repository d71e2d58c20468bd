// DSP core of the test gain plug-in: gain and polarity, peak meters, sample-accurate changes.
#pragma once

#include "framework/core/effect/ZOldPluginCore.h"

namespace testgain {

// Threads as ZPluginCore.
class TestGainCore : public ZOldPluginCore
{
public:
    explicit TestGainCore(ZEffect* effect);

    // Real-time blocks apply the queued changes at their sample offsets; offline blocks as the
    // base does (all changes first).
    int32_t process(ZProcessData* data) override;
    // Bypassed real-time blocks apply their changes first, so the storage keeps in step.
    int32_t processBypassed(ZProcessData* data) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void setParameterOld(int32_t index, float plain) override;
    void setChannelCount(int32_t inputs, int32_t outputs) override;

    float getFactor() const { return factor; }

private:
    // A real-time block with queued changes, which the base leaves to the core.
    static bool bringsChanges(const ZProcessData* data);

    float gain = 1.0f;
    bool inverted = false;
    float factor = 1.0f;
    int32_t channels = 1;
};

} // namespace testgain
