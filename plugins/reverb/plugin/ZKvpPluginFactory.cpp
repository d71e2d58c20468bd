#include "plugins/reverb/plugin/ZKvpPluginFactory.h"

#include "plugins/reverb/dsp/CSReverb.h"
#include "plugins/reverb/plugin/ZSReverbEffect.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <array>

ZEffect* ZKvpPluginFactory::createEffect(ZEffectWrapper* host)
{
    return new ZSReverbEffect(host);
}

ZPluginCore* ZKvpPluginFactory::createPluginCore(ZEffect* effect)
{
    return new CSReverb(effect, build_.type);
}

ZParameterStorageBase* ZKvpPluginFactory::createParameterStorage(ZEffect* effect, int32_t)
{
    auto* storage = new ZSReverbStorage(build_);
    std::array<ZParameterInfo, reverb::kParameterCount> infos{};
    for (int32_t i = 0; i < reverb::kParameterCount; ++i) {
        infos[static_cast<size_t>(i)] = makeParameterInfo(reverb::kParameterDefs[i]);
    }
    if (effect == nullptr) {
        storage->initialize(infos.data(), reverb::kPrograms, reverb::kProgramCount, reverb::kParameterCount);
        return storage;
    }
    effect->installParameterStorage(storage, infos.data(), reverb::kPrograms, reverb::kProgramCount,
                                    reverb::kParameterCount);
    if (build_.firstProgram != 0) {
        effect->setProgram(build_.firstProgram);
    }
    return storage;
}

ZGuiEditor* ZKvpPluginFactory::createEditor(ZEditorWrapper*)
{
    return nullptr;
}
