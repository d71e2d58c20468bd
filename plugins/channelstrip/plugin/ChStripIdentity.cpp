// Identity of one channel-strip module; LX62_CHSTRIP_MONO selects the mono build.
#include "framework/core/vst/PluginIdentity.h"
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

// Null: the framework derives each build's fixed class ids from its unique id and names.
const char* getProcessorClassIdText()
{
    return nullptr;
}

const char* getControllerClassIdText()
{
    return nullptr;
}

ZKvpFactory* createKvpPluginFactory()
{
    return new lx62::chstrip::ZKvpPluginFactory(kMono ? ChannelStripLayout::Mono
                                                      : ChannelStripLayout::Stereo);
}
