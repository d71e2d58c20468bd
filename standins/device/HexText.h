// Bytes as the text the emulator's log and its "send" command use: upper-case pairs separated by
// spaces ("F0 7D 10 ... F7").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::device {

std::string toHexText(std::span<const uint8_t> bytes);
// Pairs of hexadecimal digits, optionally separated by spaces; nullopt for anything else.
std::optional<std::vector<uint8_t>> parseHexText(std::string_view text);

} // namespace lx62::device
