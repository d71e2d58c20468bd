// How a number a person typed into a value field is read (platform/text/TypedNumber.h: one rule for
// every editor and host), and what a reader of display texts is given for it. The number is in the
// unit the field shows, and the value lands on the parameter's nearest step; a field may also take
// words of its own ("OFF", "-INF", a list's names). Locale-free but for the person's decimal mark.
#pragma once

#include "platform/text/TypedNumber.h"

#include <string>
#include <string_view>

using lx62::text::readTypedNumber;
using lx62::text::TypedSuffix;

// What a reader of display texts (the parameter storage, the device) is given for a typed text:
// a typed number (suffix applied) as a plain decimal number without suffix or exponent, limited
// far beyond every shown number; any other text as it was typed.
std::string typedTextForReader(std::string_view text);
