// The channel strip's object factory; the build (stereo or mono) is the module's.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"

namespace lx62::chstrip {

// Threads as ZKvpFactory.
class ZKvpPluginFactory : public ZKvpFactory
{
public:
    explicit ZKvpPluginFactory(ChannelStripLayout layout) : layout_(layout) {}

    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    // The editor comes with the strip's GUI.
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;

private:
    const ChannelStripLayout layout_;
};

} // namespace lx62::chstrip
