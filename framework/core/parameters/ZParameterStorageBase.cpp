#include "framework/core/parameters/ZParameterStorageBase.h"

#include "framework/core/parameters/Truncate.h"
#include "framework/core/parameters/TypedNumber.h"

#include <algorithm>
#include <cstring>

namespace {

float clampUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// int(1 / step + 0.5), 0 for a step that gives no positions.
int32_t positionsOfStep(float step)
{
    if (step <= 0.0f) {
        return 0;
    }
    return truncateToInt32(1.0f / step + 0.5f);
}

// int(positions * normalized) limited to 0 .. positions - 1.
int32_t positionOf(float normalized, int32_t positions)
{
    return std::clamp(truncateToInt32(static_cast<float>(positions) * normalized), 0, positions - 1);
}

} // namespace

int32_t normalizedToStepIndex(float normalized, float step)
{
    const int32_t positions = positionsOfStep(step);
    if (positions <= 1) {
        return 0;
    }
    return positionOf(normalized, positions);
}

ZParameterStorageBase::ZParameterStorageBase() = default;

ZParameterStorageBase::~ZParameterStorageBase() = default;

void ZParameterStorageBase::addRef() const
{
    references_.fetch_add(1, std::memory_order_relaxed);
}

void ZParameterStorageBase::release() const
{
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

// --- Structure ---------------------------------------------------------------------------------

void ZParameterStorageBase::initialize(const ZParameterInfo* params, const ZProgramInfo* programs,
                                       int32_t programCount, int32_t paramCount)
{
    clear();
    resize(programCount, paramCount);
    // Parameters first: loading a program converts its plain values with the descriptors.
    if (params != nullptr) {
        for (int32_t i = 0; i < paramCount; ++i) {
            setParameterInfo(i, params[i]);
        }
    }
    if (programs != nullptr) {
        for (int32_t j = 0; j < programCount; ++j) {
            setCurrentProgram(j);
            setProgramInfo(programs[j]);
        }
    }
    setCurrentProgram(0);
}

void ZParameterStorageBase::resize(int32_t programCount, int32_t paramCount)
{
    const size_t programs = static_cast<size_t>(std::max(programCount, 0));
    const size_t params = static_cast<size_t>(std::max(paramCount, 0));
    programs_.resize(programs);
    for (ZParameterProgram& program : programs_) {
        program.currentValues.resize(params, 0.0f);
        program.loadedValues.resize(params, 0.0f);
    }
    descriptors_.resize(params);
}

void ZParameterStorageBase::clear()
{
    currentProgramIndex_ = 0;
    descriptors_.clear();
    programs_.clear();
}

void ZParameterStorageBase::setProgramInfo(const ZProgramInfo& info)
{
    setProgramName(info.name);
    if (info.values == nullptr) {
        return;
    }
    const int32_t count = getParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        setPlain(i, info.values[i]);
        setLoadedPlain(i, info.values[i]);
    }
}

void ZParameterStorageBase::setParameterInfo(int32_t index, const ZParameterInfo& info)
{
    setType(index, info.type);
    setMinimum(index, info.minimum);
    setMaximum(index, info.maximum);
    setStep(index, info.step);
    setName(index, info.name);
    setUnits(index, info.units);
    setConverter(index, info.converter);
    // After the range, so that a parameter with item texts ends with the range the items give.
    setItems(index, info.items);
    setFlags(index, info.flags);
    setUnitId(index, info.unitId);
}

void ZParameterStorageBase::addUnits(const ZUnitInfo* units)
{
    if (units == nullptr) {
        return;
    }
    for (const ZUnitInfo* unit = units; unit->id != 0; ++unit) {
        units_.push_back(ZUnitRecord{unit->id, unit->parentId, keepText(unit->name)});
    }
}

void ZParameterStorageBase::copyDescriptors(std::vector<ZParameterDescriptor>& destination) const
{
    destination = descriptors_;
}

void ZParameterStorageBase::copyPrograms(std::vector<ZParameterProgram>& destination) const
{
    destination = programs_;
}

void ZParameterStorageBase::copyCurrentValues(std::vector<float>& destination) const
{
    const ZParameterProgram* program = currentProgram();
    if (program == nullptr) {
        destination.clear();
        return;
    }
    // assign() keeps the destination's room, so a cache sized once is refilled without allocating.
    destination.assign(program->currentValues.begin(), program->currentValues.end());
}

void ZParameterStorageBase::copyLoadedValues(std::vector<float>& destination) const
{
    const ZParameterProgram* program = currentProgram();
    if (program == nullptr) {
        destination.clear();
        return;
    }
    destination.assign(program->loadedValues.begin(), program->loadedValues.end());
}

bool ZParameterStorageBase::currentValuesEqual(const std::vector<float>& values) const
{
    const ZParameterProgram* program = currentProgram();
    return program == nullptr ? values.empty() : program->currentValues == values;
}

bool ZParameterStorageBase::loadedValuesEqual(const std::vector<float>& values) const
{
    const ZParameterProgram* program = currentProgram();
    return program == nullptr ? values.empty() : program->loadedValues == values;
}

std::vector<ZParameterDescriptor>& ZParameterStorageBase::getDescriptors()
{
    return descriptors_;
}

std::vector<ZParameterProgram>& ZParameterStorageBase::getPrograms()
{
    return programs_;
}

std::vector<float>& ZParameterStorageBase::getCurrentValues()
{
    ZParameterProgram* program = currentProgram();
    if (program == nullptr) {
        noValues_.clear();
        return noValues_;
    }
    return program->currentValues;
}

std::vector<float>& ZParameterStorageBase::getLoadedValues()
{
    ZParameterProgram* program = currentProgram();
    if (program == nullptr) {
        noValues_.clear();
        return noValues_;
    }
    return program->loadedValues;
}

int32_t ZParameterStorageBase::getProgramCount() const
{
    return static_cast<int32_t>(programs_.size());
}

int32_t ZParameterStorageBase::getParameterCount() const
{
    return static_cast<int32_t>(descriptors_.size());
}

int32_t ZParameterStorageBase::getUnitCount() const
{
    return static_cast<int32_t>(units_.size());
}

void ZParameterStorageBase::getUnitInfo(int32_t index, ZUnitRecord* destination) const
{
    if (destination == nullptr || index < 0 || index >= getUnitCount()) {
        return;
    }
    *destination = units_[static_cast<size_t>(index)];
}

void ZParameterStorageBase::setCurrentProgram(int32_t index)
{
    if (index >= 0 && index < getProgramCount()) {
        currentProgramIndex_ = index;
    }
}

int32_t ZParameterStorageBase::getCurrentProgram() const
{
    return currentProgramIndex_;
}

// --- Descriptor fields and values --------------------------------------------------------------

void ZParameterStorageBase::setType(int32_t index, int32_t type)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].type = type;
    }
}

int32_t ZParameterStorageBase::getType(int32_t index) const
{
    return isValidIndex(index) ? descriptors_[static_cast<size_t>(index)].type : kParameterUnset;
}

void ZParameterStorageBase::setNormalized(int32_t index, float value)
{
    // Not clamped: whatever arrives is kept.
    if (float* slot = valueSlot(index, false)) {
        *slot = value;
    }
}

void ZParameterStorageBase::setLoadedNormalized(int32_t index, float value)
{
    if (float* slot = valueSlot(index, true)) {
        *slot = value;
    }
}

float ZParameterStorageBase::getNormalized(int32_t index) const
{
    const float* slot = valueSlot(index, false);
    return slot != nullptr ? *slot : 0.0f;
}

float ZParameterStorageBase::getLoadedNormalized(int32_t index) const
{
    const float* slot = valueSlot(index, true);
    return slot != nullptr ? *slot : 0.0f;
}

void ZParameterStorageBase::setPlain(int32_t index, float plain)
{
    setNormalized(index, toNormalized(index, plain));
}

void ZParameterStorageBase::setLoadedPlain(int32_t index, float plain)
{
    setLoadedNormalized(index, toNormalized(index, plain));
}

float ZParameterStorageBase::getPlain(int32_t index) const
{
    return fromNormalized(index, getNormalized(index));
}

float ZParameterStorageBase::getLoadedPlain(int32_t index) const
{
    return fromNormalized(index, getLoadedNormalized(index));
}

void ZParameterStorageBase::setSwitch(int32_t index, bool on)
{
    setNormalized(index, on ? 1.0f : 0.0f);
}

void ZParameterStorageBase::setLoadedSwitch(int32_t index, bool on)
{
    setLoadedNormalized(index, on ? 1.0f : 0.0f);
}

bool ZParameterStorageBase::getSwitch(int32_t index) const
{
    return getNormalized(index) >= 0.5f;
}

bool ZParameterStorageBase::getLoadedSwitch(int32_t index) const
{
    return getLoadedNormalized(index) >= 0.5f;
}

void ZParameterStorageBase::setStepIndex(int32_t index, int32_t position)
{
    setNormalized(index, stepIndexToNormalized(index, position));
}

void ZParameterStorageBase::setLoadedStepIndex(int32_t index, int32_t position)
{
    setLoadedNormalized(index, stepIndexToNormalized(index, position));
}

int32_t ZParameterStorageBase::getStepIndex(int32_t index) const
{
    return normalizedToStepIndex(getNormalized(index), getStep(index));
}

int32_t ZParameterStorageBase::getLoadedStepIndex(int32_t index) const
{
    return normalizedToStepIndex(getLoadedNormalized(index), getStep(index));
}

void ZParameterStorageBase::setMinimum(int32_t index, float minimum)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].minimum = minimum;
    }
}

void ZParameterStorageBase::setMaximum(int32_t index, float maximum)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].maximum = maximum;
    }
}

float ZParameterStorageBase::getMinimum(int32_t index) const
{
    return isValidIndex(index) ? descriptors_[static_cast<size_t>(index)].minimum : 0.0f;
}

float ZParameterStorageBase::getMaximum(int32_t index) const
{
    return isValidIndex(index) ? descriptors_[static_cast<size_t>(index)].maximum : 1.0f;
}

void ZParameterStorageBase::setStep(int32_t index, float step)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].step = step;
    }
}

float ZParameterStorageBase::getStep(int32_t index) const
{
    if (!isValidIndex(index)) {
        return 0.0f;
    }
    const float step = descriptors_[static_cast<size_t>(index)].step;
    return step == 0.0f ? 0.01f : step;
}

void ZParameterStorageBase::setFlags(int32_t index, int32_t flags)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].flags = flags;
    }
}

int32_t ZParameterStorageBase::getFlags(int32_t index) const
{
    return isValidIndex(index) ? descriptors_[static_cast<size_t>(index)].flags : 0;
}

void ZParameterStorageBase::setUnitId(int32_t index, int32_t unitId)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].unitId = unitId;
    }
}

int32_t ZParameterStorageBase::getUnitId(int32_t index) const
{
    return isValidIndex(index) ? descriptors_[static_cast<size_t>(index)].unitId : 0;
}

// --- Texts -------------------------------------------------------------------------------------

void ZParameterStorageBase::setProgramName(const char* text)
{
    ZParameterProgram* program = currentProgram();
    if (text != nullptr && program != nullptr) {
        program->name = keepText(text);
    }
}

void ZParameterStorageBase::setName(int32_t index, const char* text)
{
    if (text != nullptr && isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].name = keepText(text);
    }
}

void ZParameterStorageBase::setUnits(int32_t index, const char* text)
{
    if (text != nullptr && isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].units = keepText(text);
    }
}

void ZParameterStorageBase::getProgramName(char* buffer, int32_t length) const
{
    if (const ZParameterProgram* program = currentProgram()) {
        copyText(program->name, buffer, length);
    }
}

void ZParameterStorageBase::getName(int32_t index, char* buffer, int32_t length) const
{
    if (isValidIndex(index)) {
        copyText(descriptors_[static_cast<size_t>(index)].name, buffer, length);
    }
}

void ZParameterStorageBase::getValueText(int32_t index, char* buffer, int32_t length)
{
    valueToText(index, getPlain(index), buffer, length);
}

void ZParameterStorageBase::getUnits(int32_t index, char* buffer, int32_t length) const
{
    if (isValidIndex(index)) {
        copyText(descriptors_[static_cast<size_t>(index)].units, buffer, length);
    }
}

// --- Converters and items ----------------------------------------------------------------------

void ZParameterStorageBase::setConverter(int32_t index, const ZValueConverter* converter)
{
    const ZValueConverter none{nullptr, nullptr, nullptr};
    const ZValueConverter& functions = converter != nullptr ? *converter : none;
    setToText(index, functions.toText);
    setFromNormalized(index, functions.fromNormalized);
    setToNormalized(index, functions.toNormalized);
}

void ZParameterStorageBase::setToText(int32_t index, ZToTextFunction function)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].toText = function;
    }
}

void ZParameterStorageBase::setFromNormalized(int32_t index, ZFromNormalizedFunction function)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].fromNormalized = function;
    }
}

void ZParameterStorageBase::setToNormalized(int32_t index, ZToNormalizedFunction function)
{
    if (isValidIndex(index)) {
        descriptors_[static_cast<size_t>(index)].toNormalized = function;
    }
}

void ZParameterStorageBase::getConverter(int32_t index, ZValueConverter* destination) const
{
    if (destination == nullptr || !isValidIndex(index)) {
        return;
    }
    const ZParameterDescriptor& d = descriptors_[static_cast<size_t>(index)];
    *destination = ZValueConverter{d.toText, d.fromNormalized, d.toNormalized};
}

void ZParameterStorageBase::getToText(int32_t index, ZToTextFunction* destination) const
{
    if (destination != nullptr && isValidIndex(index)) {
        *destination = descriptors_[static_cast<size_t>(index)].toText;
    }
}

void ZParameterStorageBase::getFromNormalized(int32_t index, ZFromNormalizedFunction* destination) const
{
    if (destination != nullptr && isValidIndex(index)) {
        *destination = descriptors_[static_cast<size_t>(index)].fromNormalized;
    }
}

void ZParameterStorageBase::getToNormalized(int32_t index, ZToNormalizedFunction* destination) const
{
    if (destination != nullptr && isValidIndex(index)) {
        *destination = descriptors_[static_cast<size_t>(index)].toNormalized;
    }
}

void ZParameterStorageBase::setItems(int32_t index, const char* const* items)
{
    if (items == nullptr || !isValidIndex(index)) {
        return;
    }
    ZParameterDescriptor& d = descriptors_[static_cast<size_t>(index)];
    d.items.clear();
    for (const char* const* item = items; *item != nullptr; ++item) {
        d.items.push_back(keepText(*item));
    }
    // An empty list has no range to give: a step of 1/0 and a maximum of -1 would follow.
    if (d.items.empty()) {
        return;
    }
    const size_t n = d.items.size();
    d.minimum = 0.0f;
    d.maximum = static_cast<float>(n - 1);
    d.step = 1.0f / static_cast<float>(n);
}

void ZParameterStorageBase::getItemText(int32_t index, int32_t item, char* buffer, int32_t length) const
{
    if (!isValidIndex(index)) {
        return;
    }
    const std::vector<std::string>& items = descriptors_[static_cast<size_t>(index)].items;
    if (item < 0 || static_cast<size_t>(item) >= items.size()) {
        return;
    }
    copyText(items[static_cast<size_t>(item)], buffer, length);
}

int32_t ZParameterStorageBase::getItemCount(int32_t index) const
{
    return isValidIndex(index) ? static_cast<int32_t>(descriptors_[static_cast<size_t>(index)].items.size())
                               : 0;
}

// --- Conversions -------------------------------------------------------------------------------

void ZParameterStorageBase::normalizedToText(int32_t index, float normalized, char* buffer, int32_t length)
{
    valueToText(index, fromNormalized(index, normalized), buffer, length);
}

void ZParameterStorageBase::valueToText(int32_t index, float plain, char* buffer, int32_t length)
{
    if (buffer == nullptr || length <= 0 || !isValidIndex(index)) {
        return;
    }
    const ZParameterDescriptor& d = descriptors_[static_cast<size_t>(index)];
    const int32_t itemCount = static_cast<int32_t>(d.items.size());
    switch (d.type) {
    case kParameterList: {
        const int32_t position = truncateToInt32(plain);
        if (position >= 0 && position < itemCount) {
            copyText(d.items[static_cast<size_t>(position)], buffer, length);
        }
        return;
    }
    case kParameterSwitch: {
        const int32_t position = truncateToInt32(plain) != 0 ? 1 : 0;
        if (position < itemCount) {
            copyText(d.items[static_cast<size_t>(position)], buffer, length);
        }
        return;
    }
    default: {
        if (d.toText == nullptr) {
            return;
        }
        char text[kParameterTextMax + 1] = {};
        d.toText(plain, text);
        text[kParameterTextMax] = '\0';
        copyText(text, buffer, length);
        return;
    }
    }
}

bool ZParameterStorageBase::textToNormalized(int32_t index, const char* text, float* out)
{
    if (out == nullptr) {
        return false;
    }
    const bool parsed = textToPlain(index, text, out);
    *out = toNormalized(index, *out);
    return parsed;
}

bool ZParameterStorageBase::textToPlain(int32_t /*index*/, const char* text, float* out)
{
    if (text == nullptr || out == nullptr) {
        return false;
    }
    const std::optional<double> number = readTypedNumber(text, TypedSuffix::kNone);
    *out = number ? static_cast<float>(*number) : 0.0f;
    return number.has_value();
}

float ZParameterStorageBase::fromNormalized(int32_t index, float normalized) const
{
    if (!isValidIndex(index)) {
        return normalized;
    }
    const ZParameterDescriptor& d = descriptors_[static_cast<size_t>(index)];
    switch (d.type) {
    case kParameterList: {
        const int32_t positions = positionCount(index);
        return positions <= 1 ? 0.0f : static_cast<float>(positionOf(normalized, positions));
    }
    case kParameterSwitch:
        return normalized >= 0.5f ? 1.0f : 0.0f;
    default:
        return d.fromNormalized != nullptr ? d.fromNormalized(normalized, d.minimum, d.maximum) : normalized;
    }
}

float ZParameterStorageBase::toNormalized(int32_t index, float plain) const
{
    if (!isValidIndex(index)) {
        return plain;
    }
    const ZParameterDescriptor& d = descriptors_[static_cast<size_t>(index)];
    switch (d.type) {
    case kParameterList: {
        const int32_t positions = positionCount(index);
        if (positions <= 1) {
            return 0.0f;
        }
        return clampUnit(static_cast<float>(truncateToInt32(plain)) / static_cast<float>(positions - 1));
    }
    case kParameterSwitch:
        return truncateToInt32(plain) != 0 ? 1.0f : 0.0f;
    default:
        return d.toNormalized != nullptr ? d.toNormalized(plain, d.minimum, d.maximum) : plain;
    }
}

float ZParameterStorageBase::offsetNormalized(int32_t index, float normalized, int32_t steps,
                                              float factor) const
{
    const float step = getStep(index);
    if (!isValidIndex(index)) {
        return clampUnit(normalized);
    }
    float result = normalized;
    switch (descriptors_[static_cast<size_t>(index)].type) {
    case kParameterList: {
        const int32_t positions = positionCount(index);
        if (positions <= 1) {
            result = 0.0f;
            break;
        }
        // In 64 bits: a saturated offset must not overflow the sum.
        const int64_t position = static_cast<int64_t>(positionOf(normalized, positions)) +
                                 truncateToInt32(static_cast<float>(steps) * factor);
        result = static_cast<float>(position) / static_cast<float>(positions - 1);
        break;
    }
    case kParameterSwitch:
        result = steps < 0 ? 0.0f : (steps > 0 ? 1.0f : normalized);
        break;
    default:
        result = normalized + static_cast<float>(steps) * factor * step;
        break;
    }
    return clampUnit(result);
}

float ZParameterStorageBase::normalizedOnStep(int32_t index, float normalized) const
{
    return isValidIndex(index) ? toNormalized(index, fromNormalized(index, normalized)) : normalized;
}

// --- Helpers -----------------------------------------------------------------------------------

bool ZParameterStorageBase::isValidIndex(int32_t index) const
{
    return index >= 0 && index < getParameterCount();
}

int32_t ZParameterStorageBase::positionCount(int32_t index) const
{
    return positionsOfStep(getStep(index));
}

std::string ZParameterStorageBase::keepText(const char* text)
{
    if (text == nullptr) {
        return {};
    }
    return std::string(text, strnlen(text, kParameterTextMax));
}

void ZParameterStorageBase::copyText(std::string_view text, char* buffer, int32_t length)
{
    if (buffer == nullptr || length <= 0) {
        return;
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(length));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    buffer[length] = '\0';
}

ZParameterProgram* ZParameterStorageBase::currentProgram()
{
    if (currentProgramIndex_ < 0 || currentProgramIndex_ >= getProgramCount()) {
        return nullptr;
    }
    return &programs_[static_cast<size_t>(currentProgramIndex_)];
}

const ZParameterProgram* ZParameterStorageBase::currentProgram() const
{
    if (currentProgramIndex_ < 0 || currentProgramIndex_ >= getProgramCount()) {
        return nullptr;
    }
    return &programs_[static_cast<size_t>(currentProgramIndex_)];
}

float* ZParameterStorageBase::valueSlot(int32_t index, bool loaded)
{
    return const_cast<float*>(static_cast<const ZParameterStorageBase*>(this)->valueSlot(index, loaded));
}

const float* ZParameterStorageBase::valueSlot(int32_t index, bool loaded) const
{
    const ZParameterProgram* program = currentProgram();
    if (program == nullptr || index < 0) {
        return nullptr;
    }
    const std::vector<float>& values = loaded ? program->loadedValues : program->currentValues;
    // The arrays are sized with the descriptors, but getPrograms() hands them out for editing.
    if (index >= getParameterCount() || static_cast<size_t>(index) >= values.size()) {
        return nullptr;
    }
    return &values[static_cast<size_t>(index)];
}

float ZParameterStorageBase::stepIndexToNormalized(int32_t index, int32_t position) const
{
    const int32_t positions = positionCount(index);
    if (positions < 2) {
        return 0.0f;
    }
    return clampUnit(static_cast<float>(position) / static_cast<float>(positions - 1));
}
