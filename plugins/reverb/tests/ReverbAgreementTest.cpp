// The reverb against its reference copy (the core as it was before the speed work), both drawing
// the same anti-denormal noise: the emulated network gives the reference's bits, double for double,
// for every type at every rate with parameters changing while it runs, in each instruction-set form
// the processor runs; the core under the host's calls gives the same samples and meters at several
// settings, rates and block sizes (one frame, odd sizes, blocks longer than the work buffers), with
// mono input, in-place buffers, and parameter changes and Bypass fades while audio runs.
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZProcessData.h"
#include "plugins/reverb/dsp/CEmuSReverb.h"
#include "plugins/reverb/dsp/CFxSReverb.h"
#include "plugins/reverb/dsp/CSReverb.h"
#include "plugins/reverb/reference/CEmuSReverb.h"
#include "plugins/reverb/reference/CSReverb.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kPrograms[3][CSReverb::kParameterCount] = {{23, 2, 27, 29, 10, 4, 50, 8, 12, 32, 127, 0},
                                                           {6, 2, 15, 15, 8, 6, 47, 7, 11, 32, 127, 0},
                                                           {21, 2, 5, 18, 8, 12, 52, 9, 10, 32, 127, 0}};

class MeterEffect : public ZOldEffect
{
public:
    MeterEffect() : ZOldEffect(nullptr) {}
    void pushMeterValue(int32_t channel, float value) override { last[channel] = value; }
    std::map<int32_t, float> last;
};

struct Setting
{
    const char* name;
    std::vector<std::pair<int32_t, float>> changes; // over the type's factory program
};

const Setting kSettings[] = {
    {"factory", {}},
    {"longest", {{0, 69}, {1, 127}, {2, 63}, {3, 31}, {4, 0}}},
    {"shortest", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 10}, {5, 60}, {6, 0}}},
    {"filters and ratios", {{5, 30}, {6, 20}, {7, 0}, {8, 0}, {9, 60}, {10, 64}}},
};

struct HostRun
{
    double rate;
    int32_t block;     // frames per call
    int32_t blockSize; // announced to the core (0: none, the initial work buffers)
    bool monoInput;
    bool inPlace;
    bool changeWhileRunning;
};

template <typename Core> struct Rig
{
    Rig(int16_t type, const HostRun& run, const Setting& setting) : core(&effect, type)
    {
        effect.createMeterBuffer(2);
        core.setSampleRateOld(run.rate);
        if (run.blockSize > 0) {
            core.setBlockSizeOld(run.blockSize);
        }
        for (int32_t i = 0; i < CSReverb::kParameterCount; ++i) {
            core.setParameterOld(i, kPrograms[type][i]);
        }
        for (const auto& [index, value] : setting.changes) {
            core.setParameterOld(index, value);
        }
        core.setProgramOld(0);
    }

    MeterEffect effect;
    Core core;
};

void compare(int16_t type, const Setting& setting, const HostRun& run)
{
    const std::string what = "type " + std::to_string(type) + " " + setting.name + " rate " +
                             std::to_string(static_cast<int>(run.rate)) + " block " +
                             std::to_string(run.block) + (run.monoInput ? " mono in" : "") +
                             (run.inPlace ? " in place" : "") +
                             (run.changeWhileRunning ? " with changes" : "");
    Rig<CSReverb> current(type, run, setting);
    Rig<ReverbReference::CSReverb> reference(type, run, setting);
    current.core.getEmulation()->noise() = reference.core.getEmulation()->noise();
    const auto set = [&](int32_t index, float value) {
        current.core.setParameterOld(index, value);
        reference.core.setParameterOld(index, value);
    };

    std::mt19937 rng(static_cast<uint32_t>(type * 100 + run.block));
    std::normal_distribution<double> white(0.0, 0.2);
    const auto frames = static_cast<int32_t>(run.rate); // one second
    std::vector<float> work[2] = {std::vector<float>(static_cast<size_t>(run.block)),
                                  std::vector<float>(static_cast<size_t>(run.block))};
    std::vector<float> source[2] = {work[0], work[1]};
    std::vector<float> out[2] = {work[0], work[1]};
    std::vector<float> referenceIn[2] = {work[0], work[1]};
    std::vector<float> referenceOut[2] = {work[0], work[1]};
    int64_t differing[2] = {0, 0};
    int64_t firstDiffering[2] = {-1, -1};
    double worstMeter = 0.0;
    const int32_t inputs = run.monoInput ? 1 : 2;
    int32_t blockNumber = 0;
    for (int32_t start = 0; start < frames; start += run.block, ++blockNumber) {
        const int32_t n = std::min(run.block, frames - start);
        if (run.changeWhileRunning && blockNumber % 17 == 3) {
            const int32_t index = blockNumber % 11;
            set(index, kPrograms[type][index] + static_cast<float>(blockNumber % 5) - 2.0f);
            set(CSReverb::kBypass, blockNumber % 3 == 0 ? 1.0f : 0.0f);
        }
        // An impulse, then noise fading in and out, so that tails and steady sound both count.
        for (int32_t i = 0; i < n; ++i) {
            const double envelope = 0.5 + 0.5 * std::sin((start + i) * 3e-4);
            for (int32_t c = 0; c < 2; ++c) {
                source[c][static_cast<size_t>(i)] =
                    start + i == 0 ? 0.9f : static_cast<float>(envelope * white(rng));
            }
        }
        float* in[2];
        float* outputs[2];
        float* referenceInputs[2];
        float* referenceOutputs[2];
        for (int32_t c = 0; c < 2; ++c) {
            std::copy_n(source[c].begin(), n, work[c].begin());
            std::copy_n(source[c].begin(), n, referenceIn[c].begin());
            in[c] = work[c].data();
            outputs[c] = run.inPlace ? work[c].data() : out[c].data();
            referenceInputs[c] = referenceIn[c].data();
            referenceOutputs[c] = referenceOut[c].data();
        }
        ZProcessData data{
            kZProcessRealtime, kZSample32, in, outputs, nullptr, inputs, 2, 0, n, 0, 0, nullptr};
        ZProcessData referenceData{kZProcessRealtime,
                                   kZSample32,
                                   referenceInputs,
                                   referenceOutputs,
                                   nullptr,
                                   inputs,
                                   2,
                                   0,
                                   n,
                                   0,
                                   0,
                                   nullptr};
        ASSERT_EQ(current.core.process(&data), reference.core.process(&referenceData));
        for (int32_t c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < n; ++i) {
                if (std::bit_cast<uint32_t>(outputs[c][i]) !=
                    std::bit_cast<uint32_t>(referenceOutputs[c][i])) {
                    firstDiffering[c] = differing[c]++ == 0 ? start + i : firstDiffering[c];
                }
            }
        }
        for (const auto& [meter, value] : reference.effect.last) {
            worstMeter =
                std::max(worstMeter, static_cast<double>(std::fabs(current.effect.last.at(meter) - value)));
        }
    }
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(differing[c], 0) << what << " channel " << c << ", first at frame " << firstDiffering[c];
    }
    EXPECT_EQ(worstMeter, 0.0) << what;
}

// The emulation itself against the reference's, in doubles, bit for bit: the output's rounding to
// the host's floats would hide a difference of an ulp.
template <typename Emulation> struct EmulationRig
{
    EmulationRig(int16_t type, int32_t rate, const Setting& setting, Emulation* emulation)
        : emu(emulation), layer(emulation, type)
    {
        layer.dspSetSampleRate(rate);
        for (int32_t i = 0; i < CSReverb::kBypass; ++i) {
            layer.setParameter(static_cast<uint8_t>(i), static_cast<uint16_t>(kPrograms[type][i]));
        }
        for (const auto& [index, value] : setting.changes) {
            layer.setParameter(static_cast<uint8_t>(index), static_cast<uint16_t>(value));
        }
    }

    Emulation* emu;
    CFxSReverb layer;
};

// Parameter changes one tenth of a second apart, from a frame on.
struct Motion
{
    int32_t from;
    std::vector<std::pair<uint8_t, uint16_t>> changes;
};

// Without a motion: a second, with a parameter moving every tenth of a second.
void compareEmulations(int16_t type, int32_t rate, const Setting& setting, int32_t block,
                       const CEmuSReverb::Form& form, const Motion* motion = nullptr)
{
    const std::string what = "type " + std::to_string(type) + " " + setting.name + " rate " +
                             std::to_string(rate) + " block " + std::to_string(block) + " form " + form.name;
    CEmuSReverb currentEmulation(CFxSReverb::addressedWords(type));
    ReverbReference::CEmuSReverb referenceEmulation;
    EmulationRig<CEmuSReverb> current(type, rate, setting, &currentEmulation);
    EmulationRig<ReverbReference::CEmuSReverb> reference(type, rate, setting, &referenceEmulation);
    currentEmulation.noise() = referenceEmulation.noise();
    // The rate's layout, not the whole memory.
    ASSERT_LT(currentEmulation.activeWords(), CFxSReverb::addressedWords(type)) << what;

    std::mt19937 rng(static_cast<uint32_t>(type * 1000 + rate / 100 + block));
    std::normal_distribution<double> white(0.0, 0.25);
    std::vector<double> in(2 * static_cast<size_t>(block));
    std::vector<double> out(in.size());
    std::vector<double> referenceOut(in.size());
    const int32_t changeEvery = rate / 10;
    const int32_t frames = motion != nullptr ? motion->from + changeEvery * static_cast<int32_t>(motion->changes.size()) : rate;
    size_t nextChange = 0;
    for (int32_t start = 0; start < frames; start += block) {
        const int32_t n = std::min(block, frames - start);
        if (motion != nullptr) {
            if (start >= motion->from + changeEvery * static_cast<int32_t>(nextChange) &&
                nextChange < motion->changes.size()) {
                const auto [index, step] = motion->changes[nextChange++];
                current.layer.setParameter(index, step);
                reference.layer.setParameter(index, step);
            }
        } else if (start / changeEvery != (start + n) / changeEvery) {
            const auto index = static_cast<uint8_t>((start / changeEvery) % CSReverb::kBypass);
            const auto step = static_cast<uint16_t>(
                std::max(0.0f, kPrograms[type][index] + static_cast<float>(start % 7) - 3.0f));
            current.layer.setParameter(index, step);
            reference.layer.setParameter(index, step);
        }
        for (int32_t i = 0; i < 2 * n; ++i) {
            in[static_cast<size_t>(i)] = start == 0 && i < 2 ? 0.9 : white(rng);
        }
        currentEmulation.processIn(form, in.data(), out.data(), n);
        referenceEmulation.process(in.data(), referenceOut.data(), n);
        for (int32_t i = 0; i < 2 * n; ++i) {
            ASSERT_EQ(std::bit_cast<uint64_t>(out[static_cast<size_t>(i)]),
                      std::bit_cast<uint64_t>(referenceOut[static_cast<size_t>(i)]))
                << what << " frame " << start + i / 2 << " channel " << i % 2 << ": "
                << out[static_cast<size_t>(i)] << " against " << referenceOut[static_cast<size_t>(i)];
        }
    }
}

class ReverbAgreement : public ::testing::TestWithParam<int16_t>
{
};

TEST_P(ReverbAgreement, EverySettingAgreesWithTheReferenceAtTheHostsBlockSize)
{
    for (const Setting& setting : kSettings) {
        compare(GetParam(), setting, {48000.0, 256, 256, false, false, false});
    }
}

TEST_P(ReverbAgreement, RatesBlockSizesMonoInPlaceAndChangesWhileRunning)
{
    const HostRun runs[] = {
        {48000.0, 1, 1, false, false, true},  {44100.0, 7, 0, false, true, true},
        {96000.0, 33, 64, true, false, true}, {48000.0, 1000, 1000, false, true, false},
        {22050.0, 3000, 0, true, true, true}, {192000.0, 512, 256, false, false, true},
    };
    for (const HostRun& run : runs) {
        compare(GetParam(), kSettings[0], run);
    }
    compare(GetParam(), kSettings[1], runs[1]);
}

// In every instruction-set form this processor runs.
TEST_P(ReverbAgreement, TheNetworkGivesTheReferencesBitsAtEveryRate)
{
    for (const CEmuSReverb::Form& form : CEmuSReverb::forms()) {
        for (int32_t rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000}) {
            for (const Setting& setting : kSettings) {
                compareEmulations(GetParam(), rate, setting, 256, form);
            }
        }
        for (int32_t block : {1, 7, 33, 1000}) {
            compareEmulations(GetParam(), 48000, kSettings[0], block, form);
        }
    }
}

// Longer than a turn of the laid-out memory at the longest setting, then the lines shortened and
// lengthened again while running: words the layout leaves out would show here.
TEST_P(ReverbAgreement, TheLaidOutMemoryAgreesPastATurnWhileTheLinesMove)
{
    const int32_t rate = 48000;
    const int16_t type = GetParam();
    CEmuSReverb sizing(CFxSReverb::addressedWords(type));
    CFxSReverb(&sizing, type).dspSetSampleRate(rate);
    const Motion motion{sizing.activeWords() + rate / 2,
                        {{CFxSReverb::kRoomSize, 12},
                         {CFxSReverb::kDecay, 0},
                         {CFxSReverb::kInitialDelay, 0},
                         {CFxSReverb::kRoomSize, 31},
                         {CFxSReverb::kDecay, 63},
                         {CFxSReverb::kInitialDelay, 127},
                         {CFxSReverb::kRoomSize, 0},
                         {CFxSReverb::kInitialDelay, 40},
                         {CFxSReverb::kRoomSize, 31},
                         {CFxSReverb::kInitialDelay, 127}}};
    compareEmulations(type, rate, kSettings[1], 256, CEmuSReverb::forms().front(), &motion);
}

INSTANTIATE_TEST_SUITE_P(Types, ReverbAgreement, ::testing::Values(int16_t{0}, int16_t{1}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param == 0 ? "Hall" : info.param == 1 ? "Room" : "Plate";
                         });

} // namespace
