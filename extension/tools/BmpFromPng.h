// The Windows bitmaps of the skin container, made from PNGs the artwork generator drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx62::extension::krf {

// A 24-bit bottom-up BMP of the PNG at `path` (transparent pixels over black). False with the
// reason in `error` when the PNG cannot be read.
bool bmpFromPng(const std::string& path, std::vector<uint8_t>& bmp, std::string& error);

} // namespace lx62::extension::krf
