// Conversions between QString and the 16-bit texts of the device-memory interfaces.
#pragma once

#include "platform/com/ComTypes.h"

#include <QString>

// A copy up to the terminator; empty for null. Any thread.
QString fromWideText(LPCOLESTR text);

// A terminated copy in CoTaskMemAlloc memory that the receiver frees with CoTaskMemFree; null when
// the allocation fails. Any thread.
LPOLESTR toCoTaskMemString(const QString& text);
