// Software emulation of the device's reverb program: the register file with its storage, a
// delay memory (2^20 words on the device) and the fixed reverb network, run once per sample.
#pragma once

#include "plugins/reverb/dsp/CLogicalRegs.h"
#include "plugins/reverb/dsp/CReverbNoise.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

// Threads as CLogicalRegs. process allocates nothing and takes no lock. Register writes prepare
// what the network reads (coefficient pairs, addresses within the memory) at once, so a write
// reaches the network at the next call and a call does no set-up work of its own.
class CEmuSReverb : public CLogicalRegs
{
public:
    static constexpr int32_t kMemoryWords = 0x100000;
    static constexpr int32_t kStateWords = 64;

    // Allocates the delay memory: the device's 2^20 words, or fewer for a program known to address
    // only that many (addresses then count modulo the size; 1 .. 2^20 words). std::bad_alloc
    // propagates to the creator.
    explicit CEmuSReverb(int32_t memoryWords = kMemoryWords);
    ~CEmuSReverb() override;

    // Zeroes the delay memory and the filter states; registers and write position stay.
    void clear() override;
    bool isFloatRegister(uint16_t) override { return true; }
    void writeIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers) override;
    void writeCoefficients(uint16_t count, const float* values, const uint16_t* registers) override;
    void writeMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                    const uint16_t* registers) override;
    void process(const double* input, double* output, int32_t frames) override;

    // The network's staged loop in one instruction set's form: blocks of frames as wide as its
    // registers. Every form gives the same bits.
    struct Form
    {
        const char* name;
        void (CEmuSReverb::*processChunked)(const double* input, double* output, int32_t frames);
    };
    // The forms this processor runs, widest first; process runs the first.
    static std::span<const Form> forms();
    // process with the staged loop in the given form.
    void processIn(const Form& form, const double* input, double* output, int32_t frames);
    int32_t getMemorySize() override { return memoryWords_; }
    // Lays the intervals' words side by side at the start of the memory, each interval followed by
    // a gap of at least kMaxChunkFrames words (never longer than it is where it lies) and, where the
    // memory has room, a few more, so that its writer's stores start on a cache line while the
    // position moves by whole blocks of eight frames, and runs the network on that prefix: every
    // address within an interval's reach keeps its distance to the interval's writer, so every read
    // meets the word it meets in the whole memory. Clears the memory. Intervals that do not start at
    // word 0 in ascending order, or lie past the memory, restore the whole memory.
    void setMemoryIntervals(std::span<const MemoryInterval> intervals) override;
    // The words the network runs on: the memory, or the prefix its intervals take.
    int32_t activeWords() const { return activeWords_; }

    // Register 0 for an index past the register file.
    double getCoefficient(uint16_t index);
    int32_t getAddress(uint16_t index);

    // The memory word that address offset 0 names now; it moves one word down per sample.
    int32_t getWritePosition() const { return pos_; }
    // Where the network touches the memory (for tracing what a block costs): an address register's
    // word lies this many words above the write position, modulo activeWords(). Register 0 for an
    // index past the register file.
    uint32_t getWordOffset(uint16_t index) const { return offsets_[index < kAddressCount ? index : 0]; }
    // The anti-denormal noise: another emulation set to the same point of it adds the same values.
    CReverbNoise& noise() { return noise_; }
    // True while the registers let the left and right halves of the network run side by side:
    // no address that one half reads is written by the other half earlier in the same sample
    // step. Otherwise the network runs one operation at a time, in its written order.
    bool runsPaired() const { return paired_; }
    // Frames the network runs stage by stage (0: sample by sample): while no word that one
    // operation of the network reads or writes is written by another within that many samples,
    // except in the same sample step in the written order, each stage can run over that many
    // samples at once and compute what the network computes one sample at a time.
    int32_t chunkFrames() const { return chunk_; }
    static constexpr int32_t kMaxChunkFrames = 64;

    // Two lanes of doubles; + and * act per lane with the rounding of scalar arithmetic.
    using Lanes = double __attribute__((vector_size(16)));
    // Coefficient pairs of the paired network.
    static constexpr size_t kCoefficientPairs = 92;

private:
    // What the network reads of the coefficient registers written, or of the address registers.
    void preparePair(size_t k);
    void prepareCoefficients(uint16_t count, const uint16_t* registers);
    void prepareAddresses();
    // Each address register's word offset in the laid-out memory (offsets_), and the registers in
    // the order of their offsets, the lowest register first among those on one word.
    void placeAddresses(std::array<uint8_t, kAddressCount>& byOffset);
    // The word of each address register at write position p, for a run of frames in which they
    // move down one word a sample without passing the start of the memory: answers the run's
    // length, at most frames.
    int32_t placeWords(uint32_t p, int32_t frames, std::array<double*, kAddressCount>& word);
    void processPaired(const double* input, double* output, int32_t frames);
    void processInOrder(const double* input, double* output, int32_t frames);
    template <int32_t kBlockFrames> void processChunked(const double* input, double* output, int32_t frames);
    void processChunkedAvx512(const double* input, double* output, int32_t frames);
    void processChunkedAvx2(const double* input, double* output, int32_t frames);
    void processChunkedSse2(const double* input, double* output, int32_t frames);

    std::array<double, kCoefficientCount> coefficientRegisters_{};
    std::array<int16_t, kCoefficientCount> shortRegisters_{};
    std::array<int32_t, kAddressCount> addressRegisters_{};
    // Prepared on every register write: each address as a word offset within the memory, and the
    // coefficients of the left and right halves side by side (the network's factors of 2 and 4
    // folded in: scaling by a power of two is exact).
    std::array<uint32_t, kAddressCount> offsets_{};
    // The address registers in the order of their words (masked to the device's memory).
    std::array<uint8_t, kAddressCount> byWord_{};
    // The registers whose cache lines are asked for ahead: one of each set on the same word.
    std::array<uint8_t, kAddressCount> leaders_{};
    int32_t leaderCount_ = 0;
    std::array<Lanes, kCoefficientPairs> pairs_{};
    bool paired_ = false;
    int32_t chunk_ = 0;
    std::array<double, kStateWords> state_{};
    const int32_t memoryWords_;
    int32_t activeWords_;
    struct PlacedInterval
    {
        uint32_t start;
        uint32_t length;
        uint32_t placed;
    };
    std::array<PlacedInterval, kAddressCount> intervals_{};
    int32_t intervalCount_ = 0; // 0: the memory as it is
    std::unique_ptr<double[]> memory_;
    int32_t pos_ = 0;
    CReverbNoise noise_;
};
