// The module's 16-bit copies of its fixed 8-bit texts (file names, port and driver names, list
// texts handed to the host).
#pragma once

namespace lx62::extension {

// The 16-bit copy of `text`, each byte widened to one unit (Latin-1). The copy is made on the first
// call for that address and lives until the module is unloaded, so the host may keep the pointer.
// Null for null. Any thread.
const char16_t* widenText(const char* text);

} // namespace lx62::extension
