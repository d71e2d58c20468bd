// The channel strip's object factory; the build (stereo or mono) is the module's.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"

namespace lx62::chstrip {

// Threads as ZKvpFactory.
class ZKvpPluginFactory : public ZKvpFactory
{
public:
    // The module that carries the editor hands its maker in; without one there is no editor.
    using EditorMaker = ZGuiEditor* (*)(ZEditorWrapper* host, ChannelStripLayout layout);

    explicit ZKvpPluginFactory(ChannelStripLayout layout, EditorMaker editorMaker = nullptr)
        : layout_(layout), editorMaker_(editorMaker)
    {
    }

    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;

private:
    const ChannelStripLayout layout_;
    const EditorMaker editorMaker_;
};

} // namespace lx62::chstrip
