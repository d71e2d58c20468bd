// Identity functions of the processor tests' plug-in, answering what the test set.
#include "framework/core/tests/TestIdentity.h"

#include "framework/core/vst/PluginIdentity.h"

namespace effecttest {

Identity& identity()
{
    static Identity current;
    return current;
}

} // namespace effecttest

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
    return 0x7447616E;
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
    return "";
}

const char* getPluginEmail()
{
    return "";
}

int32_t getMeterCount()
{
    return effecttest::identity().meterCount;
}

int32_t getChannelMode()
{
    return effecttest::identity().channelMode;
}

bool hasMidiInput()
{
    return effecttest::identity().midiInput;
}

const char* getProcessorClassIdText()
{
    return effecttest::identity().processorClassIdText;
}

const char* getControllerClassIdText()
{
    return effecttest::identity().controllerClassIdText;
}
