// The host keeps plug-in states in the base library's memory stream.
#pragma once

#include "sdk/base/MemoryStream.h"

namespace lx62::vst3host {

using Korvat::MemoryStream;

} // namespace lx62::vst3host
