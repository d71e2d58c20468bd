// The commands a client sends to the device through IModelService, and the record that carries a
// parameter change (or, for the effect commands, an effect assignment) by pointer.
#pragma once

#include <cstdint>

enum class ModelCommand : int32_t
{
    ParamChange = 0, // payload: ParamChangeCommand
    StoreRequest1 = 1,
    SceneBulkWrite = 2, // payload: a "CurrentScene" chunk of `length` bytes
    DumpRequest1 = 3,
    MeterStart = 4,
    MeterStop = 5,
    StoreRequest2 = 6,
    MorphTableBulkWrite = 7, // payload: a "MorphingTable" chunk of `length` bytes
    DumpRequest2 = 8,
    VersionRequest = 9,
    ParamRequest = 10, // payload: ParamChangeCommand (parameter id and element)
    EditorInfo = 11,   // payload: `length` bytes of text
    DumpRequest3 = 12,
    HostMode = 13,      // no payload: the mode travels in the length argument
    EffectAssign = 14,  // payload: ParamChangeCommand as effect record
    EffectRelease = 15, // payload: ParamChangeCommand as effect record
};

inline constexpr int32_t kModelCommandCount = 16;

// For EffectAssign and EffectRelease: value = effect kind (0 channel strip, 1 guitar amp),
// element = channel, flags = insert point (EffectAssign only).
struct ParamChangeCommand
{
    uint16_t paramId;
    uint16_t element; // 0xFFFF: every element of the parameter's group
    int32_t value;
    uint16_t flags; // the setValue flag word; non-zero sends the change as sub 0x03
};
