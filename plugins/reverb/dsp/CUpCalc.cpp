#include "plugins/reverb/dsp/CUpCalc.h"

#include "plugins/reverb/dsp/CLogicalRegs.h"

#include <algorithm>

CUpCalc::CUpCalc(CLogicalRegs* registers) : registers_(registers) {}

int32_t CUpCalc::command(uint8_t code, uint8_t index, uint16_t value)
{
    switch (code) {
    case 0:
        return handleCode0();
    case 1:
        return setValueA(index, value);
    case 2:
        return setValueB(index, value);
    case 10:
        return handleCode10();
    case 20:
        return handleCode20();
    case 70:
        return handleCode70();
    case 71:
        return handleCode71();
    case 72:
        return handleCode72();
    default:
        return kNotSupported;
    }
}

void CUpCalc::update(uint8_t kind, uint8_t index)
{
    switch (kind) {
    case 0:
        recomputeAll();
        break;
    case 1:
        recomputeA(index);
        break;
    case 2:
        recomputeB(index);
        break;
    default:
        break;
    }
}

int32_t CUpCalc::setValueA(uint8_t index, uint16_t value)
{
    CUpCalcTable range;
    getRangeInfoA(&range);
    if (index >= range.count || index >= kValueCount) {
        return kBadIndex;
    }
    const int32_t limited =
        std::clamp<int32_t>(value, getMinA(index), std::max(getMinA(index), getMaxA(index)));
    valuesA_[index] = static_cast<uint16_t>(limited);
    recomputeA(index);
    return kOk;
}

int32_t CUpCalc::setValueB(uint8_t index, uint16_t value)
{
    CUpCalcTable range;
    getRangeInfoB(&range);
    if (index >= range.count || index >= kValueCount) {
        return kBadIndex;
    }
    const int32_t limited =
        std::clamp<int32_t>(value, getMinB(index), std::max(getMinB(index), getMaxB(index)));
    valuesB_[index] = static_cast<uint16_t>(limited);
    recomputeB(index);
    return kOk;
}

void CUpCalc::selectProgram(uint8_t program)
{
    applied_ = applied_ != 0 && program == program_ ? 1 : 0;
    program_ = program;
}

void CUpCalc::applyProgram()
{
    if (applied_ == 0) {
        recomputeAll();
        applied_ = 1;
    }
}

void CUpCalc::getRangeInfoA(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{};
    }
}

void CUpCalc::getRangeInfoB(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{};
    }
}

void CUpCalc::getRangeInfoC(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{};
    }
}

void CUpCalc::getRangeInfoD(CUpCalcTable* out)
{
    if (out != nullptr) {
        *out = CUpCalcTable{};
    }
}

int32_t CUpCalc::dspSetSampleRate(int32_t rate)
{
    return registers_ != nullptr ? registers_->setSampleRate(rate) : 0;
}

int32_t CUpCalc::dspGetSampleRate()
{
    return registers_ != nullptr ? registers_->getSampleRate() : 0;
}

void CUpCalc::dspSetBulkUpdate(bool bulk)
{
    if (registers_ != nullptr) {
        registers_->setBulkUpdate(bulk);
    }
}

bool CUpCalc::dspIsBulkUpdate()
{
    return registers_ != nullptr && registers_->isBulkUpdate();
}

void CUpCalc::dspWriteIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers)
{
    if (registers_ != nullptr) {
        registers_->writeIntRegisters(count, values, registers);
    }
}

void CUpCalc::dspWriteShortRegisters(uint16_t count, const int16_t* values, const uint16_t* registers)
{
    if (registers_ != nullptr) {
        registers_->writeShortRegisters(count, values, registers);
    }
}

void CUpCalc::dspWriteMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                            const uint16_t* registers)
{
    if (registers_ != nullptr) {
        registers_->writeMixed(count, shortValues, floatValues, registers);
    }
}

void CUpCalc::dspRawAccess(int32_t value, int32_t word, uint16_t flags, int32_t value2)
{
    if (registers_ != nullptr) {
        registers_->onRawAccess(value, word, flags, value2);
    }
}

int32_t CUpCalc::dspGetMemorySize()
{
    return registers_ != nullptr ? registers_->getMemorySize() : 0;
}
