// An amp plug-in's effect hub, storage and core as the VST3 processor builds them, driven with
// block records, for the plug-in tests.
#pragma once

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZEffectWrapper.h"
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/effect/ZPluginCore.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"
#include "plugins/guitaramp/plugin/VintoraPlugin.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace VintoraTest {

// A host binding that answers nothing.
class QuietHost : public ZEffectWrapper
{
public:
    int32_t notify(int32_t, void*) override { return 0; }
    int32_t queryEditor(int32_t, void** out) override
    {
        if (out != nullptr) {
            *out = nullptr;
        }
        return 0;
    }
    void announceParameter(int32_t) override {}
    void getTimeInfo(ZTimeInfo* out) override { *out = ZTimeInfo{}; }
    int32_t getHostName(char*) override { return 999; }
};

// Effect, storage, core and meter buffer of one model, set up and active at a rate.
struct AmpPlugin
{
    AmpPlugin(VintoraModelId id, double rate) : model(vintoraModel(id)), factory(model)
    {
        effect.reset(factory.createEffect(&host));
        storage = static_cast<ZVintoraStorage*>(factory.createParameterStorage(effect.get(), 2));
        effect->createMeterBuffer(kVintoraMeterCount);
        effect->installCore(factory.createPluginCore(effect.get()));
        effect->open();
        effect->setSampleRate(rate);
        effect->setActive(true);
    }

    ~AmpPlugin()
    {
        if (effect) {
            effect->setActive(false);
            effect->close();
        }
    }

    ZPluginCore* core() const { return effect->getCore(); }
    template <typename Core> Core& coreAs() const { return *static_cast<Core*>(effect->getCore()); }
    float meter(int32_t channel) const { return effect->getMeterBuffer()->getCurrent(channel); }

    // One block through the effect hub: the inputs (up to four channels) and the outputs (the
    // same vectors for in-place processing). Allocates nothing.
    int32_t run(std::initializer_list<std::vector<float>*> inputs,
                std::initializer_list<std::vector<float>*> outputs, uint64_t silenceFlags = 0,
                int32_t sampleSize = kZSample32, int32_t mode = kZProcessRealtime,
                ZParameterChangeQueue* changes = nullptr)
    {
        std::array<float*, 4> in{};
        std::array<float*, 4> out{};
        int32_t inCount = 0;
        int32_t outCount = 0;
        int32_t frames = 0;
        for (std::vector<float>* channel : inputs) {
            in[static_cast<size_t>(inCount++)] = channel->data();
            frames = static_cast<int32_t>(channel->size());
        }
        for (std::vector<float>* channel : outputs) {
            out[static_cast<size_t>(outCount++)] = channel->data();
            frames = static_cast<int32_t>(channel->size());
        }
        ZProcessData data{mode,
                          sampleSize,
                          inCount > 0 ? in.data() : nullptr,
                          outCount > 0 ? out.data() : nullptr,
                          nullptr,
                          inCount,
                          outCount,
                          0,
                          frames,
                          silenceFlags,
                          0,
                          changes};
        const int32_t result = effect->process(&data);
        // The processor runs the silence detection after each block.
        effect->detectSilence(&data);
        return result;
    }

    const VintoraModel& model;
    QuietHost host;
    ZKvpPluginFactory factory;
    std::unique_ptr<ZEffect> effect;
    ZVintoraStorage* storage = nullptr;
};

} // namespace VintoraTest
