#include "extension/EffectWrappers.h"

#include "extension/DeviceMemory.h"

namespace lx62::extension {

using namespace Korvat;

int EffectWrappers::build(FUnknown* hostContext, ILXParmlink* memory)
{
    release();
    int made = 0;
    for (int slot = 0; slot < kWrapperSlotCount; ++slot) {
        const EffectRecord* record = effectRecordForSlot(slot);
        IPtr<CustomPaneVstPlugin> wrapper = owned<CustomPaneVstPlugin>(new CustomPaneVstPlugin2);
        if (!wrapper->bind(record->processorClassId, record->vst2ClassId, hostContext)) {
            // The plug-in cannot be created: its slot stays empty, its editor cannot open.
            continue;
        }
        wrapper->setNames(record->vendor, record->displayName);
        // The plug-in starts on its own memory; the router links it when the device runs it.
        detachWrapper(wrapper.get());
        slots[static_cast<size_t>(slot)] = wrapper;
        ++made;
    }
    int32_t reverbType = -1;
    if (memory && SUCCEEDED(memory->getValue(kFxRevType, 0, &reverbType, 0)) && reverbType >= 0 &&
        reverbType < kWrapperSlotCount) {
        if (CustomPaneVstPlugin* reverb = at(reverbType)) {
            attachWrapper(reverb, memory, 0, CustomPaneVstPlugin::kMarkReverb);
        }
    }
    return made;
}

void EffectWrappers::release()
{
    for (IPtr<CustomPaneVstPlugin>& slot : slots) {
        if (slot) {
            detachWrapper(slot.get());
            slot.reset();
        }
    }
}

CustomPaneVstPlugin* EffectWrappers::at(int slot) const
{
    if (slot < 0 || slot >= kWrapperSlotCount) {
        return nullptr;
    }
    return slots[static_cast<size_t>(slot)].get();
}

int EffectWrappers::count() const
{
    int held = 0;
    for (const IPtr<CustomPaneVstPlugin>& slot : slots) {
        held += slot ? 1 : 0;
    }
    return held;
}

void EffectWrappers::setSampleRate(double rate)
{
    for (const IPtr<CustomPaneVstPlugin>& slot : slots) {
        if (slot) {
            slot->setSampleRate(rate);
        }
    }
}

CustomPaneVstPlugin* EffectWrappers::findMarked(int first, int last, int32_t mark) const
{
    for (int slot = first; slot <= last; ++slot) {
        CustomPaneVstPlugin* wrapper = at(slot);
        if (wrapper && wrapper->mark() == mark) {
            return wrapper;
        }
    }
    return nullptr;
}

} // namespace lx62::extension
