// The 13 wrapper slots of the service object: built when the device connects, linked to the
// device memory by the value router, released when the device goes.
#pragma once

#include "extension/CustomPaneVstPlugin.h"
#include "extension/EffectRecords.h"
#include "interfaces/ILXParmlink.h"

#include <array>

namespace lx62::extension {

// Host main thread only: the server's threads never see a wrapper (the value router records
// what changed, and the idle call applies it here).
class EffectWrappers
{
public:
    EffectWrappers() = default;
    EffectWrappers(const EffectWrappers&) = delete;
    EffectWrappers& operator=(const EffectWrappers&) = delete;
    ~EffectWrappers() { release(); }

    // Slots 0 to 12 in order: a bound wrapper of the slot's plug-in, detached (on its own memory),
    // or nothing when the host cannot create the plug-in. Then the reverb of the device's
    // FxRevType is linked to `memory`. Any wrappers held before are released first. The number of
    // wrappers made.
    int build(Korvat::FUnknown* hostContext, ILXParmlink* memory);
    // Detaches and releases every wrapper; the slots are empty afterwards.
    void release();

    // The wrapper of a slot (no reference added), null for an empty slot or a slot outside 0..12.
    CustomPaneVstPlugin* at(int slot) const;
    int count() const;
    // Every wrapper set up for `rate` (every slot that holds one, not only those before the first
    // empty slot).
    void setSampleRate(double rate);
    // The wrapper with that mark in slots first..last, else null.
    CustomPaneVstPlugin* findMarked(int first, int last, int32_t mark) const;

private:
    std::array<Korvat::IPtr<CustomPaneVstPlugin>, kWrapperSlotCount> slots;
};

} // namespace lx62::extension
