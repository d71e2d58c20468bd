#include "standins/dawhost/HostControls.h"

#include "standins/dawhost/HostServiceObjects.h"

#include "platform/text/TypedNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <cstring>

namespace lx62::dawhost {

using namespace Korvat;

namespace {

// Answered only by the stand-in's controls: the object itself, no reference added.
constexpr FUID kStandInControlIid{0x4C58FC01, 0x7A3B4E21, 0x9D0C5A11, 0x3B2E6F40};

constexpr int32 kTextUnits = 256;

std::u16string fromAscii(const char* text)
{
    std::u16string result;
    for (; *text; ++text) {
        result.push_back(static_cast<char16_t>(*text));
    }
    return result;
}

// A whole decimal number, with an optional sign and blanks around it.
bool parseNumber(const std::u16string& text, int32& value)
{
    std::string narrow;
    for (char16_t unit : text) {
        if (unit > 0x7F) {
            return false;
        }
        narrow.push_back(static_cast<char>(unit));
    }
    const size_t begin = narrow.find_first_not_of(' ');
    const size_t end = narrow.find_last_not_of(' ');
    if (begin == std::string::npos) {
        return false;
    }
    const char* first = narrow.data() + begin;
    const char* last = narrow.data() + end + 1;
    if (*first == '+') {
        ++first;
    }
    const auto [stop, error] = std::from_chars(first, last, value);
    return error == std::errc() && stop == last;
}

// A number as the host shows it: its value and the unit after it ("+4dBu": 4, "dBu"). Blanks
// around it do not count.
struct ReadNumber
{
    double value = 0;
    std::string unit;
};

std::optional<ReadNumber> readNumber(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text) {
        if (unit > 0x7F) {
            return std::nullopt;
        }
        narrow.push_back(static_cast<char>(unit));
    }
    const size_t begin = narrow.find_first_not_of(' ');
    const size_t end = narrow.find_last_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    const char* first = narrow.data() + begin;
    const char* last = narrow.data() + end + 1;
    if (*first == '+') {
        ++first;
    }
    ReadNumber number;
    const auto [stop, error] = std::from_chars(first, last, number.value, std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(number.value)) {
        return std::nullopt;
    }
    number.unit.assign(stop, last);
    number.unit.erase(0, number.unit.find_first_not_of(' '));
    return number;
}

// The number a person typed into a list that shows numbers with `shownUnit`, read by the suite's
// one rule (platform/text/TypedNumber.h, the rule of every plug-in's value field), once that unit,
// when typed, is taken off.
std::optional<double> typedNumber(const std::u16string& text, const std::string& shownUnit)
{
    std::string narrow;
    for (char16_t unit : text) {
        if (unit > 0x7F) {
            return std::nullopt;
        }
        narrow.push_back(static_cast<char>(unit));
    }
    narrow.erase(narrow.find_last_not_of(' ') + 1);
    if (!shownUnit.empty() && narrow.size() > shownUnit.size() &&
        std::equal(shownUnit.begin(), shownUnit.end(), narrow.end() - static_cast<std::ptrdiff_t>(shownUnit.size()),
                   [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   })) {
        narrow.resize(narrow.size() - shownUnit.size());
    }
    return text::readTypedNumber(narrow, text::TypedSuffix::kMetric);
}

} // namespace

const char* controlKindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::OnOff:
        return "onoff";
    case ControlKind::Stepped:
        return "stepped";
    case ControlKind::Text:
        return "text";
    case ControlKind::List:
        return "list";
    case ControlKind::Matrix:
        return "matrix";
    }
    return "unknown";
}

HostControl* HostControl::from(FUnknown* object)
{
    void* found = nullptr;
    if (!object || object->queryInterface(kStandInControlIid, &found) != kResultOk) {
        return nullptr;
    }
    return static_cast<HostControl*>(found);
}

HostControl* HostControl::from(HostParameter* control)
{
    return from(static_cast<FUnknown*>(control));
}

tresult HostControl::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, kStandInControlIid)) {
        *obj = this;
        return kResultOk;
    }
    const FUID* kindIid = nullptr;
    switch (kind_) {
    case ControlKind::OnOff:
        kindIid = &HostOnOffParameter::iid;
        break;
    case ControlKind::Stepped:
        kindIid = &HostSteppedParameter::iid;
        break;
    case ControlKind::Text:
        kindIid = &HostTextParameter::iid;
        break;
    case ControlKind::List:
        kindIid = &HostListParameter::iid;
        break;
    case ControlKind::Matrix:
        kindIid = &kHostMatrixClassId;
        break;
    }
    if (kindIid && iidEqual(iid, *kindIid)) {
        HostParameter* face = this;
        face->addRef();
        *obj = face;
        return kResultOk;
    }
    if (answerInterface<HostValueControl>(this, iid, obj) ||
        answerInterface<HostValueRepresentationHolder>(this, iid, obj)) {
        return kResultOk;
    }
    if (kind_ == ControlKind::List && answerInterface<HostListControl>(this, iid, obj)) {
        return kResultOk;
    }
    if (kind_ == ControlKind::Matrix && answerInterface<HostMatrixControl>(this, iid, obj)) {
        return kResultOk;
    }
    if (iidEqual(iid, FUnknown::iid)) {
        HostParameter* face = this;
        face->addRef();
        *obj = static_cast<FUnknown*>(face);
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult HostControl::reset(int32)
{
    value_ = hasDefault_ ? static_cast<int32>(defaultValue_) : minimum_;
    return kResultOk;
}

tresult HostControl::setOwner(IPlugController* owner, int32 tag)
{
    owner_ = owner;
    tag_ = tag;
    return kResultOk;
}

tresult HostControl::getDisplayText(char16* text, int32 size)
{
    if (!text || size <= 0) {
        return kInvalidArgument;
    }
    const std::u16string shown = displayText();
    const size_t units = std::min(shown.size(), static_cast<size_t>(size - 1));
    std::copy_n(shown.begin(), units, text);
    text[units] = 0;
    return kResultOk;
}

tresult HostControl::setText(const char16* text, int32)
{
    shownText_ = text ? std::u16string(text) : std::u16string();
    return kResultOk;
}

tresult HostControl::setValue(int32 value, int32 notify)
{
    value_ = value;
    if (notify == 1) {
        tellOwner();
    }
    return kResultOk;
}

tresult HostControl::tellOwner()
{
    if (!owner_) {
        return kResultOk;
    }
    // The owner may drop this control while it answers.
    IPtr<HostControl> alive(this);
    return owner_->controlChanged(this, tag_);
}

tresult HostControl::setMinimum(int32 minimum)
{
    minimum_ = minimum;
    return kResultOk;
}

tresult HostControl::setMaximum(int32 maximum)
{
    maximum_ = maximum;
    return kResultOk;
}

tresult HostControl::setDefaultValue(float value)
{
    defaultValue_ = value;
    hasDefault_ = true;
    return kResultOk;
}

tresult HostControl::setFlag(int32 flag, int32 state)
{
    flags_[flag] = state;
    return kResultOk;
}

tresult HostControl::setTexts(const char16* const* texts)
{
    texts_.clear();
    if (texts) {
        for (const char16* const* text = texts; *text; ++text) {
            texts_.emplace_back(*text);
        }
    }
    minimum_ = 0;
    maximum_ = texts_.empty() ? 0 : static_cast<int32>(texts_.size()) - 1;
    return kResultOk;
}

tresult HostControl::clearTexts()
{
    texts_.clear();
    return kResultOk;
}

tresult HostControl::setRepresentation(IValueStringRepresentation* representation)
{
    representation_ = representation;
    return kResultOk;
}

tresult HostControl::setDefinition(IMatrixDef* definition)
{
    definition_ = definition;
    return kResultOk;
}

tresult HostControl::setRowCount(int32 rows)
{
    if (rows < 0) {
        return kInvalidArgument;
    }
    rowCount_ = rows;
    return kResultOk;
}

tresult HostControl::refreshRow(int32 row)
{
    if (row < 0 || row >= rowCount_) {
        return kInvalidArgument;
    }
    ++refreshes_[row];
    return kResultOk;
}

tresult HostControl::setOption(int32 option)
{
    option_ = option;
    return kResultOk;
}

int32 HostControl::flag(int32 flag) const
{
    const auto found = flags_.find(flag);
    return found == flags_.end() ? -1 : found->second;
}

std::u16string HostControl::listText() const
{
    if (value_ < 0 || static_cast<size_t>(value_) >= texts_.size()) {
        return {};
    }
    return texts_[static_cast<size_t>(value_)];
}

std::u16string HostControl::displayText()
{
    if (representation_) {
        char16 buffer[kTextUnits] = {};
        if (representation_->valueToText(this, buffer, kTextUnits) == kResultOk) {
            buffer[kTextUnits - 1] = 0;
            return buffer;
        }
    }
    if (kind_ == ControlKind::List && value_ >= 0 && static_cast<size_t>(value_) < texts_.size()) {
        return listText();
    }
    if (kind_ == ControlKind::Text) {
        return shownText_;
    }
    if (kind_ == ControlKind::OnOff) {
        return fromAscii(value_ != 0 ? "On" : "Off");
    }
    return fromAscii(std::to_string(value_).c_str());
}

int HostControl::refreshCount(int32 row) const
{
    const auto found = refreshes_.find(row);
    return found == refreshes_.end() ? 0 : found->second;
}

std::vector<MatrixRow> HostControl::matrixRows()
{
    std::vector<MatrixRow> rows;
    if (kind_ != ControlKind::Matrix) {
        return rows;
    }
    for (int32 r = 0; r < rowCount_; ++r) {
        MatrixRow row;
        if (definition_) {
            // The definition's text lives only until its next call: copied at once.
            const char16* text = nullptr;
            if (definition_->getText(r, "name", &text) == kResultOk && text) {
                row.name = text;
                row.hasName = true;
            }
            text = nullptr;
            if (definition_->getText(r, "value", &text) == kResultOk && text) {
                row.value = text;
                row.hasValue = true;
            }
            uint8 state = 0;
            if (definition_->getState(r, "state", &state) == kResultOk) {
                row.selected = state != 0;
                row.hasState = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int32 HostControl::userMaximum() const
{
    if (kind_ == ControlKind::List && !texts_.empty()) {
        return static_cast<int32>(texts_.size()) - 1;
    }
    if (kind_ == ControlKind::OnOff) {
        return 1;
    }
    return maximum_;
}

tresult HostControl::userSetValue(int32 value)
{
    if (kind_ == ControlKind::Text || kind_ == ControlKind::Matrix) {
        return kResultFalse;
    }
    const int32 low = kind_ == ControlKind::OnOff ? 0 : minimum_;
    const int32 high = std::max(low, userMaximum());
    value_ = std::clamp(value, low, high);
    return tellOwner();
}

tresult HostControl::userTypeText(const std::u16string& text)
{
    if (representation_) {
        return representation_->textToValue(this, text.c_str());
    }
    if (kind_ == ControlKind::Text || kind_ == ControlKind::Matrix) {
        return kResultFalse;
    }
    // A text that reads as a value is taken: the owner's answer tells whether it changed anything
    // (none for the value the control holds already), not whether the text was understood.
    const auto take = [this](int32 value) {
        userSetValue(value);
        return kResultOk;
    };
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i] == text) {
            return take(static_cast<int32>(i));
        }
    }
    // A number typed into a list of numbers takes the nearest number shown, as a plug-in's own value
    // field takes it: past an end the end, between two steps the nearer one (the first on a tie).
    bool numbersShown = false;
    std::optional<size_t> nearest;
    double nearestDistance = 0;
    for (size_t i = 0; i < texts_.size(); ++i) {
        const std::optional<ReadNumber> shown = readNumber(texts_[i]);
        if (!shown) {
            continue;
        }
        numbersShown = true;
        const std::optional<double> typed = typedNumber(text, shown->unit);
        if (!typed || std::isnan(*typed)) {
            continue;
        }
        const double distance = std::fabs(*typed - shown->value);
        if (!nearest || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest) {
        return take(static_cast<int32>(*nearest));
    }
    // A list of words (or a control without texts) takes a whole number as its step.
    int32 number = 0;
    if (!numbersShown && parseNumber(text, number)) {
        return take(number);
    }
    return kResultFalse;
}

tresult HostControl::userSelectRow(int32 row)
{
    if (kind_ != ControlKind::Matrix || !definition_ || row < 0 || row >= rowCount_) {
        return kResultFalse;
    }
    return definition_->setState(row, "state", 1);
}

tresult HostControl::userTypeRowText(int32 row, const std::u16string& text)
{
    if (kind_ != ControlKind::Matrix || !definition_ || row < 0 || row >= rowCount_) {
        return kResultFalse;
    }
    return definition_->setText(row, "value", text.c_str());
}

void addControlClasses(ServiceLocator& services)
{
    struct KindClass
    {
        const char* name;
        const FUID* classId;
        ControlKind kind;
    };
    static const KindClass kinds[] = {
        {"control onoff", &HostOnOffParameter::iid, ControlKind::OnOff},
        {"control stepped", &HostSteppedParameter::iid, ControlKind::Stepped},
        {"control text", &HostTextParameter::iid, ControlKind::Text},
        {"control list", &HostListParameter::iid, ControlKind::List},
        {"matrix", &kHostMatrixClassId, ControlKind::Matrix},
    };
    for (const KindClass& entry : kinds) {
        const ControlKind kind = entry.kind;
        services.addClass(entry.name, *entry.classId, [kind]() -> IPtr<FUnknown> {
            IPtr<HostControl> control = owned(new HostControl(kind));
            // Handed out as its HostParameter face, whatever the kind's id.
            return IPtr<FUnknown>(static_cast<FUnknown*>(static_cast<HostParameter*>(control.get())));
        });
    }
}

} // namespace lx62::dawhost
