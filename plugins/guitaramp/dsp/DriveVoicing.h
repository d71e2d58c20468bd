// The drive amp's voicing tables: per variant (A, and B for Modern2) five subtables of TREBLE rows
// 0.0 to 1.0 by five presence columns, from which the drive engine designs its two voicing
// shelves (log10 of the first corner, its gain in dB, log10 of the second corner, its gain in dB,
// the second shelf's scale in dB).
#pragma once

#include <cstdint>

namespace AmpDsp {

inline constexpr int32_t kDriveVoicingVariants = 2;
inline constexpr int32_t kDriveVoicingSubtables = 5;
inline constexpr int32_t kDriveVoicingRows = 11;
inline constexpr int32_t kDriveVoicingColumns = 5;

// Only a few rows are known; the rest is authored (DriveVoicingTables.cpp, written by
// make_drive_voicing.py, which says how).
extern const float kDriveVoicing[kDriveVoicingVariants][kDriveVoicingSubtables][kDriveVoicingRows]
                                [kDriveVoicingColumns];

} // namespace AmpDsp
