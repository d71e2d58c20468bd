// Fundamental types and result codes of the Korvat base layer and its VST3 interfaces.
#pragma once

#include <cstdint>

namespace Korvat {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using char8 = char;
// 16-bit text unit; wchar_t is 32 bits on Linux.
using char16 = char16_t;
using TChar = char16;

using TBool = uint8;
using FIDString = const char8*;
using CString = const char8*;
using FClassID = const char8*;

// Interface and class identifiers as they cross interfaces: 16 raw bytes.
using TUID = char[16];

// Result codes with their Linux values.
using tresult = int32;
enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

} // namespace Korvat
