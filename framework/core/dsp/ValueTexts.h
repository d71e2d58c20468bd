// Display texts of plain values in the signature of ZValueConverter::toText, printed with
// printf formats but without the locale ('.' always). Each writes at most 255 characters and a
// terminator into the 256-byte buffer it is given. Stateless; not for the audio thread (they
// allocate while formatting).
#pragma once

namespace ValueTexts {

// "%10.3f", "%10.2f", "%6.2f", "%5.3f", "%5.2f", "%5.1f" of the value widened to double.
void format10_3f(float value, char* text);
void format10_2f(float value, char* text);
void format6_2f(float value, char* text);
void format5_3f(float value, char* text);
void format5_2f(float value, char* text);
void format5_1f(float value, char* text);

// "%d", "%03d", "%2d" of the value truncated to a 32-bit and then cut to a 16-bit integer.
void formatInt16(float value, char* text);
void formatInt16ZeroPadded3(float value, char* text);
void formatInt16Width2(float value, char* text);
// The value truncated to a 32-bit integer.
void formatInt32(float value, char* text);

// "%5.2f" of value * 10 (float32).
void formatTimesTen5_2f(float value, char* text);
// "%5.2f" of value * 9 + 1 (double).
void formatTimesNinePlusOne5_2f(float value, char* text);
// "[]" for exactly -54, else "%10.3f".
void formatBracketsOr10_3f(float value, char* text);

} // namespace ValueTexts
