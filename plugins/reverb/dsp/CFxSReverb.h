// The reverb's parameter-to-register layer: turns the steps of the eleven reverb parameters into
// the coefficient and delay-address registers of the reverb program, for the Hall, Room or Plate
// type, starting from the type's initial register set.
#pragma once

#include "plugins/reverb/dsp/CFxBase.h"
#include "plugins/reverb/dsp/CLogicalRegs.h"
#include "plugins/reverb/dsp/ReverbRegisterMath.h"

#include <array>

// Threads as CUpCalc.
class CFxSReverb : public CFxBase
{
public:
    // Parameter indices of valuesA (register groups by the same numbers).
    enum Parameter : uint8_t
    {
        kReverbTime = 0,
        kInitialDelay = 1,
        kDecay = 2,
        kRoomSize = 3,
        kDiffusion = 4,
        kHpf = 5,
        kLpf = 6,
        kHighRatio = 7,
        kLowRatio = 8,
        kLowFreq = 9,
        kMix = 10,
    };
    // Programs above this one stop parameter changes from reaching the registers.
    static constexpr uint8_t kLastLiveProgram = 5;

    // Writes the type's initial program at once (type 0 Hall, 1 Room, 2 Plate; other values
    // take the Hall tables).
    CFxSReverb(CLogicalRegs* registers, int16_t type);

    void recomputeAll() override;
    void recomputeA(uint8_t index) override;
    void recomputeB(uint8_t index) override;
    void getInitInfo(CUpCalcInitInfo* out) override;
    void getRangeInfoA(CUpCalcTable* out) override;
    void getRangeInfoB(CUpCalcTable* out) override;
    int16_t getMaxA(uint8_t index) override;
    int16_t getMinA(uint8_t index) override;
    int16_t getMaxB(uint8_t index) override;
    int16_t getMinB(uint8_t index) override;
    int16_t getProgramKind() override;

    // The groups that follow the live parameters: Diffusion, HPF, LPF and Mix.
    virtual void recomputeLiveGroups();
    // Recomputes the registers one parameter drives, from the current steps of all of them.
    virtual void computeGroup(uint8_t group);
    virtual void computeGroupB(uint8_t) {}
    virtual void initialise();

    int16_t getType() const { return type_; }

    // Words of delay memory the type's program addresses at any rate and step: its regions end
    // with the right late line. An emulation with that many words computes what the device's
    // 2^20 would, since every address lies below it and none reads word 0 before it is written.
    static int32_t addressedWords(int16_t type);

    // The writers of the type's delay lines in ascending order of their words, each with the
    // highest distance above it at which an address of the program reads at this rate, over every
    // step of every parameter (an address counts for the writer at or below it). The words beyond
    // a writer's reach are never read.
    static constexpr int32_t kWriterCount = 22;
    using MemoryLayout = std::array<MemoryInterval, kWriterCount>;
    static MemoryLayout memoryIntervals(int16_t type, int32_t rate);

    // Hands the rate's memory intervals to the register file before the rate clears it.
    int32_t dspSetSampleRate(int32_t rate) override;

private:
    // Steps are limited to their table's range here: stored values are only limited to 0..127.
    int32_t step(uint8_t index, int32_t maximum) const;
    void computeReverbTime();
    void computeAddresses();
    void computeDiffusion();
    void computeHighPass();
    void computeLowPass();
    void computeHighRatio();
    void computeLowShelf();
    void computeMix();
    void writeSection(const uint16_t* registers, int32_t order,
                      const ReverbRegisterMath::SectionRecord& section);
    // Coefficient registers from raw 16-bit fractions (raw / 32768).
    void writeRaw(uint16_t count, const uint16_t* registers, const float* raw);

    int16_t type_;
    int32_t table_; // row of the per-type tables
};
