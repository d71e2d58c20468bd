// The twenty standard converters that the plug-ins' parameter tables point to, by row address
// (&kStandardConverters[0] for "%10.3f" linear, &kStandardConverters[6] for "%d" stepped).
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"

#include <cstddef>

inline constexpr size_t kStandardConverterCount = 20;

extern const ZValueConverter kStandardConverters[kStandardConverterCount];
