#include "plugins/reverb/dsp/CLogicalRegs.h"

#include <algorithm>
#include <cstring>

int32_t CLogicalRegs::setSampleRate(int32_t rate)
{
    sampleRate_ = rate;
    clear();
    return 0;
}

void CLogicalRegs::writeIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers)
{
    if (registers == nullptr || values == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t reg = registers[i];
        if (addresses_ != nullptr && reg < kAddressCount) {
            addresses_[reg] = values[i];
        }
        if (bulkUpdate_) {
            onIntWrittenBulk(reg, values[i]);
        } else {
            onIntWritten(reg, values[i]);
        }
    }
}

void CLogicalRegs::writeShortRegisters(uint16_t count, const int16_t* values, const uint16_t* registers)
{
    if (registers == nullptr || values == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t reg = registers[i];
        if (shortImage_ != nullptr && reg < kCoefficientCount) {
            shortImage_[reg] = values[i];
        }
        if (bulkUpdate_) {
            onShortWrittenBulk(reg, values[i]);
        } else {
            onShortWritten(reg, values[i]);
        }
    }
}

void CLogicalRegs::writeCoefficients(uint16_t count, const float* values, const uint16_t* registers)
{
    if (registers == nullptr || values == nullptr || coefficients_ == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (registers[i] < kCoefficientCount) {
            coefficients_[registers[i]] = values[i];
        }
    }
}

void CLogicalRegs::writeMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                              const uint16_t* registers)
{
    if (registers == nullptr || shortValues == nullptr || floatValues == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t reg = registers[i];
        if (isFloatRegister(reg)) {
            if (coefficients_ != nullptr && reg < kCoefficientCount) {
                coefficients_[reg] = floatValues[i];
            }
            continue;
        }
        if (shortImage_ != nullptr && reg < kCoefficientCount) {
            shortImage_[reg] = shortValues[i];
        }
        if (bulkUpdate_) {
            onShortWrittenBulk(reg, shortValues[i]);
        } else {
            onShortWritten(reg, shortValues[i]);
        }
    }
}

void CLogicalRegs::process(const double* input, double* output, int32_t frames)
{
    if (input == nullptr || output == nullptr || frames <= 0) {
        return;
    }
    std::memmove(output, input, static_cast<size_t>(frames) * 2 * sizeof(double));
}

void CLogicalRegs::processInt(const int32_t* input, int32_t* output, int32_t frames, int32_t channels)
{
    if (input == nullptr || output == nullptr || frames <= 0 || channels <= 0) {
        return;
    }
    std::memmove(output, input,
                 static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(int32_t));
}

void CLogicalRegs::readStatus(int16_t* out)
{
    if (out != nullptr) {
        *out = 0;
    }
}
