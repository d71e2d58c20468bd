#include "plugins/reverb/dsp/CReverbNoise.h"

#include <array>
#include <atomic>

namespace {

// A fixed linear congruential sequence; the values need no quality beyond being irregular.
constexpr uint32_t next(uint32_t state)
{
    return state * 1664525u + 1013904223u;
}

// Pairs of opposite values in shuffled places, so the mean is exactly zero.
constexpr std::array<float, CReverbNoise::kValueCount> makeValues()
{
    std::array<float, CReverbNoise::kValueCount> values{};
    uint32_t state = 0x2545F491u;
    for (int32_t i = 0; i < CReverbNoise::kValueCount; i += 2) {
        state = next(state);
        const float magnitude = 4.5e-13f * static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f;
        values[static_cast<size_t>(i)] = magnitude;
        values[static_cast<size_t>(i + 1)] = -magnitude;
    }
    for (int32_t i = CReverbNoise::kValueCount - 1; i > 0; --i) {
        state = next(state);
        const auto j = static_cast<size_t>((state >> 8) % static_cast<uint32_t>(i + 1));
        const float swap = values[static_cast<size_t>(i)];
        values[static_cast<size_t>(i)] = values[j];
        values[j] = swap;
    }
    return values;
}

constexpr std::array<uint8_t, CReverbNoise::kOffsetCount> makeOffsets()
{
    std::array<uint8_t, CReverbNoise::kOffsetCount> offsets{};
    uint32_t state = 0x9E3779B9u;
    for (auto& offset : offsets) {
        state = next(state);
        offset = static_cast<uint8_t>((state >> 16) & 127u);
    }
    return offsets;
}

constexpr std::array<float, CReverbNoise::kPeriod + CReverbNoise::kMaxTake> makeSequence()
{
    const std::array<float, CReverbNoise::kValueCount> values = makeValues();
    const std::array<uint8_t, CReverbNoise::kOffsetCount> offsets = makeOffsets();
    std::array<float, CReverbNoise::kPeriod + CReverbNoise::kMaxTake> sequence{};
    for (int32_t t = 0; t < static_cast<int32_t>(sequence.size()); ++t) {
        const int32_t n = t & (CReverbNoise::kValueCount - 1);
        const int32_t p = t % CReverbNoise::kOffsetCount;
        sequence[static_cast<size_t>(t)] = values[static_cast<size_t>((offsets[static_cast<size_t>(p)] + n) &
                                                                      (CReverbNoise::kValueCount - 1))];
    }
    return sequence;
}

std::atomic<uint32_t> instanceCount{0};

} // namespace

const std::array<float, CReverbNoise::kValueCount> CReverbNoise::kValues = makeValues();
const std::array<uint8_t, CReverbNoise::kOffsetCount> CReverbNoise::kOffsets = makeOffsets();
constinit const std::array<float, CReverbNoise::kPeriod + CReverbNoise::kMaxTake> CReverbNoise::kSequence =
    makeSequence();

CReverbNoise::CReverbNoise()
{
    const uint32_t instance = instanceCount.fetch_add(1, std::memory_order_relaxed);
    n_ = static_cast<int32_t>((instance * 37u) & 127u);
    p_ = static_cast<int32_t>((instance * 11u) % static_cast<uint32_t>(kOffsetCount));
}
