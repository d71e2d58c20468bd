// Identity of the test gain plug-in.
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PluginIdentity.h"

const char* getPluginName()
{
    return "Test Gain";
}

const char* getPluginShortName()
{
    return "LX Test Gain";
}

int32_t getPluginUniqueId()
{
    return 0x7447616E; // "tGan"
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
    return "Fx";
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
    return testgain::kMeterCount;
}

int32_t getChannelMode()
{
    return kZChannelModeMonoOrStereo;
}

bool hasMidiInput()
{
    return false;
}

const char* getProcessorClassIdText()
{
    return nullptr;
}

const char* getControllerClassIdText()
{
    return nullptr;
}
