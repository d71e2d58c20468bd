#include "server/model/ValueTextConverter.h"

#include "platform/text/Text.h"
#include "server/model/DisplayTable.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

constexpr char16_t kInfinity = u'\u221E';
constexpr int32_t kReverbTimeCount = 70;
// Larger than any number a parameter shows, small enough that its distance to each shown number
// differs.
constexpr double kFarBeyondEveryText = 1e9;

// Reverb times in tenths of a second: 0.3-5.0 s by 0.1, 5.5-10 by 0.5, 11-20 by 1, then 25 and 30.
const std::array<float, kReverbTimeCount>& reverbBaseTimes()
{
    static const std::array<float, kReverbTimeCount> times = [] {
        std::array<float, kReverbTimeCount> result{};
        for (int i = 0; i < kReverbTimeCount; ++i) {
            int tenths;
            if (i < 48)
                tenths = 3 + i;
            else if (i < 58)
                tenths = 55 + (i - 48) * 5;
            else if (i < 68)
                tenths = 110 + (i - 58) * 10;
            else
                tenths = i == 68 ? 250 : 300;
            result[static_cast<size_t>(i)] = static_cast<float>(tenths / 10.0);
        }
        return result;
    }();
    return times;
}

std::u16string asciiUpper(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return result;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Optional sign, digits, optional fraction; "k" right after multiplies by 1000. Any other character
// after the number makes the text not a number, and so do "INF", exponents and hexadecimal forms.
std::optional<double> readNumber(std::u16string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || (text[pos] >= u'\t' && text[pos] <= u'\r')))
        ++pos;
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            ++pos;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    double number = text::parseDouble(text.substr(start, pos - start));
    if (pos < text.size()) {
        if (text[pos] != u'k' && text[pos] != u'K')
            return std::nullopt;
        number *= 1000.0;
    }
    return number;
}

bool endsWithUnit(std::u16string_view upperText, std::u16string_view upperUnit)
{
    return !upperUnit.empty() && upperText.size() > upperUnit.size() &&
           upperText.substr(upperText.size() - upperUnit.size()) == upperUnit;
}

// The narrow text of a value as valueToText forms it, before the wide conversion.
class EntrySource
{
public:
    EntrySource(uint16_t param, const DisplayTable* table, int32_t reverbType, int32_t roomSize)
        : param_(param), table_(table), reverbType_(reverbType), roomSize_(roomSize)
    {
    }

    std::string text(int32_t value) const
    {
        if (param_ == param::FxRevTime)
            return ValueTextConverter::reverbTimeText(reverbType_, roomSize_, value);
        const char* entry = table_ ? table_->entry(value) : nullptr;
        if (!entry)
            return text::format("%d", value);
        return table_->appendUnit ? std::string(entry) + table_->unit : std::string(entry);
    }

    // Table entries as textToValue compares them: the unit of an amp output text is not part of it.
    std::string entry(int32_t value) const
    {
        if (param_ != param::FxRevTime && table_ && table_->entry(value))
            return table_->entry(value);
        return text(value);
    }

private:
    uint16_t param_;
    const DisplayTable* table_;
    int32_t reverbType_;
    int32_t roomSize_;
};

// Reads the reverb type and room size that the reverb time depends on.
bool reverbState(const MemoryModel& model, uint16_t element, int32_t& type, int32_t& roomSize)
{
    return succeeded(model.read(param::FxRevType, element, 0, type)) &&
           succeeded(model.read(param::FxRevRoomSize, element, 0, roomSize));
}

} // namespace

std::u16string ValueTextConverter::toWideText(std::string_view narrow)
{
    if (narrow == "INF")
        return std::u16string(1, kInfinity);
    if (narrow == "-INF")
        return std::u16string{u'-', kInfinity};
    return text::ansiToUtf16(narrow);
}

std::string ValueTextConverter::reverbTimeText(int32_t type, int32_t roomSize, int32_t value)
{
    if (value < 0 || value >= kReverbTimeCount)
        return text::format("%1.3f", 0.0);
    const int32_t base = type == 1 ? 19 : (type == 2 ? 15 : 30);
    const int32_t d = base - roomSize;
    const auto factor = static_cast<float>(d > 0 ? std::pow(0.965, d) : std::pow(1.035, -d));
    const double scaled =
        double{factor} * double{reverbBaseTimes()[static_cast<size_t>(value)]} * 1000.0 + 0.5;
    const auto seconds = static_cast<float>(std::trunc(scaled) * 0.001);
    if (seconds < 1.0f)
        return text::format("%1.3f", double{seconds});
    if (seconds < 10.0f)
        return text::format("%4.2f", double{seconds});
    return text::format("%4.1f", double{seconds});
}

TextResult ValueTextConverter::valueToText(const MemoryModel& model, uint16_t param, uint16_t element,
                                           int32_t value, std::u16string& text)
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    if (!descriptor)
        return TextResult::BadParameter;
    if (!isInRange(*descriptor, rangeValue(*descriptor, value)))
        return TextResult::OutOfRange;
    int32_t type = 0;
    int32_t roomSize = 0;
    if (param == param::FxRevTime && !reverbState(model, element, type, roomSize))
        return TextResult::BadElement;
    text = toWideText(EntrySource(param, displayTableFor(param), type, roomSize).text(value));
    return TextResult::Ok;
}

TextResult ValueTextConverter::textToValue(const MemoryModel& model, uint16_t param, uint16_t element,
                                           std::u16string_view input, int32_t& value)
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    if (!descriptor)
        return TextResult::BadParameter;
    const DisplayTable* table = displayTableFor(param);
    int32_t type = 0;
    int32_t roomSize = 0;
    if (param == param::FxRevTime) {
        if (!reverbState(model, element, type, roomSize))
            return TextResult::BadElement;
    } else if (!table) {
        size_t consumed = 0;
        const long number = text::parseLong(input, &consumed);
        if (consumed == 0)
            return TextResult::NoMatch;
        value = static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
        return TextResult::Ok;
    }

    std::u16string upper = asciiUpper(input);
    // The amp output shows its unit; take it off again so the text reads back.
    if (table && table->appendUnit) {
        const std::u16string unit = asciiUpper(text::ansiToUtf16(table->unit));
        if (endsWithUnit(upper, unit))
            upper.resize(upper.size() - unit.size());
    }
    std::optional<double> number = readNumber(upper);
    // Far beyond every shown number the distances to the entries would round to one value and
    // the first entry would win; limited, the nearer end of the range does.
    if (number)
        number = std::clamp(*number, -kFarBeyondEveryText, kFarBeyondEveryText);

    // Pans take any number: the nearest position, the lower one on a tie.
    if (number && table && table == displayTableFor(param::ChSendMixBus1Pan)) {
        const double nearest = std::ceil(*number - 0.5);
        value = static_cast<int32_t>(std::clamp(nearest, static_cast<double>(descriptor->minimum),
                                                static_cast<double>(descriptor->maximum)));
        return TextResult::Ok;
    }

    const EntrySource entries(param, table, type, roomSize);
    std::optional<int32_t> candidate;
    double candidateDistance = std::numeric_limits<double>::infinity();
    bool previousNumeric = false; // the entry before is a number, previousEntry
    double previousEntry = 0.0;
    for (int32_t v = descriptor->minimum; v <= descriptor->maximum; ++v) {
        const std::u16string wide = toWideText(entries.entry(v));
        const std::optional<double> entryNumber = readNumber(wide);
        if (entryNumber) {
            if (number) {
                if (*entryNumber == *number) {
                    value = v;
                    return TextResult::Ok;
                }
                const double distance = std::fabs(*number - *entryNumber);
                if (distance < candidateDistance) {
                    candidate = v;
                    candidateDistance = distance;
                }
            }
            previousNumeric = true;
            previousEntry = *entryNumber;
            continue;
        }
        if (asciiUpper(wide) == upper ||
            (wide == std::u16string(1, kInfinity) && (upper == u"INFINITY" || upper == u"INF")) ||
            (wide == std::u16string{u'-', kInfinity} && (upper == u"-INFINITY" || upper == u"-INF"))) {
            value = v;
            return TextResult::Ok;
        }
        if (number) {
            if (v == descriptor->maximum) {
                if (previousNumeric && *number > previousEntry)
                    candidate = v;
            } else {
                const std::optional<double> next = readNumber(toWideText(entries.entry(v + 1)));
                if (next && *number < *next && *next - *number < candidateDistance) {
                    candidate = v;
                    candidateDistance = *next - *number;
                }
            }
        }
        previousNumeric = false;
    }
    if (!candidate)
        return TextResult::NoMatch;
    value = *candidate;
    return TextResult::Ok;
}

std::u16string ValueTextConverter::morphSystemName(const MemoryModel& model, uint16_t element)
{
    const ParamDescriptor& name = kParamTable[param::MorphSystemName];
    std::string bytes;
    for (uint16_t index = 0; index < name.arrayCount(); ++index) {
        int32_t byte = 0;
        if (!succeeded(model.read(name, element, index, byte)) || (byte & 0xFF) == 0)
            break;
        bytes.push_back(static_cast<char>(byte & 0xFF));
    }
    return text::ansiToUtf16(bytes);
}

} // namespace lx62::server
