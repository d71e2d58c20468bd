// The arithmetic the reverb's parameter layer turns steps into register values with: lengths
// scaled to the sample rate, tank stage coefficients, mix gain words and first-order sections.
#pragma once

#include <cstdint>

namespace ReverbRegisterMath {

// Words of a length in 10 us and in 0.1 ms: the length times the factor of the rate's bracket,
// in unsigned 32-bit arithmetic, shifted right by 16 and 12. The factors are the bracket's upper
// rate (11025 .. 96000) over 100000 and 10000 in fixed point.
uint32_t samplesFromTenMicroseconds(uint32_t rate, uint32_t length);
uint32_t samplesFromTenthMs(uint32_t rate, uint32_t length);

// Raw values (a, 16384 - |a|, 16384 + |a|, b) of a two-input tank stage; (16384, 0, 0, b) for
// a = 16384, which passes its input through.
void stageCoefficients(int16_t a, int16_t b, float out[4]);

// The mix law word for the index (0 .. 128), shifted right by 2: the network's output factor 4
// undoes the shift.
int32_t gainWord(int32_t index);

// A first-order section y = b0 x + b1 x' + a1 y' as three coefficient registers, with their
// 16-bit image (saturated Q15, not read by the emulation).
struct SectionRecord
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float a1 = 0.0f;
    int16_t words[3] = {0, 0, 0};
};

enum SectionKind : int32_t
{
    kLowPass = 0,
    kHighPass = 1,
    kLowShelf = 2, // gain G[c] at 0 Hz
};

// Designs the section at frequency F[frequencyIndex] with gain G[gainIndex]. Only order 1 is
// designed; another order answers false and leaves a zeroed record.
bool designSection(int32_t rate, int32_t order, int32_t kind, int32_t frequencyIndex, int32_t gainIndex,
                   SectionRecord& section);

} // namespace ReverbRegisterMath
