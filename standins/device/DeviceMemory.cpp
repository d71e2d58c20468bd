#include "standins/device/DeviceMemory.h"

#include "protocol/MorphRule.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExLayout.h"
#include "standins/device/DeviceChunk.h"

#include <array>
#include <cstring>

namespace lx62::device {

using namespace lx62::protocol;

namespace {

namespace address = protocol::sysex::address;

constexpr int32_t kLastEffectRateCode = 3;

// Rule-selector bits of a descriptor: the solo summary and the sample rate.
constexpr int32_t kSoloRule = rule::SoloSummary;
constexpr int32_t kRateRule = rule::SampleRate;

// What each reverb type sets: time, diffusion, initial delay, high-pass, low-pass, room size,
// high ratio, low ratio, decay and low frequency.
constexpr uint16_t kReverbTypeParams[] = {param::FxRevTime,      param::FxRevDiff,     param::FxRevIniDly,
                                          param::FxRevHpf,       param::FxRevLpf,      param::FxRevRoomSize,
                                          param::FxRevHighRatio, param::FxRevLowRatio, param::FxRevDecay,
                                          param::FxRevLowFreq};
constexpr int32_t kReverbTypeValues[3][std::size(kReverbTypeParams)] = {
    {23, 10, 2, 4, 50, 29, 8, 12, 27, 32}, // hall
    {6, 8, 2, 6, 47, 15, 7, 11, 15, 32},   // room
    {21, 8, 2, 12, 52, 18, 9, 10, 5, 32},  // plate
};

// The first of the 18 parameters of each amp model (clean, crunch, lead, drive).
constexpr uint16_t kAmpModelFirst[] = {param::GtrFxCleanBlend, param::GtrFxCrunchType,
                                       param::GtrFxLeadSensitivity, param::GtrFxDriveType};
constexpr uint16_t kAmpModelParams = 18;

// What a paired channel keeps of its own when its partner's settings are copied onto it.
constexpr uint16_t kKeptOnPairing[] = {
    param::ChPhaseOnf,       param::ChSendMixBus1Pan,   param::ChSendMixBus2Pan,   param::ChFxInsPrePatch,
    param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch, param::ChGtrFxInsPostPatch};
constexpr uint16_t kLevels[] = {param::ChSendMixBus1Level, param::ChSendMixBus2Level};

std::vector<ParamListEntry> buildAllParameterList()
{
    std::vector<ParamListEntry> list;
    for (uint16_t id = group::None; id <= group::MorphSystem; ++id) {
        const ElementGroup* info = elementGroup(id);
        const uint16_t count = info ? info->count : 1;
        list.push_back({static_cast<int32_t>(ParamListEntry::kMarkerBit | count), nullptr});
        for (const ParamDescriptor& descriptor : kParamTable) {
            if (descriptor.elementGroup == id)
                list.push_back({ParamListEntry::kParameter, &descriptor});
        }
    }
    return list;
}

ParamList chunkList(uint32_t chunkAddress)
{
    switch (chunkAddress) {
    case address::CurrentScene:
        return kCurrentSceneList;
    case address::MorphingTable:
        return kMorphingTableList;
    default:
        return allParameterList();
    }
}

} // namespace

ParamList allParameterList()
{
    static const std::vector<ParamListEntry> list = buildAllParameterList();
    return list;
}

std::string_view chunkName(uint32_t chunkAddress)
{
    switch (chunkAddress) {
    case address::CurrentScene:
        return "CurrentScene";
    case address::MorphingTable:
        return "MorphingTable";
    case address::All:
        return "All";
    default:
        return {};
    }
}

StoreResult DeviceMemory::store(uint16_t param, uint16_t element, uint16_t index, int32_t value, bool force,
                                int32_t* stored)
{
    const ParamDescriptor* descriptor = paramDescriptor(param);
    if (!descriptor)
        return StoreResult::BadParameter;
    if (descriptor->isArray() && index >= descriptor->arrayCount())
        return StoreResult::BadIndex;
    if (element == kAllElements) {
        for (uint16_t each = 0; each < elementCount(*descriptor); ++each)
            storeOne(*descriptor, *DeviceImage::offsetOf(param, each, index), each, value, force);
        element = 0;
    } else {
        const std::optional<size_t> at = DeviceImage::offsetOf(param, element, index);
        if (!at)
            return StoreResult::BadElement;
        const int32_t kept = storeOne(*descriptor, *at, element, value, force);
        if (const std::optional<uint16_t> other = partner(*descriptor, element))
            storeOne(*descriptor, *DeviceImage::offsetOf(param, *other, index), *other, kept, force);
    }
    if (stored)
        *stored = image_.get(param, element, index);
    return StoreResult::Stored;
}

std::optional<int32_t> DeviceMemory::read(uint16_t param, uint16_t element, uint16_t index) const
{
    const std::optional<size_t> at = DeviceImage::offsetOf(param, element, index);
    if (!at)
        return std::nullopt;
    return image_.value(kParamTable[param], *at);
}

int32_t DeviceMemory::storeOne(const ParamDescriptor& descriptor, size_t offset, uint16_t element,
                               int32_t value, bool force)
{
    const int32_t oldValue = image_.value(descriptor, offset);
    const int32_t kept = clampValue(descriptor, value);
    if (image_.put(descriptor, offset, kept) || force)
        runRule(descriptor, element, oldValue, kept);
    return kept;
}

std::optional<uint16_t> DeviceMemory::partner(const ParamDescriptor& descriptor, uint16_t element) const
{
    switch (descriptor.elementGroup) {
    case group::Channel:
        // Pairing, the fader link, the phase and the pans are each channel's own; so are the insert
        // patches, since each channel of a pair has an FX unit of its own.
        switch (descriptor.id) {
        case param::ChPairOnf:
        case param::ChFaderLinkOnf:
        case param::ChPhaseOnf:
        case param::ChSendMixBus1Pan:
        case param::ChSendMixBus2Pan:
        case param::ChFxInsPrePatch:
        case param::ChFxInsPostPatch:
        case param::ChGtrFxInsPrePatch:
        case param::ChGtrFxInsPostPatch:
            return std::nullopt;
        case param::ChSendMixBus1Level:
        case param::ChSendMixBus2Level:
            if (image_.get(param::ChFaderLinkOnf, element) == 0)
                return std::nullopt;
            break;
        default:
            break;
        }
        if (image_.get(param::ChPairOnf, element) == 0)
            return std::nullopt;
        return static_cast<uint16_t>(element ^ 1u);
    case group::FxUnit:
    case group::MorphSystem:
        if (image_.get(param::FxStereoLinkOnf, element) == 0)
            return std::nullopt;
        return static_cast<uint16_t>(element ^ 1u);
    case group::MorphRow: {
        const auto unit = static_cast<uint16_t>(element / kMorphRowsPerUnit);
        if (image_.get(param::FxStereoLinkOnf, unit) == 0)
            return std::nullopt;
        return static_cast<uint16_t>(unit % 2 == 0 ? element + kMorphRowsPerUnit
                                                   : element - kMorphRowsPerUnit);
    }
    default:
        return std::nullopt;
    }
}

void DeviceMemory::runRule(const ParamDescriptor& descriptor, uint16_t element, int32_t oldValue,
                           int32_t newValue)
{
    switch (descriptor.id) {
    case param::ChPairOnf:
        pairRule(element, newValue);
        return;
    case param::ChFaderLinkOnf:
        faderLinkRule(element, newValue);
        return;
    case param::FxMorphValue:
        morphRule(element, newValue);
        return;
    case param::FxRevType:
        reverbTypeRule(oldValue, newValue);
        return;
    case param::GtrFxType:
        ampTypeRule(oldValue, newValue);
        return;
    default:
        break;
    }
    if (descriptor.ruleSelector <= 0)
        return;
    if (descriptor.ruleSelector & kSoloRule)
        soloSummary();
    if ((descriptor.ruleSelector & kRateRule) && descriptor.id == param::SysFsCode &&
        newValue > kLastEffectRateCode)
        effects_.releaseAll();
}

void DeviceMemory::pairRule(uint16_t channel, int32_t value)
{
    const auto even = static_cast<uint16_t>(channel & ~1u);
    const auto odd = static_cast<uint16_t>(even + 1);
    if (value != 0) {
        // The odd channel takes the even one's settings but for what stays its own.
        const bool oddFaderLink = image_.get(param::ChFaderLinkOnf, odd) != 0;
        image_.set(param::ChPairOnf, even, 1);
        std::vector<std::pair<uint16_t, int32_t>> kept;
        for (const uint16_t param : kKeptOnPairing)
            kept.emplace_back(param, image_.get(param, odd));
        if (!oddFaderLink) {
            for (const uint16_t param : kLevels)
                kept.emplace_back(param, image_.get(param, odd));
        }
        auto& bytes = image_.bytes();
        const ElementGroup& channels = *elementGroup(group::Channel);
        std::memcpy(&bytes[channels.firstOffset + size_t{odd} * channels.stride],
                    &bytes[channels.firstOffset + size_t{even} * channels.stride], channels.stride);
        for (const auto& [param, own] : kept)
            image_.set(param, odd, own);

        // A strip of the even channel becomes the pair's stereo strip, with its settings.
        const std::optional<DeviceEffects::Strip> strip = effects_.strip(even);
        DeviceEffects::UnitContents saved;
        if (strip)
            saved = effects_.contents(strip->unit);
        effects_.release(DeviceEffects::kChannelStrip, even, true);
        effects_.release(DeviceEffects::kChannelStrip, odd, true);
        if (strip && effects_.check(DeviceEffects::kChannelStrip, even) == EffectResult::Done)
            effects_.assign(DeviceEffects::kChannelStrip, even, strip->point, &saved);
        // A paired channel cannot carry the guitar amp.
        effects_.release(DeviceEffects::kGuitarAmp, even, true);
        effects_.release(DeviceEffects::kGuitarAmp, odd, true);
    } else {
        image_.set(param::ChPairOnf, even, 0);
        image_.set(param::ChPairOnf, odd, 0);
        // Each channel keeps a mono strip with the pair's settings.
        for (const uint16_t each : {even, odd}) {
            const std::optional<DeviceEffects::Strip> strip = effects_.strip(each);
            if (!strip)
                continue;
            const DeviceEffects::UnitContents saved = effects_.contents(strip->unit);
            effects_.release(DeviceEffects::kChannelStrip, each, true);
            effects_.assign(DeviceEffects::kChannelStrip, each, strip->point, &saved);
        }
    }
    soloSummary();
}

void DeviceMemory::faderLinkRule(uint16_t channel, int32_t value)
{
    const auto other = static_cast<uint16_t>(channel ^ 1u);
    image_.set(param::ChFaderLinkOnf, channel, value);
    image_.set(param::ChFaderLinkOnf, other, value);
    if (value != 0 && image_.get(param::ChPairOnf, channel) != 0) {
        for (const uint16_t param : kLevels)
            image_.set(param, other, image_.get(param, channel));
    }
}

void DeviceMemory::morphRule(uint16_t unit, int32_t position)
{
    const MorphRows rows =
        readMorphRows(unit, [this](uint16_t param, uint16_t row) { return image_.get(param, row); });
    const std::array<int32_t, kMorphParamCount> values = morphFollowers(rows, position);
    for (size_t column = 0; column < kMorphParamCount; ++column)
        image_.set(kMorphControlledParams[column], unit, values[column]);
}

void DeviceMemory::reverbTypeRule(int32_t oldType, int32_t newType)
{
    if (oldType == newType || newType < 0 || newType >= static_cast<int32_t>(std::size(kReverbTypeValues)))
        return;
    for (size_t i = 0; i < std::size(kReverbTypeParams); ++i)
        image_.set(kReverbTypeParams[i], 0, kReverbTypeValues[newType][i]);
}

void DeviceMemory::ampTypeRule(int32_t oldType, int32_t newType)
{
    if (oldType == newType || newType < 0 || newType >= static_cast<int32_t>(std::size(kAmpModelFirst)))
        return;
    const uint16_t first = kAmpModelFirst[newType];
    for (uint16_t param = first; param < first + kAmpModelParams; ++param)
        image_.set(param, 0, kParamTable[param].defaultValue);
}

void DeviceMemory::soloSummary()
{
    bool any =
        image_.get(param::DawSendMixBus1SoloOnf, 0) != 0 || image_.get(param::DawSendMixBus2SoloOnf, 0) != 0;
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        any = any || image_.get(param::ChSendMixBus1SoloOnf, channel) != 0 ||
              image_.get(param::ChSendMixBus2SoloOnf, channel) != 0;
    }
    image_.set(param::SysSoloOnf, 0, any ? 1 : 0);
}

std::optional<std::vector<uint8_t>> DeviceMemory::chunk(uint32_t chunkAddress) const
{
    const std::string_view name = chunkName(chunkAddress);
    if (name.empty())
        return std::nullopt;
    return chunk::write(image_, name, chunkList(chunkAddress));
}

bool DeviceMemory::load(uint32_t chunkAddress, std::span<const uint8_t> bytes)
{
    const std::string_view name = chunkName(chunkAddress);
    if (name.empty())
        return false;
    // Read whole before anything is stored: a chunk that breaks off changes nothing.
    const std::optional<std::vector<chunk::Value>> values = chunk::read(bytes, name);
    if (!values)
        return false;
    for (const chunk::Value& value : *values) {
        const std::optional<size_t> at = DeviceImage::offsetOf(value.param, value.element, value.index);
        if (!at)
            continue;
        // Each value as a change of its own, but without partners: the chunk names both.
        const ParamDescriptor& descriptor = kParamTable[value.param];
        const int32_t oldValue = image_.value(descriptor, *at);
        const int32_t kept = clampValue(descriptor, value.value);
        if (image_.put(descriptor, *at, kept))
            runRule(descriptor, value.element, oldValue, kept);
    }
    if (image_.get(param::SysFsCode, 0) > kLastEffectRateCode)
        effects_.releaseAll();
    return true;
}

EffectResult DeviceMemory::assignEffect(uint8_t kind, uint16_t channel, uint8_t insertPoint)
{
    return effects_.assign(kind, channel, insertPoint);
}

EffectResult DeviceMemory::releaseEffect(uint8_t kind, uint16_t channel)
{
    return effects_.release(kind, channel);
}

} // namespace lx62::device
