// Shared pieces of the channel-strip tests: an effect that records the meters it is sent, the
// factory program, and signal helpers.
#pragma once

#include "framework/core/effect/ZOldEffect.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace chstriptest {

inline constexpr double kPi = 3.141592653589793;

// Plain steps of the factory program "Init1".
inline constexpr std::array<float, kCsParameterCount> kInit1 = {
    100, 221, 164, 120, 1, 100, 100, 60, 180, 20, 112, 180, 84, 180, 20, 32, 180, 180, 0, 0, 0, 0};

class MeterRecordingEffect : public ZOldEffect
{
public:
    MeterRecordingEffect() : ZOldEffect(nullptr) {}

    void pushMeterValue(int32_t channel, float value) override
    {
        pushed.push_back({channel, value});
        last[channel] = value;
    }
    void setMeterValue(int32_t channel, float value) override
    {
        reset.push_back({channel, value});
        last[channel] = value;
    }

    struct Entry
    {
        int32_t channel;
        float value;
    };
    std::vector<Entry> pushed;
    std::vector<Entry> reset;
    std::map<int32_t, float> last;
};

inline void applyProgram(Channel_Strip& strip, const std::array<float, kCsParameterCount>& values)
{
    for (int32_t i = 0; i < kCsParameterCount; ++i) {
        strip.setParameterOld(i, values[static_cast<size_t>(i)]);
    }
}

inline std::vector<float> sine(double frequency, double amplitude, double sampleRate, int32_t count,
                               int32_t from = 0)
{
    std::vector<float> v(static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n) {
        v[static_cast<size_t>(n)] =
            static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * (n + from) / sampleRate));
    }
    return v;
}

// Runs a mono or stereo signal through processBlock in blocks and answers the outputs.
inline std::vector<std::vector<float>> runBlocks(Channel_Strip& strip,
                                                 const std::vector<std::vector<float>>& in, int32_t block)
{
    const size_t channels = in.size();
    std::vector<std::vector<float>> out(channels, std::vector<float>(in[0].size()));
    const int32_t total = static_cast<int32_t>(in[0].size());
    for (int32_t start = 0; start < total; start += block) {
        const int32_t frames = std::min(block, total - start);
        float* inputs[2]{};
        float* outputs[2]{};
        for (size_t c = 0; c < channels; ++c) {
            inputs[c] = const_cast<float*>(in[c].data()) + start;
            outputs[c] = out[c].data() + start;
        }
        strip.processBlock(inputs, static_cast<int32_t>(channels), outputs, static_cast<int32_t>(channels),
                           frames);
    }
    return out;
}

} // namespace chstriptest
