// The device-linked test plug-in's object factory: the test gain effect and core on a
// device-linked storage.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"

namespace testlink {

// Threads as ZKvpFactory.
class TestLinkFactory : public ZKvpFactory
{
public:
    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    // No editor here.
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;
};

} // namespace testlink
