// Register file of the device's reverb program: coefficient registers (16-bit fractions held as
// doubles), their 16-bit image, delay-address registers and the sample rate. The base keeps no
// storage of its own and processes nothing; a subclass supplies both.
#pragma once

#include <cstdint>
#include <span>

// The words of the delay memory that one writer of a program feeds: its address (the line's start)
// and the highest distance above it at which any address of the program reads, counted in words.
struct MemoryInterval
{
    int32_t start;
    int32_t reach;
};

// Writes come from the parameter layer on the thread that owns the reverb; process runs on the
// audio thread. The host never overlaps the two for one instance, so nothing here locks.
class CLogicalRegs
{
public:
    static constexpr int32_t kCoefficientCount = 184;
    static constexpr int32_t kAddressCount = 74;

    CLogicalRegs() = default;
    CLogicalRegs(const CLogicalRegs&) = delete;
    CLogicalRegs& operator=(const CLogicalRegs&) = delete;

    virtual ~CLogicalRegs() = default;
    virtual void clear() {}
    // Stores the rate and clears; answers 0.
    virtual int32_t setSampleRate(int32_t rate);
    virtual int32_t getSampleRate() { return sampleRate_; }
    // Only chooses which notification hook a write calls.
    virtual void setBulkUpdate(bool bulk) { bulkUpdate_ = bulk; }
    virtual bool isBulkUpdate() { return bulkUpdate_; }
    // Register numbers past a register file are skipped; a null list writes nothing.
    virtual void writeIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers);
    virtual void writeShortRegisters(uint16_t count, const int16_t* values, const uint16_t* registers);
    virtual void writeCoefficients(uint16_t count, const float* values, const uint16_t* registers);
    // A float register takes floatValues[i], any other the 16-bit image takes shortValues[i].
    virtual void writeMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                            const uint16_t* registers);
    // Hardware-backed register files hear of every write here; the emulation does not.
    virtual void onShortWritten(uint16_t, int32_t) {}
    virtual void onIntWritten(uint16_t, int32_t) {}
    virtual void onShortWrittenBulk(uint16_t, int32_t) {}
    virtual void onIntWrittenBulk(uint16_t, int32_t) {}
    virtual bool isFloatRegister(uint16_t) { return false; }
    // Interleaved stereo, left then right; the base copies input to output.
    virtual void process(const double* input, double* output, int32_t frames);
    virtual void processInt(const int32_t* input, int32_t* output, int32_t frames, int32_t channels);
    virtual int32_t getMemorySize() { return 0; }
    // The program's delay lines, in ascending order of start, for the memory of the next rate: a
    // register file with memory of its own may lay them out side by side and leave the words no
    // address reads unused. Clears the memory; the base keeps no memory and ignores them.
    virtual void setMemoryIntervals(std::span<const MemoryInterval>) {}
    virtual void readStatus(int16_t* out);
    virtual void readMeters(int32_t, float*) {}
    virtual void onRawAccess(int32_t, int32_t, uint16_t, int32_t) {}

protected:
    int32_t sampleRate_ = 44100;
    double* coefficients_ = nullptr; // kCoefficientCount
    int16_t* shortImage_ = nullptr;  // kCoefficientCount
    int32_t* addresses_ = nullptr;   // kAddressCount
    bool bulkUpdate_ = false;
};
