// The reverb as a host runs it: each type (Hall, Room, Plate) at its factory program, the host's
// block size announced, parameters set once. With --side-by-side the core as it was before the
// speed work runs interleaved with the current one.
#include "bench/HostBench.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZProcessData.h"
#include "plugins/reverb/dsp/CSReverb.h"
#include "plugins/reverb/reference/CSReverb.h"

namespace {

// Plain values of the parameters 0 to 11 per type: the factory programs of each build.
constexpr float kPrograms[3][CSReverb::kParameterCount] = {{23, 2, 27, 29, 10, 4, 50, 8, 12, 32, 127, 0},
                                                           {6, 2, 15, 15, 8, 6, 47, 7, 11, 32, 127, 0},
                                                           {21, 2, 5, 18, 8, 12, 52, 9, 10, 32, 127, 0}};

template <typename Core> class HostedReverb : public hostbench::HostedCore
{
public:
    HostedReverb(int16_t type, int32_t blockFrames) : core_(&effect_, type)
    {
        effect_.createMeterBuffer(2);
        core_.setSampleRateOld(hostbench::kSampleRate);
        core_.setBlockSizeOld(blockFrames);
        for (int32_t i = 0; i < CSReverb::kParameterCount; ++i) {
            core_.setParameterOld(i, kPrograms[type][i]);
        }
        core_.setProgramOld(0);
    }

    void process(float** inputs, float** outputs, int32_t frames) override
    {
        ZProcessData data{
            kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, frames, 0, 0, nullptr};
        core_.process(&data);
    }

private:
    ZOldEffect effect_{nullptr};
    Core core_;
};

hostbench::Case makeCase(int16_t type, const char* name)
{
    hostbench::Case c;
    c.name = name;
    c.current = [=](int32_t frames) { return std::make_unique<HostedReverb<CSReverb>>(type, frames); };
    c.reference = [=](int32_t frames) {
        return std::make_unique<HostedReverb<ReverbReference::CSReverb>>(type, frames);
    };
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<hostbench::Case> cases = {makeCase(0, "hall"), makeCase(1, "room"),
                                                makeCase(2, "plate")};
    return hostbench::runCases(argc, argv, "reverb", cases);
}
