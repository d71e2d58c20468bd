// The identity functions every plug-in module supplies (constant answers, no arguments).
#pragma once

#include <cstdint>

// The plug-in's name: the processor class name, "<name> Controller" for the controller class.
const char* getPluginName();
// The short name, or null; the VST 2 compatible class ids use its first nine characters.
const char* getPluginShortName();
// Four characters, the first in the most significant byte ("cstS" is 0x63737453).
int32_t getPluginUniqueId();
const char* getPluginVersion();
const char* getPluginVendor();
// The sub-category of both factory classes ("Fx|Dynamics").
const char* getPluginCategory();
const char* getPluginUrl();
const char* getPluginEmail();
// Number of meters; 0 means none.
int32_t getMeterCount();
// Channel modes of getChannelMode.
enum ZChannelMode : int32_t
{
    kZChannelModeMono = 0,
    kZChannelModeStereo = 1,
    kZChannelModeMonoOrStereo = 2, // the host chooses
};
int32_t getChannelMode();
bool hasMidiInput();
// Class ids as hexadecimal text, or null (the ids are then derived or fixed by the framework).
const char* getProcessorClassIdText();
const char* getControllerClassIdText();
