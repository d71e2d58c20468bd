// The device's DSP resources, kept in its memory: four FX units that run channel strips and one
// guitar unit, reached from the channels through insert patches. Assigning and releasing moves
// units so that stereo pairs come first, mono units after them and free units last, each group in
// the order it had; a unit moves with its settings, its morph system and its nine morph rows.
#pragma once

#include "protocol/SysExLayout.h"
#include "standins/device/DeviceImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lx62::device {

enum class EffectResult
{
    Done,
    NotNow,            // sample rate above 96 kHz, or the channel already carries this effect there
    NoInsert,          // release: the channel has no such effect
    NoResource,        // not enough free FX units, or the guitar unit serves another channel
    OtherEffectGuitar, // channel strip asked for on the channel of the guitar amp
    OtherEffectStrip,  // guitar amp asked for on a channel with a channel strip
    PairedChannel,     // guitar amp asked for on a paired channel
    BadArgument,
};

// Not thread-safe; works on the image it is given.
class DeviceEffects
{
public:
    // Everything a channel strip's unit holds.
    struct UnitContents
    {
        std::array<uint8_t, protocol::kFxUnitSize> settings{};
        std::array<uint8_t, protocol::kMorphSystemSize> morphSystem{};
        std::array<uint8_t, protocol::kMorphRowsPerUnit * protocol::kMorphRowSize> morphRows{};
    };
    struct Strip
    {
        uint16_t unit;
        uint8_t point; // 0 pre, 1 post
    };

    explicit DeviceEffects(DeviceImage& image) : image_(image) {}

    // Kinds and insert points as the effect messages carry them.
    static constexpr uint8_t kChannelStrip = protocol::sysex::kEffectChannelStrip;
    static constexpr uint8_t kGuitarAmp = protocol::sysex::kEffectGuitarAmp;
    static constexpr uint8_t kPre = protocol::sysex::kInsertPre;
    static constexpr uint8_t kPost = protocol::sysex::kInsertPost;

    // `saved` replaces the factory settings of a newly given unit. `asMono` releases one channel
    // of a pair alone.
    EffectResult assign(uint8_t kind, uint16_t channel, uint8_t point, const UnitContents* saved = nullptr);
    EffectResult release(uint8_t kind, uint16_t channel, bool asMono = false);
    // Whether an assignment would succeed; changes nothing.
    EffectResult check(uint8_t kind, uint16_t channel) const;

    // A channel's strip: the post patch when set, else the pre patch.
    std::optional<Strip> strip(uint16_t channel) const;
    bool hasGuitar(uint16_t channel) const;
    UnitContents contents(uint16_t unit) const;
    // Every effect out, as a sample rate above 96 kHz demands.
    void releaseAll();

private:
    struct Owner
    {
        int channel = -1;
        bool post = false;
    };
    using Owners = std::array<Owner, protocol::kFxUnitCount>;

    // What a unit holds after a rearrangement: the contents of unit `from`, or (from -1) a new
    // unit (fresh: the saved contents or the factory settings, with its stereo link) or a
    // released one (the factory settings).
    struct Slot
    {
        int from = -1;
        Owner owner;
        bool fresh = false;
        bool link = false;
    };

    Owners owners() const;
    void writePatches(const Owners& owners);
    void load(uint16_t unit, const UnitContents& saved);
    void arrange(const std::vector<Slot>& slots, const UnitContents* saved);
    int freeUnits(const Owners& owners) const;
    int guitarChannel() const;
    bool paired(uint16_t channel) const;
    bool rateTooHigh() const;

    EffectResult checkStrip(uint16_t channel) const;
    EffectResult checkGuitar(uint16_t channel) const;
    EffectResult assignStrip(uint16_t channel, uint8_t point, const UnitContents* saved);
    EffectResult assignGuitar(uint16_t channel, uint8_t point);
    EffectResult releaseStrip(uint16_t channel, bool asMono);
    EffectResult releaseGuitar(uint16_t channel);

    DeviceImage& image_;
};

} // namespace lx62::device
