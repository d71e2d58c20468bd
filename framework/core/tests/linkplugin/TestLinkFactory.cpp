#include "framework/core/tests/linkplugin/TestLinkFactory.h"

#include "framework/core/tests/linkplugin/TestLinkStorage.h"
#include "framework/core/tests/testplugin/TestGainCore.h"
#include "framework/core/tests/testplugin/TestGainEffect.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"

namespace testlink {

ZEffect* TestLinkFactory::createEffect(ZEffectWrapper* host)
{
    return new testgain::TestGainEffect(host);
}

ZPluginCore* TestLinkFactory::createPluginCore(ZEffect* effect)
{
    return new testgain::TestGainCore(effect);
}

ZParameterStorageBase* TestLinkFactory::createParameterStorage(ZEffect* effect, int32_t)
{
    auto* storage = new TestLinkStorage();
    testgain::installParameters(effect, storage);
    return storage;
}

ZGuiEditor* TestLinkFactory::createEditor(ZEditorWrapper*)
{
    return nullptr;
}

} // namespace testlink
