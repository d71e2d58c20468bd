// The reverb's value conversion: physical values of parameter steps (times, frequencies), the
// nearest step of a physical value, and the display texts its parameters' converters use.
#pragma once

#include "framework/core/dsp/StandardConverters.h"
#include "framework/core/dsp/ValueCurves.h"
#include "framework/core/parameters/ZParameterInfo.h"

#include <cstdint>

// Stateless; callable from any thread. The text functions write at most 255 characters and a
// terminator into the 256-byte buffer they are given, never using the locale.
namespace ReverbValues {

// Steps are truncated to an integer first.
float initialDelayMs(float step); // ID[step] * 0.1, step limited to 0..127
float hpfHz(float step);          // F[step]; 20 below 0, 8000 above 52
float lpfHz(float step);          // F[step]; 1000 below 34, 20000 above 60
float lowFreqHz(float step);      // F[step]; 22 below 1, 18000 above 59
// The reverb time of a Reverb Time step for the type and Room Size, rounded to milliseconds:
// the base time T grows by 1.035 per Room Size step above the type's reference size and shrinks
// by 0.965 per step below it.
float reverbTimeSeconds(int32_t type, int32_t roomSize, int32_t step);

// The nearest entry on a logarithmic scale (the lower one on a tie).
int16_t nearestFrequencyIndex(float hz);
float nearestInitialDelayStep(float ms);
// The same limited to each parameter's range.
float nearestDelayStep(float ms);
float nearestHpfStep(float hz);
float nearestLpfStep(float hz);
float nearestLowFreqStep(float hz);

// "0.152s", "2.60s", "30.0s" for a time in seconds.
void reverbTimeText(float seconds, char* text);
// The text of a Reverb Time step: its time at the type's reference room size.
void reverbTimeStepText(float step, char* text);
// The text of a Reverb Time step at a type and Room Size.
void reverbTimeTextAt(int32_t type, int32_t roomSize, float step, char* text);
void initialDelayText(float step, char* text); // "%3.1fms"
void hpfText(float step, char* text);
void lpfText(float step, char* text);
void lowFreqText(float step, char* text);
// "%4dHz" below 1 kHz, "%3.1fkHz" below 10 kHz, "%3dkHz" above.
void frequencyText(float hz, char* text);
void ratioText(float step, char* text); // "%.1f" of step / 10
void mixText(float step, char* text);   // "%3d%%", 1 -> 0 %, 64 -> 50 %, 127 -> 100 %

// The converter triples of the reverb's parameter table: a text function, then the framework's
// rounded step curve and its linear normalizer.
inline constexpr ZValueConverter makeConverter(ZToTextFunction text)
{
    return ZValueConverter{text, ValueCurves::steppedFromNormalized, ValueCurves::linearToNormalized};
}
inline constexpr ZValueConverter kReverbTimeConverter = makeConverter(reverbTimeStepText);
inline constexpr ZValueConverter kInitialDelayConverter = makeConverter(initialDelayText);
inline constexpr ZValueConverter kHpfConverter = makeConverter(hpfText);
inline constexpr ZValueConverter kLpfConverter = makeConverter(lpfText);
inline constexpr ZValueConverter kLowFreqConverter = makeConverter(lowFreqText);
inline constexpr ZValueConverter kRatioConverter = makeConverter(ratioText);
inline constexpr ZValueConverter kMixConverter = makeConverter(mixText);
// Decay, Room Size and Diffusion: the framework's "%d" stepped converter.
inline const ZValueConverter& integerConverter()
{
    return kStandardConverters[6];
}

} // namespace ReverbValues
