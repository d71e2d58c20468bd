// Identity of one channel-strip module; LX62_CHSTRIP_MONO selects the mono build.
#include "framework/core/vst/PluginIdentity.h"
#include "plugins/channelstrip/editor/ZChannel_StripEditor.h"
#include "plugins/channelstrip/plugin/ZKvpPluginFactory.h"

namespace {
#ifdef LX62_CHSTRIP_MONO
constexpr bool kMono = true;
#else
constexpr bool kMono = false;
#endif
} // namespace

const char* getPluginName()
{
    return kMono ? "Velora [m]" : "Velora [s]";
}

const char* getPluginShortName()
{
    return kMono ? "LX Ch Strip [m]" : "LX Ch Strip [s]";
}

int32_t getPluginUniqueId()
{
    return kMono ? 0x6373744D : 0x63737453; // "cstM", "cstS"
}

const char* getPluginVersion()
{
    return "1.0.0";
}

const char* getPluginVendor()
{
    return "Korvat Media Technologies";
}

const char* getPluginCategory()
{
    return "Fx|Dynamics";
}

const char* getPluginUrl()
{
    return "https://www.korvat.example";
}

const char* getPluginEmail()
{
    return "mailto:support@korvat.example";
}

int32_t getMeterCount()
{
    return kMono ? 2 : 3;
}

int32_t getChannelMode()
{
    return kMono ? kZChannelModeMono : kZChannelModeStereo;
}

bool hasMidiInput()
{
    return false;
}

// The fixed class ids of each build: the host extension creates its hidden instances by them.
const char* getProcessorClassIdText()
{
    return kMono ? "AA161E0A701946C7B106FFEDFEB29FB1" : "AA07E3A2F7C34155A2295F3913BE54CA";
}

const char* getControllerClassIdText()
{
    return kMono ? "BBD609B55596429F9B38ED760C7F5FD0" : "BBEBD816F33A414F99E4595339E99632";
}

ZKvpFactory* createKvpPluginFactory()
{
    return new lx62::chstrip::ZKvpPluginFactory(kMono ? ChannelStripLayout::Mono : ChannelStripLayout::Stereo,
                                                createChannelStripEditor);
}
