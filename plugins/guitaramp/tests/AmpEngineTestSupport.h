// Driving an amp engine in the amp tests: block by block, in place, as its plug-in core does, and
// the test signals.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace AmpTest {

inline constexpr int32_t kBlock = 256;

template <typename Engine> struct EngineRig
{
    explicit EngineRig(double rate) { engine.setSampleRate(rate); }

    void set(int32_t index, int32_t value)
    {
        engine.setParameter(index, value);
        engine.setSmoothingActive(true);
    }

    void setBypass(double mix)
    {
        engine.setBypassMix(mix);
        engine.setSmoothingActive(true);
    }

    // Processes left and right (the same buffer for mono) in place, in blocks.
    void run(std::vector<float>& left, std::vector<float>& right, bool mono)
    {
        for (size_t start = 0; start < left.size(); start += kBlock) {
            const auto frames = static_cast<int32_t>(std::min<size_t>(kBlock, left.size() - start));
            float* channels[2] = {left.data() + start, right.data() + start};
            engine.process(channels, channels, frames, mono ? 0 : 1);
        }
    }

    std::vector<float> runMono(std::vector<float> signal)
    {
        run(signal, signal, true);
        return signal;
    }

    // Runs silence until every coefficient has reached its target; false when that never happens.
    bool settle()
    {
        std::vector<float> silence(kBlock, 0.0f);
        for (int32_t i = 0; i < 4000 && engine.smoothingActive(); ++i) {
            std::fill(silence.begin(), silence.end(), 0.0f);
            runMono(silence);
        }
        return !engine.smoothingActive();
    }

    Engine engine;
};

inline std::vector<float> sine(double rate, double f, double amplitude, double seconds)
{
    std::vector<float> v(static_cast<size_t>(rate * seconds));
    for (size_t n = 0; n < v.size(); ++n) {
        v[n] = static_cast<float>(amplitude *
                                  std::sin(2.0 * 3.141592653589793 * f * static_cast<double>(n) / rate));
    }
    return v;
}

inline std::vector<float> noise(double rate, double amplitude, double seconds, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(rate * seconds));
    for (float& x : v) {
        x = static_cast<float>(amplitude) * d(rng);
    }
    return v;
}

// RMS of the second half of a signal, once the controls have glided and the filters settled.
inline double tailRms(const std::vector<float>& v)
{
    double sum = 0.0;
    for (size_t n = v.size() / 2; n < v.size(); ++n) {
        sum += static_cast<double>(v[n]) * v[n];
    }
    return std::sqrt(sum / static_cast<double>(v.size() - v.size() / 2));
}

} // namespace AmpTest
