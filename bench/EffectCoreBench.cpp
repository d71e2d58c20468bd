// The plug-in framework's own cost per 64-sample stereo block: an effect whose DSP core does
// nothing, run through the effect hub alone and through the generic VST3 processor.
#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZOldPluginCore.h"
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/TestIdentity.h"
#include "framework/core/vst/PluginIdentity.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/ParameterChanges.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

constexpr int32_t kBlock = 64;
constexpr int32_t kChannels = 2;
constexpr int32_t kParameters = 8;
constexpr int32_t kMeters = 2;

class EmptyCore : public ZOldPluginCore
{
public:
    using ZOldPluginCore::ZOldPluginCore;
};

const ZValueConverter kIdentity{nullptr, nullptr, nullptr};

class EmptyFactory : public ZKvpFactory
{
public:
    ZEffect* createEffect(ZEffectWrapper* host) override { return new ZOldEffect(host); }
    ZPluginCore* createPluginCore(ZEffect* effect) override { return new EmptyCore(effect); }
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t) override
    {
        std::array<ZParameterInfo, kParameters> infos{};
        for (ZParameterInfo& info : infos) {
            info = ZParameterInfo{kParameterContinuous, 0.0f, 1.0f, 0.0f, "P", "", &kIdentity, nullptr, 0, 0};
        }
        auto* storage = new ZParameterStorageBase();
        effect->installParameterStorage(storage, infos.data(), nullptr, 1, kParameters);
        return storage;
    }
    ZGuiEditor* createEditor(ZEditorWrapper*) override { return nullptr; }
};

// A stereo block of silence-free input.
struct StereoBlock
{
    StereoBlock()
    {
        for (int32_t c = 0; c < kChannels; ++c) {
            input[c].fill(0.25f);
            inputs[c] = input[c].data();
            outputs[c] = output[c].data();
        }
    }
    std::array<std::array<float, kBlock>, kChannels> input{};
    std::array<std::array<float, kBlock>, kChannels> output{};
    float* inputs[kChannels]{};
    float* outputs[kChannels]{};
};

// Block bracket, core dispatch and silence detection of the effect hub.
void effectHubBlock(benchmark::State& state)
{
    ZOldEffect effect(nullptr);
    EmptyFactory factory;
    factory.createParameterStorage(&effect, kChannels);
    effect.createMeterBuffer(kMeters);
    effect.installCore(new EmptyCore(&effect));
    effect.setChannelCount(kChannels, kChannels);
    ZParameterChangeQueue queue;
    queue.reserve(64);
    StereoBlock audio;
    for (auto _ : state) {
        ZProcessData data{kZProcessRealtime,
                          kZSample32,
                          audio.inputs,
                          audio.outputs,
                          nullptr,
                          kChannels,
                          kChannels,
                          0,
                          kBlock,
                          0,
                          0,
                          &queue};
        queue.clear();
        effect.beforeProcess();
        benchmark::DoNotOptimize(effect.process(&data));
        effect.detectSilence(&data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(effectHubBlock)->Unit(benchmark::kNanosecond);

// The whole generic processor: host changes read into the queue (state.range(0) of them per
// block), transport, the hub and meter output for two meters.
void processorBlock(benchmark::State& state)
{
    effecttest::identity().channelMode = kZChannelModeStereo;
    effecttest::identity().meterCount = kMeters;
    auto host = owned(new lx62::vst3host::HostApplication());
    auto processor = owned(new ZVst3EffectWrapper());
    processor->initialize(static_cast<IHostApplication*>(host.get()));
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    processor->setupProcessing(setup);
    processor->setActive(true);
    auto inputChanges = owned(new lx62::vst3host::ParameterChanges(kParameters, 4));
    auto outputChanges = owned(new lx62::vst3host::ParameterChanges(kMeters, 4));
    StereoBlock audio;
    AudioBusBuffers in{};
    in.numChannels = kChannels;
    in.channelBuffers32 = audio.inputs;
    AudioBusBuffers out{};
    out.numChannels = kChannels;
    out.channelBuffers32 = audio.outputs;
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.tempo = 120.0;
    const int32 changes = static_cast<int32>(state.range(0));
    for (auto _ : state) {
        inputChanges->clear();
        outputChanges->clear();
        for (int32 i = 0; i < changes; ++i) {
            int32 queueIndex = 0;
            int32 pointIndex = 0;
            if (IParamValueQueue* points =
                    inputChanges->addParameterData(static_cast<ParamID>(i), queueIndex)) {
                points->addPoint(i, 0.5, pointIndex);
            }
        }
        ProcessData data{kRealtime,          kSample32,           kBlock,  1,       1,       &in, &out,
                         inputChanges.get(), outputChanges.get(), nullptr, nullptr, &context};
        benchmark::DoNotOptimize(processor->process(data));
        benchmark::ClobberMemory();
    }
    processor->setActive(false);
    processor->terminate();
}
BENCHMARK(processorBlock)->Arg(0)->Arg(1)->Arg(kParameters)->Unit(benchmark::kNanosecond);

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new EmptyFactory();
}
