// Reference copy of the reverb emulation as it stood before the speed work (see CSReverb.h here).
// Software emulation of the device's reverb program: the register file with its storage, a
// 2^20-word delay memory and the fixed reverb network, run once per sample.
#pragma once

#include "plugins/reverb/dsp/CLogicalRegs.h"
#include "plugins/reverb/dsp/CReverbNoise.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ReverbReference {

// Threads as CLogicalRegs. process allocates nothing and takes no lock; it takes the registers
// once per call, so a write reaches the network at the next call.
class CEmuSReverb : public CLogicalRegs
{
public:
    static constexpr int32_t kMemoryWords = 0x100000;
    static constexpr int32_t kStateWords = 64;

    // Allocates the 8 MB delay memory (std::bad_alloc propagates to the creator).
    CEmuSReverb();
    ~CEmuSReverb() override;

    // Zeroes the delay memory and the filter states; registers and write position stay.
    void clear() override;
    bool isFloatRegister(uint16_t) override { return true; }
    void process(const double* input, double* output, int32_t frames) override;
    int32_t getMemorySize() override { return kMemoryWords; }

    // Register 0 for an index past the register file.
    double getCoefficient(uint16_t index);
    int32_t getAddress(uint16_t index);

    // The memory word that address offset 0 names now; it moves one word down per sample.
    int32_t getWritePosition() const { return pos_; }
    // The anti-denormal noise: another emulation set to the same point of it adds the same values.
    CReverbNoise& noise() { return noise_; }

private:
    std::array<double, kCoefficientCount> coefficientRegisters_{};
    std::array<int16_t, kCoefficientCount> shortRegisters_{};
    std::array<int32_t, kAddressCount> addressRegisters_{};
    std::array<double, kStateWords> state_{};
    std::unique_ptr<double[]> memory_;
    int32_t pos_ = 0;
    CReverbNoise noise_;
};

} // namespace ReverbReference
