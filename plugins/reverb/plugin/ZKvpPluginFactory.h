// The reverb's object factory: effect hub, DSP core of the build's type and its storage.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"

// Threads as ZKvpFactory.
class ZKvpPluginFactory : public ZKvpFactory
{
public:
    explicit ZKvpPluginFactory(const reverb::ReverbBuild& build) : build_(build) {}
    ~ZKvpPluginFactory() override = default;

    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    // With an effect: installed there and on the build's first program; without: program 0.
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    // None here: the modules' factory, which carries the GUI, makes the editor.
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;

private:
    const reverb::ReverbBuild build_;
};
