#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

#include "framework/core/effect/ProcessCall.h"
#include "platform/com/TaskMemory.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace lx62::chstrip {

namespace {

// A leading decimal number (blanks, sign, digits, point, digits), whatever the locale: where the
// rest begins, or null when there is none. Unlike strtod it never reads "INF" or "NAN" as a
// number, nor an exponent or hexadecimal form.
const char* parseLeadingDecimal(const char* text, double& number)
{
    const char* at = text;
    while (*at == ' ' || *at == '\t')
        ++at;
    const char* start = at;
    if (*at == '+' || *at == '-')
        ++at;
    const char* digits = at;
    while (*at >= '0' && *at <= '9')
        ++at;
    bool any = at != digits;
    if (*at == '.') {
        const char* fraction = ++at;
        while (*at >= '0' && *at <= '9')
            ++at;
        any = any || at != fraction;
    }
    if (!any)
        return nullptr;
    // from_chars takes no leading plus.
    const char* first = *start == '+' ? start + 1 : start;
    const auto parsed = std::from_chars(first, at, number, std::chars_format::fixed);
    return parsed.ec == std::errc() && parsed.ptr == at ? at : nullptr;
}

} // namespace

ZChannel_StripStorage::ZChannel_StripStorage(ChannelStripLayout layout)
    : ZK2XParameterStorage(kChStripLinkRules), layout_(layout),
      library_(std::make_unique<VLRD_Manager>(this, std::make_unique<VLRD_FolderCollection>(libraryFolder())))
{
    library_->load();
    setDeviceIdMap(kChStripDeviceIdMap);
    refreshAllFromDevice();
    if (layout_ == ChannelStripLayout::Stereo)
        setMeterInfo(kChStripStereoMeters, 3);
    else
        setMeterInfo(kChStripMonoMeters, 2);
}

ZChannel_StripStorage::~ZChannel_StripStorage()
{
    detachObservers();
}

void ZChannel_StripStorage::setFallbackProvider(ILXParmlink* provider)
{
    if (provider)
        provider->setValue(kFxStereoLinkOnf, 0, layout_ == ChannelStripLayout::Stereo ? 1 : 0, 0, 0, true);
    ZK2XParameterStorage::setFallbackProvider(provider);
}

void ZChannel_StripStorage::copyDeviceValues(ILXParmlink* from, uint16_t fromChannel, ILXParmlink* to,
                                             uint16_t toChannel, uint8_t flag)
{
    if (!from || !to || from == to)
        return;
    const bool initial = flag && from->isConnected() == S_OK;
    auto copy = [&](uint16_t id, uint16_t fromElement, uint16_t toElement, uint16_t index) {
        int32_t value = 0;
        const HRESULT hr = initial ? from->getInitialValue(id, fromElement, &value, index)
                                   : from->getValue(id, fromElement, &value, index);
        if (SUCCEEDED(hr))
            to->setValue(id, toElement, value, index, 0, true);
    };
    for (uint16_t i = 0; i < 256; ++i)
        copy(kMorphSystemName, fromChannel, toChannel, i);
    for (uint16_t column = 0; column < kMorphColumns; ++column)
        for (uint16_t row = 0; row < kMorphBlockRows; ++row)
            copy(uint16_t(kMorphTableFirst + column), uint16_t(fromChannel * 9 + row),
                 uint16_t(toChannel * 9 + row), 0);
    copy(kFxMorphValue, fromChannel, toChannel, 0);
    for (uint16_t id = 43; id <= 63; ++id)
        if (id != kFxMorphValue)
            copy(id, fromChannel, toChannel, 0);
}

void ZChannel_StripStorage::addMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel,
                                                   IMemObserver* observer)
{
    ZK2XParameterStorage::addMemObserverAtAllIds(provider, channel, observer);
    if (provider && observer)
        provider->addMemObserver(kMorphSystemName, channel, observer);
}

void ZChannel_StripStorage::removeMemObserverAtAllIds(ILXParmlink* provider, uint16_t channel,
                                                      IMemObserver* observer)
{
    if (provider && observer)
        provider->removeMemObserver(kMorphSystemName, channel, observer);
    ZK2XParameterStorage::removeMemObserverAtAllIds(provider, channel, observer);
}

float ZChannel_StripStorage::displayTextValue(int32_t index, const char* text, float fallback)
{
    while (*text == ' ')
        ++text;
    double number = 0.0;
    const char* rest = parseLeadingDecimal(text, number);
    // No number: the ratio's infinity sign, which the narrowing turns into "INF".
    if (!rest)
        return index == 3 && std::strcmp(text, "INF") == 0 ? 3000.0f : fallback;
    if (*rest == '\0')
        return float(number);
    if (strcasecmp(rest, "k") == 0 && (index == 7 || index == 10 || index == 12 || index == 15))
        return float(number * 1000.0);
    if (std::strcmp(rest, "INF") == 0 && index == 3)
        return 3000.0f;
    return fallback;
}

float ZChannel_StripStorage::stepDisplayValue(int32_t index, int32_t step) const
{
    ZToTextFunction toText = nullptr;
    getToText(index, &toText);
    if (!toText)
        return float(step);
    char text[256] = {};
    toText(float(step), text);
    text[255] = '\0';
    return displayTextValue(index, text, float(step));
}

float ZChannel_StripStorage::displayToPlain(int32_t index, double display) const
{
    const auto first = int32_t(getMinimum(index));
    const auto last = int32_t(getMaximum(index));
    int32_t best = first;
    double bestDistance = std::fabs(stepDisplayValue(index, first) - display);
    for (int32_t step = first + 1; step <= last; ++step) {
        const double distance = std::fabs(stepDisplayValue(index, step) - display);
        if (distance < bestDistance) {
            best = step;
            bestDistance = distance;
        }
    }
    return float(best);
}

float ZChannel_StripStorage::deviceDisplayValue(int32_t index, int32_t deviceValue)
{
    ILXParmlink* provider = getProvider();
    if (!provider)
        return stepDisplayValue(index, deviceValue);
    const int16_t id = indexToDeviceId(index);
    if (id < 0 || !isDeviceParameter(uint16_t(id)))
        return float(deviceValue);
    lx62::com::TaskMemory<char16_t> text;
    if (FAILED(provider->valueToText(uint16_t(id), getChannel(), deviceValue, text.put())) || !text.get())
        return float(deviceValue);
    char narrow[256] = {};
    wideToNarrow(text.get(), narrow, sizeof narrow);
    return displayTextValue(index, narrow, float(deviceValue));
}

bool ZChannel_StripStorage::textToPlain(int32_t index, const char* text, float* out)
{
    if (getProvider() || !isValidIndex(index) || getType(index) != kParameterContinuous)
        return ZK2XParameterStorage::textToPlain(index, text, out);
    float display = 0.0f;
    if (!ZK2XParameterStorage::textToPlain(index, text, &display) || !std::isfinite(display)) {
        if (out)
            *out = display;
        return false;
    }
    *out = displayToPlain(index, display);
    return true;
}

int16_t ZChannel_StripStorage::meterDeviceIndex(int32_t meter) const
{
    const int u = getChannel();
    if (u >= 4)
        return -1;
    if (meter == 0)
        return int16_t(20 + 2 * u);
    if (layout_ == ChannelStripLayout::Stereo) {
        if (meter == 1)
            return int16_t(28 + 4 * (u / 2));
        if (meter == 2)
            return int16_t(30 + 4 * (u / 2));
    } else if (meter == 1) {
        return int16_t(28 + 2 * u);
    }
    return -1;
}

bool ZChannel_StripStorage::isMorphEdited()
{
    ILXParmlink* provider = getProvider();
    return provider && provider->isMorphEdited(getChannel()) == S_OK;
}

int ZChannel_StripStorage::sendMorphData(const char* name, const uint8_t* block, int size)
{
    ILXParmlink* provider = getProvider();
    if (!provider)
        return kMorphNoProvider;
    if (!block || size != kMorphBlockSize)
        return kMorphBadSize;
    if (std::memcmp(block, "VLRD", 4) != 0)
        return kMorphBadMagic;
    const uint16_t unit = getChannel();
    char text[256] = {};
    if (name)
        std::strncpy(text, name, 255);
    std::vector<MorphTableRecord> records;
    records.reserve(414);
    for (uint16_t i = 0; i < 256; ++i)
        records.push_back({kMorphSystemName, i, int32_t(static_cast<signed char>(text[i])), unit, 0});
    for (uint16_t i = 0; i < 4; ++i)
        records.push_back({kMorphSystemId, i, int32_t(static_cast<signed char>(block[16 + i])), unit, 0});
    for (uint16_t r = 0; r < kMorphBlockRows; ++r)
        for (uint16_t k = 0; k < kMorphColumns; ++k) {
            const uint8_t* at = block + 32 + 40 * r + 2 * k;
            records.push_back({uint16_t(kMorphTableFirst + k), 0, int32_t(uint16_t(at[0] << 8 | at[1])),
                               uint16_t(unit * 9 + r), 0});
        }
    records.push_back({kMorphTableEnd, 0, 0, 0, 0});
    // Not sent (the device is away): the device memory holds the data all the same and replays it
    // when the device is back, so it counts as taken; only a refusal leaves the memory as it was.
    const HRESULT result = provider->setMorphingTable(records.data());
    return SUCCEEDED(result) || result == kParmlinkNotSent ? kMorphSent : kMorphDeviceFailed;
}

void ZChannel_StripStorage::readMorphName(char buffer[256])
{
    ILXParmlink* provider = getProvider();
    if (!provider)
        return;
    std::memset(buffer, 0, 256);
    for (uint16_t i = 0; i < 255; ++i) { // the last byte stays the terminator
        int32_t value = 0;
        if (FAILED(provider->getValue(kMorphSystemName, getChannel(), &value, i)) || (value & 0xFF) == 0)
            break;
        buffer[i] = char(value & 0xFF);
    }
}

void ZChannel_StripStorage::readMorphId(uint8_t buffer[4])
{
    ILXParmlink* provider = getProvider();
    if (!provider)
        return;
    for (uint16_t i = 0; i < 4; ++i) {
        int32_t value = 0;
        provider->getValue(kMorphSystemId, getChannel(), &value, i);
        buffer[i] = uint8_t(value & 0xFF);
    }
}

bool ZChannel_StripStorage::readDeviceMorphRows(lx62::protocol::MorphRows& rows)
{
    using lx62::protocol::kMorphParamCount;
    if (!getProvider())
        return false;
    if (Korvat::ZProcessCall::active()) {
        if (!rowsHeld_.load())
            return false;
        for (size_t row = 0; row < rows.size(); ++row)
            for (size_t column = 0; column < kMorphParamCount; ++column)
                rows[row][column] = heldRows_[row * kMorphParamCount + column].load();
        return true;
    }
    ILXParmlink* provider = getProvider();
    bool read = true;
    rows = lx62::protocol::readMorphRows(getChannel(), [&](uint16_t param, uint16_t element) {
        int32_t value = 0;
        read = read && SUCCEEDED(provider->getValue(param, element, &value, 0));
        return value;
    });
    if (!read)
        return false;
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < kMorphParamCount; ++column)
            heldRows_[row * kMorphParamCount + column].store(rows[row][column]);
    rowsHeld_.store(true);
    return true;
}

bool ZChannel_StripStorage::readDeviceFollowersAt(
    int32_t position, std::array<int32_t, lx62::protocol::kMorphParamCount>& values)
{
    ILXParmlink* provider = getProvider();
    if (!provider || Korvat::ZProcessCall::active())
        return false;
    int32_t held = 0;
    if (FAILED(provider->getValue(kFxMorphValue, getChannel(), &held, 0)) || held != position)
        return false;
    for (size_t column = 0; column < values.size(); ++column) {
        if (FAILED(provider->getValue(lx62::protocol::kMorphControlledParams[column], getChannel(),
                                      &values[column], 0)))
            return false;
    }
    return true;
}

} // namespace lx62::chstrip
