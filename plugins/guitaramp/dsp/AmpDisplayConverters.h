// Display converters of the amp plug-ins' parameter and meter rows, in the signatures of the
// framework's value-converter triple, and the meter step scales they use. Stateless; not for the
// audio thread (formatting allocates).
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"

#include <cstdint>

namespace AmpDsp {

// The channel strip's meter steps, carried unchanged: the index of the first of 36
// gain-reduction (34 level) thresholds above a 13-bit meter value, 36 (34) when none.
int32_t meterValueToStep36(uint16_t value);
int32_t meterValueToStep34(uint16_t value);
// The step's text ("-24.0" .. "0"; "-oo" .. "OVER") of the value truncated to an integer.
void meterStepText36(float value, char* text);
void meterStepText34(float value, char* text);

// "%2.1f" of value * 0.1: a knob's 0..100 shows 0.0 to 10.0.
void formatKnobTenths(float value, char* text);
// The same, but "Off" for exactly 0 (the clean model's DISTORTION).
void formatKnobTenthsOrOff(float value, char* text);
// The output level of a 0..127 value in dB: "-INFdB", "-84.2dB" .. "- 0.1dB", "  0.0dB".
void formatOutputLevel(float value, char* text);

// The meter value just below a step's threshold (8191 past the last step); a negative step
// counts as step 0.
int32_t meterStep36ToValue(int32_t step);
int32_t meterStep34ToValue(int32_t step);
// The step of a 13-bit meter value on 0..1.
double meterValueToNormalized36(double x);
double meterValueToNormalized34(double x);

// The triples of the knob rows (0..100) and the OUTPUT rows (0..127): their text, the linear
// curve rounded half away from zero to normalized-to-plain, and the linear curve back.
extern const ZValueConverter kKnobConverter;
extern const ZValueConverter kKnobOrOffConverter;
extern const ZValueConverter kOutputConverter;

// The triples of the meter rows: step text, step to value, value to normalized.
extern const ZValueConverter kMeterConverter36;
extern const ZValueConverter kMeterConverter34;

} // namespace AmpDsp
