// The record of which extension windows were open, kept in a project's host attribute list.
#pragma once

#include <array>
#include <cstdint>

class HostAttributeList;

namespace lx62::extension {

inline constexpr int kWindowStateCount = 11;
// The setup window's pages: 0 phones, 1 reverb, 2 settings.
inline constexpr int32_t kSetupPageCount = 3;
using WindowOpenFlags = std::array<uint8_t, kWindowStateCount>;

// Writes "WindowState-Size" (11), "WindowState-0" to "WindowState-10" (1 open, 0 closed) and
// "WindowHWSetupTab". True when the size and the entries, or the page, were taken. Host main thread.
bool writeWindowStates(const WindowOpenFlags& open, int32_t setupTab, HostAttributeList* list);

// Reads the record back: `count` is the stored size (0 when it is no integer), at most eleven
// entries are read, an entry of another type counts as closed and a missing one leaves its flag
// as it was; `page` the setup window's page (0, the first, when it is no integer or no page of the
// window). False when the list holds no record. Host main thread.
bool readWindowStates(HostAttributeList* list, WindowOpenFlags& open, int32_t& count, int32_t& page);

} // namespace lx62::extension
