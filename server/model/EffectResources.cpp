#include "server/model/EffectResources.h"

#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

constexpr uint32_t kChannelSetupBlock = 0x1;
constexpr uint32_t kFxUnitsBlock = 0x200;
constexpr uint32_t kGuitarFxBlock = 0x4000;
constexpr uint16_t kFirstStripParam = param::FxCompBypass; // 43-63 are notified when a unit changes
constexpr uint16_t kLastStripParam = param::FxEqPeqGain;

bool sameContents(const FxUnitContents& a, const FxUnitContents& b)
{
    return a.block == b.block && a.morphSystem == b.morphSystem && a.morphRows == b.morphRows;
}

} // namespace

uint32_t checkEffectResourceCode(EffectResult result)
{
    switch (result) {
    case EffectResult::Success:
        return 0;
    case EffectResult::NotNow:
        return 16;
    case EffectResult::NoResource:
        return 256;
    case EffectResult::OtherEffectGuitar:
    case EffectResult::OtherEffectStrip:
        return 4096;
    case EffectResult::NoInsert:
    case EffectResult::PairedChannel:
    case EffectResult::BadArgument:
        break;
    }
    return 1;
}

int EffectResources::UnitTable::unitOf(uint16_t channel) const
{
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        if (owner[unit] == channel)
            return unit;
    }
    return -1;
}

int EffectResources::UnitTable::freeCount() const
{
    int count = 0;
    for (int8_t o : owner)
        count += o < 0 ? 1 : 0;
    return count;
}

EffectResources::EffectResources(MemoryModel& model, uint32_t suppress)
    : model_(model), marks_((changeset::Set3 | changeset::Set4) & ~suppress)
{
}

EffectResources::UnitTable EffectResources::unitTable() const
{
    UnitTable table;
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        const int32_t pre = model_.valueOf(param::ChFxInsPrePatch, channel);
        const int32_t post = model_.valueOf(param::ChFxInsPostPatch, channel);
        if (post >= 1 && post <= kFxUnitCount) {
            table.owner[post - 1] = static_cast<int8_t>(channel);
            table.post[post - 1] = true;
        } else if (pre >= 1 && pre <= kFxUnitCount) {
            table.owner[pre - 1] = static_cast<int8_t>(channel);
            table.post[pre - 1] = false;
        }
        if (model_.valueOf(param::ChGtrFxInsPostPatch, channel) != 0) {
            table.guitarOwner = static_cast<int8_t>(channel);
            table.guitarPost = true;
        } else if (model_.valueOf(param::ChGtrFxInsPrePatch, channel) != 0) {
            table.guitarOwner = static_cast<int8_t>(channel);
            table.guitarPost = false;
        }
    }
    return table;
}

bool EffectResources::isPaired(uint16_t channel) const
{
    return model_.valueOf(param::ChPairOnf, channel) != 0;
}

bool EffectResources::highSampleRate() const
{
    return model_.valueOf(param::SysFsCode) > 3;
}

int EffectResources::unitsHeldByPairs(const UnitTable& table) const
{
    int count = 0;
    for (int8_t owner : table.owner)
        count += (owner >= 0 && isPaired(static_cast<uint16_t>(owner))) ? 1 : 0;
    return count;
}

EffectResult EffectResources::stripCapacity(const UnitTable& table, uint16_t channel) const
{
    const int free = table.freeCount();
    const bool guitarInserted = table.guitarOwner >= 0;
    const bool guitarHere = table.guitarOwner == channel;
    const EffectResult tentative = guitarHere ? EffectResult::OtherEffectGuitar : EffectResult::Success;
    if (!isPaired(channel)) {
        if (!guitarInserted)
            return free >= 1 ? tentative : EffectResult::NoResource;
        if (free >= 3)
            return tentative;
        return free == 2 && guitarHere ? EffectResult::OtherEffectGuitar : EffectResult::NoResource;
    }
    if (!guitarInserted)
        return free >= 2 ? tentative : EffectResult::NoResource;
    return free == 4 ? tentative : EffectResult::NoResource;
}

EffectResult EffectResources::guitarCapacity(const UnitTable& table, uint16_t channel) const
{
    if (isPaired(channel))
        return EffectResult::PairedChannel;
    const int free = table.freeCount();
    const bool stripHere = table.unitOf(channel) >= 0;
    if (table.guitarOwner < 0) {
        if (free >= 2)
            return stripHere ? EffectResult::OtherEffectStrip : EffectResult::Success;
        if (free == 1 && stripHere)
            return EffectResult::OtherEffectStrip;
    }
    return EffectResult::NoResource;
}

EffectResult EffectResources::check(uint16_t kind, uint16_t channel) const
{
    if (channel >= kChannelCount || kind > effectkind::GuitarAmp)
        return EffectResult::BadArgument;
    if (highSampleRate())
        return EffectResult::NotNow;
    const UnitTable table = unitTable();
    if (kind == effectkind::ChannelStrip)
        return table.unitOf(channel) >= 0 ? EffectResult::NotNow : stripCapacity(table, channel);
    return table.guitarOwner == channel ? EffectResult::NotNow : guitarCapacity(table, channel);
}

EffectResult EffectResources::assign(uint16_t kind, uint16_t channel, uint8_t insertPoint,
                                     const FxUnitContents* saved)
{
    if (channel >= kChannelCount || kind > effectkind::GuitarAmp || insertPoint > 1)
        return EffectResult::BadArgument;
    if (highSampleRate())
        return EffectResult::NotNow;
    return kind == effectkind::ChannelStrip ? assignStrip(channel, insertPoint == 1, saved)
                                            : assignGuitar(channel, insertPoint == 1);
}

EffectResult EffectResources::release(uint16_t kind, uint16_t channel, bool treatAsMono)
{
    if (channel >= kChannelCount || kind > effectkind::GuitarAmp)
        return EffectResult::BadArgument;
    return kind == effectkind::ChannelStrip ? releaseStrip(channel, treatAsMono) : releaseGuitar(channel);
}

void EffectResources::releaseAll()
{
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (stripUnit(channel) >= 0)
            releaseStrip(channel, false);
    }
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        if (unitTable().guitarOwner == channel)
            releaseGuitar(channel);
    }
}

int EffectResources::stripUnit(uint16_t channel) const
{
    return unitTable().unitOf(channel);
}

int EffectResources::stripInsertPoint(uint16_t channel) const
{
    const UnitTable table = unitTable();
    const int unit = table.unitOf(channel);
    return unit < 0 ? -1 : (table.post[unit] ? 1 : 0);
}

FxUnitContents EffectResources::unitContents(uint16_t unit) const
{
    FxUnitContents contents;
    const uint8_t* image = model_.image();
    std::memcpy(contents.block.data(), image + fxUnitOffset(unit), contents.block.size());
    std::memcpy(contents.morphSystem.data(), image + morphSystemOffset(unit), contents.morphSystem.size());
    std::memcpy(contents.morphRows.data(), image + morphRowsOffset(unit), contents.morphRows.size());
    return contents;
}

void EffectResources::loadUnit(uint16_t unit, const FxUnitContents& contents)
{
    uint8_t* image = model_.image();
    std::memcpy(image + fxUnitOffset(unit), contents.block.data(), contents.block.size());
    std::memcpy(image + morphSystemOffset(unit), contents.morphSystem.data(), contents.morphSystem.size());
    std::memcpy(image + morphRowsOffset(unit), contents.morphRows.data(), contents.morphRows.size());
}

EffectResult EffectResources::assignStrip(uint16_t channel, bool post, const FxUnitContents* saved)
{
    const UnitTable table = unitTable();
    const UnitContentsSet before = allUnitContents();

    const int current = table.unitOf(channel);
    if (current >= 0) {
        if (table.post[current] == post)
            return EffectResult::NotNow;
        // The strip changes its insert point and keeps its unit (both units of a pair).
        UnitTable moved = table;
        moved.post[current] = post;
        if (isPaired(channel)) {
            const int partnerUnit = table.unitOf(channel ^ 1);
            if (partnerUnit >= 0)
                moved.post[partnerUnit] = post;
        }
        commitStrips(moved, before);
        return EffectResult::Success;
    }
    const EffectResult capacity = stripCapacity(table, channel);
    if (capacity != EffectResult::Success)
        return capacity;

    // Stereo pairs first, then mono units, then free ones; the new units go between pairs and monos.
    std::vector<Slot> order;
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        if (table.owner[unit] >= 0 && isPaired(static_cast<uint16_t>(table.owner[unit])))
            order.push_back({unit, false, table.owner[unit], table.post[unit], false});
    }
    if (isPaired(channel)) {
        const auto even = static_cast<int8_t>(channel & ~1);
        order.push_back({-1, true, even, post, true});
        order.push_back({-1, true, static_cast<int8_t>(even + 1), post, true});
    } else {
        order.push_back({-1, true, static_cast<int8_t>(channel), post, false});
    }
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        if (table.owner[unit] >= 0 && !isPaired(static_cast<uint16_t>(table.owner[unit])))
            order.push_back({unit, false, table.owner[unit], table.post[unit], false});
    }
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        if (table.owner[unit] < 0)
            order.push_back({unit, false, -1, false, false});
    }
    std::array<Slot, kFxUnitCount> slots;
    std::copy_n(order.begin(), kFxUnitCount, slots.begin());
    rearrange(slots, before, saved);

    UnitTable assigned = table;
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        assigned.owner[unit] = slots[unit].owner;
        assigned.post[unit] = slots[unit].post;
    }
    commitStrips(assigned, before);
    return EffectResult::Success;
}

EffectResult EffectResources::releaseStrip(uint16_t channel, bool treatAsMono)
{
    const UnitTable table = unitTable();
    if (table.unitOf(channel) < 0)
        return EffectResult::NoInsert;
    const UnitContentsSet before = allUnitContents();

    const bool asPair = isPaired(channel) && !treatAsMono;
    const auto released = [&](int unit) {
        const int8_t owner = table.owner[unit];
        if (owner < 0)
            return false;
        return asPair ? (owner | 1) == (channel | 1) : owner == channel;
    };
    // The remaining units move down in their order; the released positions at the end are reset.
    std::array<Slot, kFxUnitCount> slots;
    int next = 0;
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        if (!released(unit))
            slots[next++] = {unit, false, table.owner[unit], table.post[unit], false};
    }
    for (; next < kFxUnitCount; ++next)
        slots[next] = {-1, false, -1, false, false};
    rearrange(slots, before, nullptr);

    UnitTable after = table;
    for (int unit = 0; unit < kFxUnitCount; ++unit) {
        after.owner[unit] = slots[unit].owner;
        after.post[unit] = slots[unit].post;
    }
    commitStrips(after, before);
    return EffectResult::Success;
}

void EffectResources::rearrange(const std::array<Slot, kFxUnitCount>& slots, const UnitContentsSet& original,
                                const FxUnitContents* saved)
{
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        const Slot& slot = slots[unit];
        if (slot.source >= 0) {
            if (slot.source != unit)
                loadUnit(unit, original[slot.source]);
            continue;
        }
        if (slot.fresh && saved)
            loadUnit(unit, *saved);
        else
            resetFxUnit(model_, unit);
        if (slot.fresh)
            model_.store(param::FxStereoLinkOnf, unit, 0, slot.stereoLink ? 1 : 0);
    }
}

EffectResources::UnitContentsSet EffectResources::allUnitContents() const
{
    UnitContentsSet contents;
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit)
        contents[unit] = unitContents(unit);
    return contents;
}

void EffectResources::commitStrips(const UnitTable& table, const UnitContentsSet& before)
{
    for (uint16_t unit = 0; unit < kFxUnitCount; ++unit) {
        if (sameContents(before[unit], unitContents(unit)))
            continue;
        for (uint16_t id = kFirstStripParam; id <= kLastStripParam; ++id)
            model_.markPending(id, unit, marks_);
    }
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        int32_t pre = 0;
        int32_t post = 0;
        const int unit = table.unitOf(channel);
        if (unit >= 0)
            (table.post[unit] ? post : pre) = unit + 1;
        if (model_.valueOf(param::ChFxInsPrePatch, channel) == pre &&
            model_.valueOf(param::ChFxInsPostPatch, channel) == post)
            continue;
        model_.store(param::ChFxInsPrePatch, channel, 0, pre);
        model_.store(param::ChFxInsPostPatch, channel, 0, post);
        model_.markPending(param::ChFxInsPrePatch, channel, marks_);
        model_.markPending(param::ChFxInsPostPatch, channel, marks_);
    }
    blocks_ |= kChannelSetupBlock | kFxUnitsBlock;
}

EffectResult EffectResources::assignGuitar(uint16_t channel, bool post)
{
    const UnitTable table = unitTable();
    if (table.guitarOwner == channel) {
        if (table.guitarPost == post)
            return EffectResult::NotNow;
        UnitTable moved = table;
        if (isPaired(channel))
            moved.guitarOwner = -1; // no guitar amp on a pair: the patch is cleared instead
        else
            moved.guitarPost = post;
        commitGuitar(table, moved);
        return EffectResult::Success;
    }
    const EffectResult capacity = guitarCapacity(table, channel);
    if (capacity != EffectResult::Success)
        return capacity;
    resetGuitarFx(model_);
    UnitTable assigned = table;
    assigned.guitarOwner = static_cast<int8_t>(channel);
    assigned.guitarPost = post;
    commitGuitar(table, assigned);
    return EffectResult::Success;
}

EffectResult EffectResources::releaseGuitar(uint16_t channel)
{
    const UnitTable table = unitTable();
    if (model_.valueOf(param::ChGtrFxInsPrePatch, channel) == 0 &&
        model_.valueOf(param::ChGtrFxInsPostPatch, channel) == 0)
        return EffectResult::NoInsert;
    resetGuitarFx(model_);
    UnitTable released = table;
    released.guitarOwner = -1;
    commitGuitar(table, released);
    return EffectResult::Success;
}

void EffectResources::commitGuitar(const UnitTable& oldTable, const UnitTable& table)
{
    if (oldTable.guitarOwner != table.guitarOwner) {
        for (uint16_t id = param::GtrFxBypass; id <= param::GtrFxDriveHidMaxOut; ++id)
            model_.markPending(id, 0, marks_);
    }
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        const bool here = table.guitarOwner == channel;
        const int32_t pre = here && !table.guitarPost ? 1 : 0;
        const int32_t post = here && table.guitarPost ? 1 : 0;
        if (model_.valueOf(param::ChGtrFxInsPrePatch, channel) == pre &&
            model_.valueOf(param::ChGtrFxInsPostPatch, channel) == post)
            continue;
        model_.store(param::ChGtrFxInsPrePatch, channel, 0, pre);
        model_.store(param::ChGtrFxInsPostPatch, channel, 0, post);
        model_.markPending(param::ChGtrFxInsPrePatch, channel, marks_);
        model_.markPending(param::ChGtrFxInsPostPatch, channel, marks_);
    }
    blocks_ |= kChannelSetupBlock | kGuitarFxBlock;
}

} // namespace lx62::server
