// Row types of the static tables a plug-in fills its parameter storage from.
#pragma once

#include <cstdint>

// Display text of a plain value, written into a zeroed 256-byte buffer.
using ZToTextFunction = void (*)(float plain, char* text);
using ZFromNormalizedFunction = float (*)(float normalized, float minimum, float maximum);
using ZToNormalizedFunction = float (*)(float plain, float minimum, float maximum);

// The conversion functions of a parameter; any of them may be null.
struct ZValueConverter
{
    ZToTextFunction toText;
    ZFromNormalizedFunction fromNormalized;
    ZToNormalizedFunction toNormalized;
};

// Parameter kinds, kept as int32 in a descriptor's type; a descriptor never set has type -1.
enum ZParameterKind : int32_t
{
    kParameterUnset = -1,
    kParameterContinuous = 0,
    kParameterList = 1,
    kParameterSwitch = 2,
};

enum ZParameterFlags : int32_t
{
    kParameterNotAutomatable = 0x08,
    kParameterIsBypass = 0x10,
};

// One static row per parameter or meter of a plug-in.
struct ZParameterDef
{
    int16_t kind;
    float minimum;
    float maximum;
    float step; // normalized step size
    char name[32];
    char units[12];
    const ZValueConverter* converter;
    const char* const* items; // null-terminated, or null
    int32_t flags;
};

// What the plug-in's factory builds from each ZParameterDef and hands to the storage.
struct ZParameterInfo
{
    int32_t type;
    float minimum;
    float maximum;
    float step;
    const char* name;
    const char* units;
    const ZValueConverter* converter;
    const char* const* items;
    int32_t flags;
    int32_t unitId;
};

// A factory program: one plain value per parameter, in parameter order.
struct ZProgramInfo
{
    const char* name;
    const float* values;
};

// A unit (parameter group); a list of them ends with id 0.
struct ZUnitInfo
{
    int32_t id;
    int32_t parentId;
    const char* name;
};

// The info of a table row; texts point into the row, which the static table keeps alive.
inline ZParameterInfo makeParameterInfo(const ZParameterDef& def)
{
    return ZParameterInfo{def.kind,  def.minimum,   def.maximum, def.step,  def.name,
                          def.units, def.converter, def.items,   def.flags, 0};
}
