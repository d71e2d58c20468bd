// The preset state of a stand-in panel: the device values of its parameters.
//   "LXFX", version u32 (1), count u32, then count records {param u16, zero u16, value i32};
//   little-endian. At most one record per parameter of the panel.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace lx62::fxpanels {

using PanelValues = std::vector<std::pair<uint16_t, int32_t>>;

inline constexpr uint32_t kPanelStateVersion = 1;
inline constexpr std::size_t kPanelStateHeaderSize = 12;
inline constexpr std::size_t kPanelStateRecordSize = 8;
// Above any panel's parameter count; bounds what a reader takes from a stream.
inline constexpr std::size_t kPanelStateMaxRecords = 64;
inline constexpr std::size_t kPanelStateMaxSize =
    kPanelStateHeaderSize + kPanelStateMaxRecords * kPanelStateRecordSize;

std::vector<uint8_t> encodePanelState(const PanelValues& values);

// The values, or nothing when the bytes are not a whole state: wrong magic or version, a count above
// the limit or not matching the length, a parameter outside `allowed`, or one given twice.
std::optional<PanelValues> decodePanelState(const uint8_t* bytes, std::size_t size,
                                            const std::vector<uint16_t>& allowed);

} // namespace lx62::fxpanels
