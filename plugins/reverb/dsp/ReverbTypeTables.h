// The per-type character tables of the reverb's parameter layer, indexed [type][step][column]
// with the types Hall, Room, Plate (0, 1, 2). Authored by the project, not measured on the
// device: ReverbTypeTables.cpp is written by make_reverb_type_tables.py, which says how.
#pragma once

#include <cstdint>

namespace ReverbTypeTables {

inline constexpr int32_t kTypeCount = 3;
inline constexpr int32_t kTimeSteps = 70;  // Reverb Time 0..69
inline constexpr int32_t kRoomSteps = 32;  // Room Size 0..31
inline constexpr int32_t kDecaySteps = 64; // Decay 0..63

// TG: gains of the late taps; Room and Plate use the first 26 columns (the last two are 0).
extern const int16_t kTapGains[kTypeCount][kTimeSteps][28];
// TS: the tank's stage values and the two late-line feedback gains (columns 20 and 21).
extern const int16_t kStages[kTypeCount][kTimeSteps][22];
// RL: lengths of the 18 stage lines, in 10 us.
extern const uint16_t kStageLengths[kTypeCount][kRoomSteps][18];
// EL, ER: four early taps, then the late taps (13 for Hall, 12 for Room and Plate), in 10 us.
extern const uint16_t kLeftTaps[kTypeCount][kRoomSteps][17];
extern const uint16_t kRightTaps[kTypeCount][kRoomSteps][17];
// DT: left offset (10 us), four left early gains, right offset, four right early gains.
extern const int16_t kDecay[kTypeCount][kDecaySteps][10];

} // namespace ReverbTypeTables
