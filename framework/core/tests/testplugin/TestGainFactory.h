// The test gain plug-in's object factory.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"

namespace testgain {

// Threads as ZKvpFactory.
class TestGainFactory : public ZKvpFactory
{
public:
    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    // The same three parameters and one program for every channel count.
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    // The test plug-in has no editor.
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;
};

} // namespace testgain
