// Descriptors, programs and units of a plug-in's parameters, and the conversions between
// normalized values (0 to 1), plain values and display texts.
#pragma once

#include "framework/core/parameters/ZParameterDescriptor.h"
#include "framework/core/parameters/ZParameterInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Positions of a stepped value: 0 when step <= 0 or int(1/step + 0.5) <= 1, else
// int(positions * normalized) limited to 0 .. positions - 1.
int32_t normalizedToStepIndex(float normalized, float step);

// Takes no lock: the processor's storage is used on the host's audio and control threads, the
// controller's on the GUI thread and from device notifications; the callers serialise access.
// Value operations index arrays sized by initialize/resize and never allocate.
//
// An index is bad when negative or at/past the parameter count. Text getters copy at most
// `length` characters and then write a terminator at buffer[length] (length + 1 bytes), so
// callers pass the buffer size minus one.
//
// A storage is counted: its maker holds the first reference (the effect, which takes it over), and
// every open editor that shows it holds one more, so that a storage the effect replaces or drops
// lives on until the last editor has moved on or closed.
class ZParameterStorageBase
{
public:
    ZParameterStorageBase();
    virtual ~ZParameterStorageBase();

    ZParameterStorageBase(const ZParameterStorageBase&) = delete;
    ZParameterStorageBase& operator=(const ZParameterStorageBase&) = delete;

    void addRef() const;
    // The last reference deletes the storage.
    void release() const;

    virtual void initialize(const ZParameterInfo* params, const ZProgramInfo* programs, int32_t programCount,
                            int32_t paramCount);
    virtual void resize(int32_t programCount, int32_t paramCount);
    virtual void clear();
    virtual void setProgramInfo(const ZProgramInfo& info);
    virtual void setParameterInfo(int32_t index, const ZParameterInfo& info);
    virtual void addUnits(const ZUnitInfo* units);
    virtual void copyDescriptors(std::vector<ZParameterDescriptor>& destination) const;
    virtual void copyPrograms(std::vector<ZParameterProgram>& destination) const;
    virtual void copyCurrentValues(std::vector<float>& destination) const;
    virtual void copyLoadedValues(std::vector<float>& destination) const;
    virtual bool currentValuesEqual(const std::vector<float>& values) const;
    virtual bool loadedValuesEqual(const std::vector<float>& values) const;
    virtual std::vector<ZParameterDescriptor>& getDescriptors();
    virtual std::vector<ZParameterProgram>& getPrograms();
    virtual std::vector<float>& getCurrentValues();
    virtual std::vector<float>& getLoadedValues();
    virtual int32_t getProgramCount() const;
    virtual int32_t getParameterCount() const;
    virtual int32_t getUnitCount() const;
    virtual void getUnitInfo(int32_t index, ZUnitRecord* destination) const;
    virtual void setCurrentProgram(int32_t index);
    virtual int32_t getCurrentProgram() const;

    virtual void setType(int32_t index, int32_t type);
    virtual int32_t getType(int32_t index) const;
    virtual void setNormalized(int32_t index, float value);
    virtual void setLoadedNormalized(int32_t index, float value);
    virtual float getNormalized(int32_t index) const;
    virtual float getLoadedNormalized(int32_t index) const;
    virtual void setPlain(int32_t index, float plain);
    virtual void setLoadedPlain(int32_t index, float plain);
    virtual float getPlain(int32_t index) const;
    virtual float getLoadedPlain(int32_t index) const;
    virtual void setSwitch(int32_t index, bool on);
    virtual void setLoadedSwitch(int32_t index, bool on);
    virtual bool getSwitch(int32_t index) const;
    virtual bool getLoadedSwitch(int32_t index) const;
    virtual void setStepIndex(int32_t index, int32_t position);
    virtual void setLoadedStepIndex(int32_t index, int32_t position);
    virtual int32_t getStepIndex(int32_t index) const;
    virtual int32_t getLoadedStepIndex(int32_t index) const;
    virtual void setMinimum(int32_t index, float minimum);
    virtual void setMaximum(int32_t index, float maximum);
    virtual float getMinimum(int32_t index) const;
    virtual float getMaximum(int32_t index) const;
    virtual void setStep(int32_t index, float step);
    virtual float getStep(int32_t index) const;
    virtual void setFlags(int32_t index, int32_t flags);
    virtual int32_t getFlags(int32_t index) const;
    virtual void setUnitId(int32_t index, int32_t unitId);
    virtual int32_t getUnitId(int32_t index) const;

    virtual void setProgramName(const char* text);
    virtual void setName(int32_t index, const char* text);
    virtual void setUnits(int32_t index, const char* text);
    virtual void getProgramName(char* buffer, int32_t length) const;
    virtual void getName(int32_t index, char* buffer, int32_t length) const;
    virtual void getValueText(int32_t index, char* buffer, int32_t length);
    virtual void getUnits(int32_t index, char* buffer, int32_t length) const;

    // A null converter clears the three functions.
    virtual void setConverter(int32_t index, const ZValueConverter* converter);
    virtual void setToText(int32_t index, ZToTextFunction function);
    virtual void setFromNormalized(int32_t index, ZFromNormalizedFunction function);
    virtual void setToNormalized(int32_t index, ZToNormalizedFunction function);
    virtual void getConverter(int32_t index, ZValueConverter* destination) const;
    virtual void getToText(int32_t index, ZToTextFunction* destination) const;
    virtual void getFromNormalized(int32_t index, ZFromNormalizedFunction* destination) const;
    virtual void getToNormalized(int32_t index, ZToNormalizedFunction* destination) const;

    // Items become the position names; the range becomes 0 .. n - 1 and the step 1 / n.
    virtual void setItems(int32_t index, const char* const* items);
    virtual void getItemText(int32_t index, int32_t item, char* buffer, int32_t length) const;
    virtual int32_t getItemCount(int32_t index) const;

    virtual void normalizedToText(int32_t index, float normalized, char* buffer, int32_t length);
    virtual void valueToText(int32_t index, float plain, char* buffer, int32_t length);
    // Both answer whether the whole text is a typed number (readTypedNumber, no suffix letter)
    // and write *out its value (0 for none).
    virtual bool textToNormalized(int32_t index, const char* text, float* out);
    virtual bool textToPlain(int32_t index, const char* text, float* out);
    virtual float fromNormalized(int32_t index, float normalized) const;
    virtual float toNormalized(int32_t index, float plain) const;
    // Moves a normalized value by steps * factor: list positions, switch on/off or continuous steps.
    virtual float offsetNormalized(int32_t index, float normalized, int32_t steps, float factor) const;
    // The normalized value of the step the parameter holds for `normalized`: its plain value as
    // the parameter keeps it (a list position, a switch, a value its converter rounds) in
    // normalized form again. A typed value goes to the host this way, so the host hears the
    // value the parameter (and the device) holds.
    virtual float normalizedOnStep(int32_t index, float normalized) const;

protected:
    bool isValidIndex(int32_t index) const;
    // Number of positions of a list from getStep: int(1 / step + 0.5).
    int32_t positionCount(int32_t index) const;

    // Texts are kept truncated to kParameterTextMax characters; null gives an empty text.
    static std::string keepText(const char* text);
    // The copy rule of every text getter: nothing for a null buffer or length <= 0.
    static void copyText(std::string_view text, char* buffer, int32_t length);

private:
    ZParameterProgram* currentProgram();
    const ZParameterProgram* currentProgram() const;
    // The current or loaded value slot of a parameter, null for a bad index or without a program.
    float* valueSlot(int32_t index, bool loaded);
    const float* valueSlot(int32_t index, bool loaded) const;
    float stepIndexToNormalized(int32_t index, int32_t position) const;

    int32_t currentProgramIndex_ = 0;
    std::vector<ZParameterDescriptor> descriptors_;
    std::vector<ZParameterProgram> programs_;
    std::vector<ZUnitRecord> units_;
    std::vector<float> noValues_; // what the value-array getters answer without a program
    mutable std::atomic<int32_t> references_{1};
};

// Holds the reference its storage came with, and gives it back instead of deleting.
struct ZParameterStorageRelease
{
    void operator()(const ZParameterStorageBase* storage) const
    {
        if (storage != nullptr) {
            storage->release();
        }
    }
};
using ZParameterStorageHolder = std::unique_ptr<ZParameterStorageBase, ZParameterStorageRelease>;
