#include "standins/device/DeviceEffects.h"

#include "protocol/ParamIds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lx62::device {

using namespace lx62::protocol;

namespace {

// Sample-rate codes above this (176.4 kHz, 192 kHz) leave no DSP for effects.
constexpr int32_t kLastEffectRateCode = 3;

uint16_t pairFirst(uint16_t channel)
{
    return static_cast<uint16_t>(channel & ~1u);
}

size_t rowsSize()
{
    return size_t{kMorphRowsPerUnit} * kMorphRowSize;
}

} // namespace

bool DeviceEffects::paired(uint16_t channel) const
{
    return image_.get(param::ChPairOnf, channel) != 0;
}

bool DeviceEffects::rateTooHigh() const
{
    return image_.get(param::SysFsCode, 0) > kLastEffectRateCode;
}

std::optional<DeviceEffects::Strip> DeviceEffects::strip(uint16_t channel) const
{
    const int32_t post = image_.get(param::ChFxInsPostPatch, channel);
    const int32_t pre = image_.get(param::ChFxInsPrePatch, channel);
    if (post >= 1 && post <= kFxUnitCount)
        return Strip{static_cast<uint16_t>(post - 1), kPost};
    if (pre >= 1 && pre <= kFxUnitCount)
        return Strip{static_cast<uint16_t>(pre - 1), kPre};
    return std::nullopt;
}

bool DeviceEffects::hasGuitar(uint16_t channel) const
{
    return image_.get(param::ChGtrFxInsPrePatch, channel) != 0 ||
           image_.get(param::ChGtrFxInsPostPatch, channel) != 0;
}

int DeviceEffects::guitarChannel() const
{
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (hasGuitar(channel))
            return channel;
    }
    return -1;
}

DeviceEffects::Owners DeviceEffects::owners() const
{
    Owners owners;
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (const std::optional<Strip> held = strip(channel))
            owners[held->unit] = {channel, held->point == kPost};
    }
    return owners;
}

void DeviceEffects::writePatches(const Owners& owners)
{
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        int32_t pre = 0;
        int32_t post = 0;
        for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
            if (owners[unit].channel == channel)
                (owners[unit].post ? post : pre) = unit + 1;
        }
        image_.set(param::ChFxInsPrePatch, channel, pre);
        image_.set(param::ChFxInsPostPatch, channel, post);
    }
}

DeviceEffects::UnitContents DeviceEffects::contents(uint16_t unit) const
{
    UnitContents contents;
    const auto& bytes = image_.bytes();
    std::memcpy(contents.settings.data(), &bytes[fxUnitOffset(unit)], kFxUnitSize);
    std::memcpy(contents.morphSystem.data(), &bytes[morphSystemOffset(unit)], kMorphSystemSize);
    std::memcpy(contents.morphRows.data(), &bytes[morphRowsOffset(unit)], rowsSize());
    return contents;
}

void DeviceEffects::load(uint16_t unit, const UnitContents& saved)
{
    auto& bytes = image_.bytes();
    std::memcpy(&bytes[fxUnitOffset(unit)], saved.settings.data(), kFxUnitSize);
    std::memcpy(&bytes[morphSystemOffset(unit)], saved.morphSystem.data(), kMorphSystemSize);
    std::memcpy(&bytes[morphRowsOffset(unit)], saved.morphRows.data(), rowsSize());
}

int DeviceEffects::freeUnits(const Owners& owners) const
{
    int count = 0;
    for (const Owner& owner : owners)
        count += owner.channel < 0;
    return count;
}

EffectResult DeviceEffects::check(uint8_t kind, uint16_t channel) const
{
    if (channel >= kChannelCount)
        return EffectResult::BadArgument;
    if (kind == kChannelStrip)
        return checkStrip(channel);
    if (kind == kGuitarAmp)
        return checkGuitar(channel);
    return EffectResult::BadArgument;
}

EffectResult DeviceEffects::assign(uint8_t kind, uint16_t channel, uint8_t point, const UnitContents* saved)
{
    if (channel >= kChannelCount || (point != kPre && point != kPost))
        return EffectResult::BadArgument;
    if (kind == kChannelStrip)
        return assignStrip(channel, point, saved);
    if (kind == kGuitarAmp)
        return assignGuitar(channel, point);
    return EffectResult::BadArgument;
}

EffectResult DeviceEffects::release(uint8_t kind, uint16_t channel, bool asMono)
{
    if (channel >= kChannelCount)
        return EffectResult::BadArgument;
    if (kind == kChannelStrip)
        return releaseStrip(channel, asMono);
    if (kind == kGuitarAmp)
        return releaseGuitar(channel);
    return EffectResult::BadArgument;
}

EffectResult DeviceEffects::checkStrip(uint16_t channel) const
{
    if (rateTooHigh() || strip(channel))
        return EffectResult::NotNow;
    const int free = freeUnits(owners());
    const int guitar = guitarChannel();
    const EffectResult fits = guitar == channel ? EffectResult::OtherEffectGuitar : EffectResult::Done;
    if (!paired(channel)) {
        if (guitar < 0)
            return free >= 1 ? fits : EffectResult::NoResource;
        // The guitar amp takes the DSP of two units.
        if (free >= 3)
            return fits;
        return free == 2 && guitar == channel ? EffectResult::OtherEffectGuitar : EffectResult::NoResource;
    }
    if (guitar < 0)
        return free >= 2 ? fits : EffectResult::NoResource;
    return free == static_cast<int>(kFxUnitCount) ? fits : EffectResult::NoResource;
}

EffectResult DeviceEffects::checkGuitar(uint16_t channel) const
{
    if (rateTooHigh() || hasGuitar(channel))
        return EffectResult::NotNow;
    if (paired(channel))
        return EffectResult::PairedChannel;
    const int free = freeUnits(owners());
    const bool stripHere = strip(channel).has_value();
    if (guitarChannel() < 0) {
        if (free >= 2)
            return stripHere ? EffectResult::OtherEffectStrip : EffectResult::Done;
        if (free == 1 && stripHere)
            return EffectResult::OtherEffectStrip;
    }
    return EffectResult::NoResource;
}

EffectResult DeviceEffects::assignStrip(uint16_t channel, uint8_t point, const UnitContents* saved)
{
    if (rateTooHigh())
        return EffectResult::NotNow;
    Owners units = owners();
    if (const std::optional<Strip> held = strip(channel)) {
        if (held->point == point)
            return EffectResult::NotNow;
        // The same units, at the other insert point: both channels of a pair move.
        const uint16_t partner = static_cast<uint16_t>(channel ^ 1u);
        for (Owner& owner : units) {
            if (owner.channel == channel || (paired(channel) && owner.channel == partner))
                owner.post = point == kPost;
        }
        writePatches(units);
        return EffectResult::Done;
    }
    const EffectResult fits = checkStrip(channel);
    if (fits != EffectResult::Done)
        return fits;
    // Stereo pairs first, then the new units, then the mono units, then the free ones.
    std::vector<Slot> order;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        if (units[unit].channel >= 0 && paired(static_cast<uint16_t>(units[unit].channel)))
            order.push_back({unit, units[unit], false, false});
    }
    const bool post = point == kPost;
    if (paired(channel)) {
        const uint16_t even = pairFirst(channel);
        order.push_back({-1, {even, post}, true, true});
        order.push_back({-1, {even + 1, post}, true, true});
    } else {
        order.push_back({-1, {channel, post}, true, false});
    }
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        if (units[unit].channel >= 0 && !paired(static_cast<uint16_t>(units[unit].channel)))
            order.push_back({unit, units[unit], false, false});
    }
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        if (units[unit].channel < 0)
            order.push_back({unit, {}, false, false});
    }
    order.resize(kFxUnitCount);
    arrange(order, saved);
    return EffectResult::Done;
}

EffectResult DeviceEffects::releaseStrip(uint16_t channel, bool asMono)
{
    if (!strip(channel))
        return EffectResult::NoInsert;
    const Owners units = owners();
    const bool asPair = paired(channel) && !asMono;
    // The other units (free ones too) move down in their order; the positions left at the end
    // are reset.
    std::vector<Slot> order;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        const int owner = units[unit].channel;
        const bool released =
            owner >= 0 &&
            (asPair ? pairFirst(static_cast<uint16_t>(owner)) == pairFirst(channel) : owner == channel);
        if (!released)
            order.push_back({unit, units[unit], false, false});
    }
    order.resize(kFxUnitCount);
    arrange(order, nullptr);
    return EffectResult::Done;
}

void DeviceEffects::arrange(const std::vector<Slot>& slots, const UnitContents* saved)
{
    std::array<UnitContents, kFxUnitCount> before;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit)
        before[unit] = contents(unit);
    Owners units;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        const Slot& slot = slots[unit];
        units[unit] = slot.owner;
        if (slot.from >= 0) {
            if (slot.from != unit)
                load(unit, before[static_cast<size_t>(slot.from)]);
            continue;
        }
        if (slot.fresh && saved)
            load(unit, *saved);
        else
            image_.resetFxUnit(unit);
        if (slot.fresh)
            image_.set(param::FxStereoLinkOnf, unit, slot.link ? 1 : 0);
    }
    writePatches(units);
}

EffectResult DeviceEffects::assignGuitar(uint16_t channel, uint8_t point)
{
    const uint16_t here = point == kPost ? param::ChGtrFxInsPostPatch : param::ChGtrFxInsPrePatch;
    const uint16_t there = point == kPost ? param::ChGtrFxInsPrePatch : param::ChGtrFxInsPostPatch;
    if (rateTooHigh() || image_.get(here, channel) != 0)
        return EffectResult::NotNow;
    if (image_.get(there, channel) != 0) {
        // Moves to the other insert point; a paired channel cannot keep it.
        image_.set(there, channel, 0);
        if (!paired(channel))
            image_.set(here, channel, 1);
        return EffectResult::Done;
    }
    const EffectResult fits = checkGuitar(channel);
    if (fits != EffectResult::Done)
        return fits;
    image_.resetGuitarUnit();
    image_.set(here, channel, 1);
    return EffectResult::Done;
}

EffectResult DeviceEffects::releaseGuitar(uint16_t channel)
{
    if (!hasGuitar(channel))
        return EffectResult::NoInsert;
    image_.resetGuitarUnit();
    image_.set(param::ChGtrFxInsPrePatch, channel, 0);
    image_.set(param::ChGtrFxInsPostPatch, channel, 0);
    return EffectResult::Done;
}

void DeviceEffects::releaseAll()
{
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (strip(channel))
            releaseStrip(channel, false);
    }
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (hasGuitar(channel))
            releaseGuitar(channel);
    }
}

} // namespace lx62::device
