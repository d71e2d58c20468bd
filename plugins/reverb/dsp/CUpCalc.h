// Command-driven parameter store of an effect program: keeps the value of every parameter,
// recomputes the register group a value drives and forwards register writes to a register file.
#pragma once

#include "plugins/reverb/dsp/CUpCalcTypes.h"

#include <cstdint>

class CLogicalRegs;

// Called on the thread that owns the effect; writes reach the register file at once (see
// CLogicalRegs for the audio side). No locks, no allocation.
class CUpCalc
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNotSupported = 128;
    static constexpr int32_t kBadIndex = 131;
    static constexpr int32_t kValueCount = 32;

    // The register file is not owned and must outlive the store.
    explicit CUpCalc(CLogicalRegs* registers);
    CUpCalc(const CUpCalc&) = delete;
    CUpCalc& operator=(const CUpCalc&) = delete;

    virtual ~CUpCalc() = default;
    // 0 handleCode0, 1 setValueA, 2 setValueB, 10/20/70/71/72 their handlers; 128 otherwise.
    virtual int32_t command(uint8_t code, uint8_t index, uint16_t value);
    // 0 recomputeAll, 1 recomputeA(index), 2 recomputeB(index).
    virtual void update(uint8_t kind, uint8_t index);
    virtual int32_t handleCode0() { return kNotSupported; }
    virtual void recomputeAll() {}
    // 131 for an index past the range count; otherwise stores the value limited to its range,
    // recomputes and answers 0.
    virtual int32_t setValueA(uint8_t index, uint16_t value);
    virtual void recomputeA(uint8_t) {}
    virtual int32_t setValueB(uint8_t index, uint16_t value);
    virtual void recomputeB(uint8_t) {}
    virtual int32_t handleCode10() { return kNotSupported; }
    virtual int32_t handleCode20() { return kNotSupported; }
    virtual int32_t handleCode70() { return kNotSupported; }
    virtual int32_t handleCode71() { return kNotSupported; }
    virtual int32_t handleCode72() { return kNotSupported; }
    // A program stays applied only when it was and its number does not change.
    virtual void selectProgram(uint8_t program);
    virtual int32_t setParameter(uint8_t index, uint16_t value) { return setValueA(index, value); }
    virtual int32_t setParameterB(uint8_t index, uint16_t value) { return setValueB(index, value); }
    // Recomputes everything once after a program change.
    virtual void applyProgram();
    virtual void getInitInfo(CUpCalcInitInfo*) {}
    virtual void getRangeInfoA(CUpCalcTable* out);
    virtual void getRangeInfoB(CUpCalcTable* out);
    virtual void getRangeInfoC(CUpCalcTable* out);
    virtual void getRangeInfoD(CUpCalcTable* out);
    virtual int16_t getMaxA(uint8_t) { return 127; }
    virtual int16_t getMinA(uint8_t) { return 0; }
    virtual int16_t getMaxB(uint8_t) { return 127; }
    virtual int16_t getMinB(uint8_t) { return 0; }
    virtual int16_t getProgramKind() { return 0; }
    virtual void reserved() {}
    virtual int32_t dspSetSampleRate(int32_t rate);
    virtual int32_t dspGetSampleRate();
    virtual void dspSetBulkUpdate(bool bulk);
    virtual bool dspIsBulkUpdate();
    virtual void dspWriteIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers);
    virtual void dspWriteShortRegisters(uint16_t count, const int16_t* values, const uint16_t* registers);
    virtual void dspWriteMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                               const uint16_t* registers);
    virtual void dspRawAccess(int32_t value, int32_t word, uint16_t flags, int32_t value2);
    virtual int32_t dspGetMemorySize();

    uint8_t getProgram() const { return program_; }
    bool isApplied() const { return applied_ != 0; }
    uint16_t getValueA(uint8_t index) const { return index < kValueCount ? valuesA_[index] : 0; }
    uint16_t getValueB(uint8_t index) const { return index < kValueCount ? valuesB_[index] : 0; }

protected:
    CLogicalRegs* registers() const { return registers_; }

    uint8_t program_ = 0;
    uint8_t applied_ = 0;
    uint16_t valuesA_[kValueCount] = {};
    uint16_t valuesB_[kValueCount] = {};

private:
    CLogicalRegs* registers_;
};
