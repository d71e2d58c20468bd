// The device's DSP effect units as the image shows them: which FX unit serves which channel,
// whether an effect fits, and assigning and releasing units with their packing.
#pragma once

#include "protocol/ParamTable.h"

#include <array>
#include <cstdint>
#include <optional>

namespace lx62::server {

using namespace lx62::protocol;

class MemoryModel;

namespace effectkind {
inline constexpr uint16_t ChannelStrip = 0;
inline constexpr uint16_t GuitarAmp = 1;
} // namespace effectkind

enum class EffectResult
{
    Success,
    NotNow,            // sample rate above 96 kHz, or the channel already carries this effect
    NoInsert,          // release: the channel has no such insert
    NoResource,        // not enough free FX units, or the guitar amp is inserted elsewhere
    OtherEffectGuitar, // channel strip asked for on the channel that carries the guitar amp
    OtherEffectStrip,  // guitar amp asked for on a channel that carries a channel strip
    PairedChannel,     // guitar amp asked for on a paired channel
    BadArgument,       // unknown effect kind, channel or insert point
};

// The code checkEffectResource answers: 0 fits, 16 not now, 256 no free unit, 4096 other effect,
// 1 anything else.
uint32_t checkEffectResourceCode(EffectResult result);

// Everything that travels with an FX unit when it moves: its block, morph system and nine rows.
struct FxUnitContents
{
    std::array<uint8_t, kFxUnitSize> block{};
    std::array<uint8_t, kMorphSystemSize> morphSystem{};
    std::array<uint8_t, kMorphRowsPerUnit * kMorphRowSize> morphRows{};
};

// Works on one model for the length of one operation; the owner of the model serialises calls.
class EffectResources
{
public:
    // Marks made here leave out the `suppress` change sets of a triggering write.
    explicit EffectResources(MemoryModel& model, uint32_t suppress = 0);

    EffectResult check(uint16_t kind, uint16_t channel) const;
    // insertPoint 0 pre, 1 post. `saved` replaces the defaults of a newly assigned unit.
    EffectResult assign(uint16_t kind, uint16_t channel, uint8_t insertPoint,
                        const FxUnitContents* saved = nullptr);
    EffectResult release(uint16_t kind, uint16_t channel, bool treatAsMono = false);
    // Releases every inserted channel strip (pairs as pairs) and guitar amp.
    void releaseAll();

    // FX unit of the channel's strip (post patch preferred), or -1.
    int stripUnit(uint16_t channel) const;
    // Insert point of the channel's strip (1 post, 0 pre), or -1 without one.
    int stripInsertPoint(uint16_t channel) const;
    FxUnitContents unitContents(uint16_t unit) const;

    // Block masks of what the operations so far changed (channel setup, FX units, guitar FX).
    uint32_t changedBlocks() const { return blocks_; }

private:
    struct UnitTable
    {
        std::array<int8_t, kFxUnitCount> owner{-1, -1, -1, -1};
        std::array<bool, kFxUnitCount> post{};
        int8_t guitarOwner = -1;
        bool guitarPost = false;

        int unitOf(uint16_t channel) const;
        int freeCount() const;
    };
    // One FX unit position after a rearrangement: where its contents come from and who owns it.
    struct Slot
    {
        int source = -1;    // unit whose contents move here; -1 for fresh contents
        bool fresh = false; // -1 source: true for a new assignment, false for a released unit
        int8_t owner = -1;
        bool post = false;
        bool stereoLink = false;
    };

    using UnitContentsSet = std::array<FxUnitContents, kFxUnitCount>;

    UnitTable unitTable() const;
    UnitContentsSet allUnitContents() const;
    bool isPaired(uint16_t channel) const;
    bool highSampleRate() const;
    int unitsHeldByPairs(const UnitTable& table) const;
    EffectResult stripCapacity(const UnitTable& table, uint16_t channel) const;
    EffectResult guitarCapacity(const UnitTable& table, uint16_t channel) const;
    EffectResult assignStrip(uint16_t channel, bool post, const FxUnitContents* saved);
    EffectResult assignGuitar(uint16_t channel, bool post);
    EffectResult releaseStrip(uint16_t channel, bool treatAsMono);
    EffectResult releaseGuitar(uint16_t channel);
    // Writes every unit position from its slot: moved contents, a fresh unit, or a reset one.
    void rearrange(const std::array<Slot, kFxUnitCount>& slots, const UnitContentsSet& original,
                   const FxUnitContents* saved);
    void loadUnit(uint16_t unit, const FxUnitContents& contents);
    // Rewrites the patches from the table and marks the units and patches that changed.
    void commitStrips(const UnitTable& table, const UnitContentsSet& before);
    void commitGuitar(const UnitTable& oldTable, const UnitTable& table);

    MemoryModel& model_;
    uint32_t marks_;
    uint32_t blocks_ = 0;
};

} // namespace lx62::server
