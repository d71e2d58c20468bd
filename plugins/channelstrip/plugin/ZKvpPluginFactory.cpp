#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"

#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

#include <array>

namespace lx62::chstrip {

ZEffect* ZKvpPluginFactory::createEffect(ZEffectWrapper* host)
{
    return new ZChannel_StripEffect(host);
}

ZPluginCore* ZKvpPluginFactory::createPluginCore(ZEffect* effect)
{
    return new Channel_Strip(effect, layout_);
}

ZParameterStorageBase* ZKvpPluginFactory::createParameterStorage(ZEffect* effect, int32_t)
{
    auto* storage = new ZChannel_StripStorage(layout_);
    std::array<ZParameterInfo, kCsParameterCount> infos{};
    for (int32_t i = 0; i < kCsParameterCount; ++i)
        infos[size_t(i)] = makeParameterInfo(kChStripParameterDefs[i]);
    if (effect)
        effect->installParameterStorage(storage, infos.data(), kChStripPrograms, 1, kCsParameterCount);
    else
        storage->initialize(infos.data(), kChStripPrograms, 1, kCsParameterCount);
    return storage;
}

ZGuiEditor* ZKvpPluginFactory::createEditor(ZEditorWrapper* host)
{
    return editorMaker_ ? editorMaker_(host, layout_) : nullptr;
}

} // namespace lx62::chstrip
