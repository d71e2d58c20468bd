// Identity of the test gain plug-in; the device-linked test bundle builds it with a name and id of
// its own.
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PluginIdentity.h"

#ifndef LX62_TEST_PLUGIN_NAME
#define LX62_TEST_PLUGIN_NAME "Test Gain"
#define LX62_TEST_PLUGIN_SHORT_NAME "LX Test Gain"
#define LX62_TEST_PLUGIN_UNIQUE_ID 0x7447616E // "tGan"
#endif

const char* getPluginName()
{
    return LX62_TEST_PLUGIN_NAME;
}

const char* getPluginShortName()
{
    return LX62_TEST_PLUGIN_SHORT_NAME;
}

int32_t getPluginUniqueId()
{
    return LX62_TEST_PLUGIN_UNIQUE_ID;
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
