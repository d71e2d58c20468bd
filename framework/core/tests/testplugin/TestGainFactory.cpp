#include "framework/core/tests/testplugin/TestGainFactory.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/testplugin/TestGainCore.h"
#include "framework/core/tests/testplugin/TestGainEffect.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"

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
    auto* storage = new ZParameterStorageBase();
    installParameters(effect, storage);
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
