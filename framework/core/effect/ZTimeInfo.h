// The host's transport state as the effect core and the DSP cores read it.
#pragma once

#include <cstdint>

// Validity and state bits of ZTimeInfo::flags.
enum ZTimeInfoFlags : int32_t
{
    kZTransportPlaying = 0x2,
    kZTransportCycleActive = 0x4,
    kZTransportRecording = 0x8,
    kZSystemTimeValid = 0x100,
    kZQuarterNotePositionValid = 0x200,
    kZTempoValid = 0x400,
    kZBarPositionValid = 0x800,
    kZCyclePositionsValid = 0x1000,
    kZTimeSignatureValid = 0x2000,
    kZSmpteValid = 0x4000,
    kZClockValid = 0x8000,
};

// Field order of the older time-information record; every field is 0 when the host gives no
// transport.
struct ZTimeInfo
{
    double samplePosition;
    double sampleRate;
    double systemTimeNanoseconds;
    double quarterNotePosition;
    double tempo;
    double barStartPosition; // in quarter notes
    double cycleStartPosition;
    double cycleEndPosition;
    int32_t timeSignatureNumerator;
    int32_t timeSignatureDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};
