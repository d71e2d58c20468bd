// The fixed tables of the reverb: frequencies, initial delays, gains, the mix law, the High
// Ratio frequency maps, the base reverb times and each type's initial register set. Shared by
// the parameter layer and the value conversion.
#pragma once

#include "plugins/reverb/dsp/CUpCalcTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ReverbTables {

// Reverb types (the device's FxRevType).
inline constexpr int16_t kHall = 0;
inline constexpr int16_t kRoom = 1;
inline constexpr int16_t kPlate = 2;

// Table row of a type: Room and Plate by their number, Hall for 0 and any other value.
constexpr int32_t typeIndex(int32_t type)
{
    return type == kRoom || type == kPlate ? type : kHall;
}

// Room Size at which a type's reverb time equals the base time T: 19 Room, 15 Plate, 30 Hall.
constexpr int32_t referenceRoomSize(int32_t type)
{
    return typeIndex(type) == kRoom ? 19 : typeIndex(type) == kPlate ? 15 : 30;
}

// F: 61 frequencies in Hz, index 0 (20 Hz) to 60 (20 kHz).
inline constexpr int32_t kFrequencyCount = 61;
inline constexpr std::array<float, kFrequencyCount> kFrequencies = {
    20,   22,   25,   28,   32,   36,   40,    45,    50,    56,    63,    70,    80,   90,   100,  110,
    125,  140,  160,  180,  200,  225,  250,   280,   315,   355,   400,   450,   500,  560,  630,  700,
    800,  900,  1000, 1100, 1200, 1400, 1600,  1800,  2000,  2200,  2500,  2800,  3200, 3600, 4000, 4500,
    5000, 5600, 6300, 7000, 8000, 9000, 10000, 11000, 12000, 14000, 16000, 18000, 20000};

// ID: 128 initial delays in 0.1 ms, 1 + 1999 i / 127 rounded (0.1 ms to 200.0 ms).
inline constexpr int32_t kInitialDelayCount = 128;
inline constexpr std::array<uint16_t, kInitialDelayCount> kInitialDelays = [] {
    std::array<uint16_t, kInitialDelayCount> table{};
    for (int32_t i = 0; i < kInitialDelayCount; ++i) {
        table[static_cast<size_t>(i)] = static_cast<uint16_t>(1 + (2 * 1999 * i + 127) / (2 * 127));
    }
    return table;
}();

// W: the mix law, index 0 to 128: 0, then 32767 ((i - 1)/63)^2 rounded, at most 32767.
inline constexpr int32_t kMixLawCount = 129;
inline constexpr std::array<int32_t, kMixLawCount> kMixLaw = [] {
    std::array<int32_t, kMixLawCount> table{};
    for (int32_t i = 1; i < kMixLawCount; ++i) {
        const int64_t numerator = 32767LL * (i - 1) * (i - 1);
        const int64_t rounded = (2 * numerator + 3969) / (2 * 3969);
        table[static_cast<size_t>(i)] = static_cast<int32_t>(rounded < 32767 ? rounded : 32767);
    }
    return table;
}();

// G: 10^((c - 64)/20) for the gain index c, 40 to 88 (-24 dB to +24 dB); c is limited to that range.
double gainFactor(int32_t c);

// Frequency index of each High Ratio step 0 to 10: [0] Hall and Room, [1] Plate.
inline constexpr std::array<std::array<uint8_t, 11>, 2> kHighRatioFrequencies = {{
    {0, 34, 37, 39, 41, 43, 44, 45, 46, 54, 60},
    {0, 46, 50, 53, 56, 57, 58, 59, 59, 60, 60},
}};

// T: the base reverb time in seconds of each Reverb Time step at the reference room size.
inline constexpr int32_t kReverbTimeCount = 70;
inline constexpr std::array<float, kReverbTimeCount> kReverbTimes = [] {
    std::array<float, kReverbTimeCount> table{};
    for (int32_t s = 0; s < kReverbTimeCount; ++s) {
        float t = 0.0f;
        if (s < 48) {
            t = static_cast<float>(3 + s) / 10.0f; // 0.3 .. 5.0
        } else if (s < 58) {
            t = static_cast<float>(11 + (s - 48)) / 2.0f; // 5.5 .. 10.0
        } else if (s < 68) {
            t = static_cast<float>(11 + (s - 58)); // 11 .. 20
        } else {
            t = s == 68 ? 25.0f : 30.0f;
        }
        table[static_cast<size_t>(s)] = t;
    }
    return table;
}();

// Each type's initial program: (register, raw 16-bit coefficient value) pairs.
inline constexpr int32_t kInitialRegisterCount = 56;
extern const std::array<std::array<CUpCalcRegister, kInitialRegisterCount>, 3> kInitialRegisters;

} // namespace ReverbTables
