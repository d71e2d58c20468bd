// What the parameter storage keeps per parameter, per program and per unit.
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Longest text the storage keeps; every getter's buffer has room for it and a terminator.
inline constexpr int32_t kParameterTextMax = 255;

struct ZParameterDescriptor
{
    int32_t type = kParameterUnset;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float step = 0.0f;
    std::string name;
    std::string units;
    ZToTextFunction toText = nullptr;
    ZFromNormalizedFunction fromNormalized = nullptr;
    ZToNormalizedFunction toNormalized = nullptr;
    std::vector<std::string> items;
    int32_t flags = 0;
    int32_t unitId = 0;
};

struct ZParameterProgram
{
    std::string name;
    std::vector<float> currentValues; // normalized
    std::vector<float> loadedValues;  // normalized, what the program was loaded with
};

struct ZUnitRecord
{
    int32_t id = 0;
    int32_t parent = 0;
    std::string name;
};
