// One audio block as the effect hub and the DSP cores receive it.
#pragma once

#include <cstdint>

class ZParameterChangeQueue;

// Process modes, as the host gives them.
enum ZProcessMode : int32_t
{
    kZProcessRealtime = 0,
    kZProcessPrefetch = 1,
    kZProcessOffline = 2,
};

// Sample sizes: only 32-bit float samples are processed.
enum ZSampleSize : int32_t
{
    kZSample32 = 0,
};

// Built on the stack by the processor for each block; nothing in it is owned.
struct ZProcessData
{
    int32_t processMode;
    int32_t sampleSize;
    float** inputs;
    float** outputs;
    float** sideChainInputs; // null without a second input bus
    int32_t inputChannelCount;
    int32_t outputChannelCount;
    int32_t sideChainChannelCount;
    int32_t frameCount;
    // The host's silence bits of the main input; silence detection may clear them, and the
    // processor copies the result to the main output.
    uint64_t silenceFlags;
    uint8_t sideChainActive;
    ZParameterChangeQueue* parameterChanges;
};
