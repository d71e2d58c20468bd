#include "extension/PaneInsert.h"

#include <algorithm>
#include <cstring>

namespace lx62::extension {

PaneInsert readInsert(ILXParmlink* memory, int32_t input)
{
    PaneInsert insert;
    insert.valid = getChannelInsert(memory, insert.patch, insert.position, insert.effect, input);
    return insert;
}

const InsertKnob* insertKnob(int32_t tag)
{
    const auto found = std::find_if(kInsertKnobs.begin(), kInsertKnobs.end(),
                                    [tag](const InsertKnob& knob) { return knob.tag == tag; });
    return found == kInsertKnobs.end() ? nullptr : &*found;
}

const InsertKnob* insertKnobOfFeature(const char* feature)
{
    if (!feature) {
        return nullptr;
    }
    const auto found = std::find_if(kInsertKnobs.begin(), kInsertKnobs.end(), [feature](const InsertKnob& knob) {
        return std::strcmp(knob.feature, feature) == 0;
    });
    return found == kInsertKnobs.end() ? nullptr : &*found;
}

bool showInsert(const ControlContainer* controls, ILXParmlink* memory, int32_t input)
{
    const PaneInsert insert = readInsert(memory, input);
    if (!controls || !insert.valid) {
        return false;
    }
    bool changed = setTaggedControl(controls, kPaneInsertMode, insert.position, false);
    changed = setTaggedControl(controls, kPaneEffectType, std::max(insert.effect, 0), false) || changed;
    for (const InsertKnob& knob : kInsertKnobs) {
        int32_t value = 0;
        if (offersKnob(knob, insert) && SUCCEEDED(memory->getValue(knob.param, insert.unit(), &value, 0))) {
            changed = setTaggedControl(controls, knob.tag, value, false) || changed;
        }
    }
    return changed;
}

} // namespace lx62::extension
