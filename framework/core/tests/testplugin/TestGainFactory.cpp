#include "framework/core/tests/testplugin/TestGainFactory.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/testplugin/TestGainCore.h"
#include "framework/core/tests/testplugin/TestGainEffect.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"

#include <array>

namespace testgain {

ZEffect* TestGainFactory::createEffect(ZEffectWrapper* host)
{
    return new TestGainEffect(host);
}

ZPluginCore* TestGainFactory::createPluginCore(ZEffect* effect)
{
    return new TestGainCore(effect);
}

ZParameterStorageBase* TestGainFactory::createParameterStorage(ZEffect* effect, int32_t)
{
    std::array<ZParameterInfo, kParameterCount> infos{};
    for (int32_t i = 0; i < kParameterCount; ++i) {
        infos[static_cast<size_t>(i)] = makeParameterInfo(kParameterDefs[i]);
    }
    auto* storage = new ZParameterStorageBase();
    if (effect != nullptr) {
        effect->installParameterStorage(storage, infos.data(), kPrograms, kProgramCount, kParameterCount);
    } else {
        storage->initialize(infos.data(), kPrograms, kProgramCount, kParameterCount);
    }
    return storage;
}

ZGuiEditor* TestGainFactory::createEditor(ZEditorWrapper*)
{
    return nullptr;
}

} // namespace testgain

ZKvpFactory* createKvpPluginFactory()
{
    return new testgain::TestGainFactory();
}
