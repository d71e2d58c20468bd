// What sets the four amp plug-ins apart, as data: identity, class ids, parameter and program
// tables, the map onto the device memory, and the objects each one creates. One source builds all
// four modules; each module picks its model.
#pragma once

#include "framework/core/parameters/ZDeviceLinkRules.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/parameters/ZParameterInfo.h"
#include "sdk/base/FUID.h"

#include <cstdint>

class ZEffect;
class ZEffectWrapper;
class ZPluginCore;
class ZVintoraStorage;

enum VintoraModelId : int32_t
{
    kVintoraLead = 0,
    kVintoraCrunch,
    kVintoraClean,
    kVintoraDrive,
    kVintoraModelCount,
};

inline constexpr int32_t kVintoraMeterCount = 4;
inline constexpr int32_t kVintoraProgramCount = 3;
// The device's meter array: input left, input right, output left, output right of the amp.
inline constexpr int16_t kVintoraMeterDeviceIndices[kVintoraMeterCount] = {36, 38, 40, 42};

// The link rules of the amp plug-ins: every id below 177 is a device parameter (all the amp
// parameters, BYPASS's 101 included); 178 is their combined on/off switch, which the device does
// not have. Meter values the host hands the controller go to the controller's own buffer.
inline constexpr ZDeviceLinkRules kVintoraLinkRules{
    .bound = 177, .combinedSwitch = 178, .metersToControllerBuffer = true};

struct VintoraModel
{
    VintoraModelId id;
    const char* name; // processor class name; the controller's is "<name> Controller"
    int32_t uniqueId; // four characters, the first in the most significant byte
    int32_t effectNumber;
    int32_t parameterCount;
    int32_t bypassIndex;
    const ZParameterDef* parameters;
    // One plain value per parameter: the device's defaults, the same in every program.
    const float* programValues;
    // Ended by index kDeviceIdMapEnd.
    const ZDeviceIdMapEntry* deviceIdMap;
    Korvat::FUID processorClassId;
    Korvat::FUID controllerClassId;
    // New objects of the model; null when they cannot be made.
    ZEffect* (*createEffect)(ZEffectWrapper* host);
    ZPluginCore* (*createCore)(ZEffect* effect);
    ZVintoraStorage* (*createStorage)();
};

// The model's record; any id past the four gives the lead's.
const VintoraModel& vintoraModel(int32_t id);

// The meter rows of every model: "Input L", "Input R", "Output L", "Output R".
extern const ZParameterDef kVintoraMeterDefs[kVintoraMeterCount];
extern const char* const kVintoraProgramNames[kVintoraProgramCount];

inline constexpr const char* kVintoraVersion = "1.0.0.0";
inline constexpr const char* kVintoraAboutVersion = "1.0.0";
inline constexpr const char* kVintoraVendor = "Korvat Media Technologies";
inline constexpr const char* kVintoraCategory = "Fx|Distortion";
inline constexpr const char* kVintoraUrl = "https://www.korvat.example";
inline constexpr const char* kVintoraEmail = "mailto:support@korvat.example";
inline constexpr const char* kVintoraNotice = "Guitar amplifier models of the LX62.";
