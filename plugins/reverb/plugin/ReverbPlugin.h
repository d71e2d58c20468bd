// The reverb plug-in's parameter table, factory programs, device map and the constants that make
// one module the room, plate or hall build.
#pragma once

#include "framework/core/parameters/ZDeviceLinkRules.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/parameters/ZParameterInfo.h"

#include <cstdint>

namespace reverb {

enum ParameterIndex : int32_t
{
    kReverbTime,
    kInitialDelay,
    kDecay,
    kRoomSize,
    kDiffusion,
    kHpf,
    kLpf,
    kHighRatio,
    kLowRatio,
    kLowFreq,
    kMix,
    kBypass,
    kParameterCount
};

inline constexpr int32_t kProgramCount = 6;
inline constexpr int32_t kMeterCount = 2;

// Device ids of the reverb block.
inline constexpr uint16_t kFxRevBypass = 64;
inline constexpr uint16_t kFxRevType = 65;
inline constexpr uint16_t kFxRevLast = 76;

// Every device parameter is the plug-in's to read and write; the bypass is a device switch too.
inline constexpr ZDeviceLinkRules kDeviceLinkRules{.bound = 177};

// Read-only tables; any thread.
extern const ZParameterDef kParameterDefs[kParameterCount];
extern const ZProgramInfo kPrograms[kProgramCount];
extern const ZDeviceIdMapEntry kDeviceIdMap[];

// What differs between the three modules.
struct ReverbBuild
{
    int16_t type;         // FxRevType: 0 hall, 1 room, 2 plate; also the DSP's type
    int32_t effectNumber; // the device's effect number of the plug-in
    int32_t firstProgram; // selected by a new processor
    const char* name;
    int32_t uniqueId;
    const char* processorClassId;
    const char* controllerClassId;
};

inline constexpr ReverbBuild kRoomBuild{1,
                                        3,
                                        2,
                                        "Sonaris Room",
                                        0x36347672,
                                        "AA8BC6250A2C43089948D2F488DF3FFE",
                                        "BB1A326E44B84E2DB5C293AE882945FD"};
inline constexpr ReverbBuild kPlateBuild{2,
                                         4,
                                         4,
                                         "Sonaris Plate",
                                         0x36347670,
                                         "AA539317ED6D49F199CA1A8ACEE4E659",
                                         "BB9D174E922C44E2BDE6E2929052C2D1"};
inline constexpr ReverbBuild kHallBuild{0,
                                        2,
                                        0,
                                        "Sonaris Hall",
                                        0x36347668,
                                        "AAB15F26AE7446E39D0816968F191787",
                                        "BBF2693FFDD04BC2AC2D667FD5A84FCB"};

// The unit a linked parameter's device text gets appended ("" for none).
const char* deviceTextSuffix(int32_t index);

} // namespace reverb
