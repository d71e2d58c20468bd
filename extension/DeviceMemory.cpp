#include "extension/DeviceMemory.h"

#include "extension/CustomPaneVstPlugin.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"

#include <algorithm>
#include <cstring>

namespace lx62::extension {

namespace {

// A read that fails counts as 0.
int32_t readOrZero(ILXParmlink* memory, uint16_t param, uint16_t element)
{
    int32_t value = 0;
    if (FAILED(memory->getValue(param, element, &value, 0))) {
        return 0;
    }
    return value;
}

struct EffectKind
{
    uint16_t kind;
    uint16_t prePatch;
    uint16_t postPatch;
};

// Index 0 the channel strip, 1 to 4 the amps (index - 1 = GtrFxType).
EffectKind effectKind(int32_t index)
{
    return index == 0 ? EffectKind{0, kChFxInsPrePatch, kChFxInsPostPatch}
                      : EffectKind{1, kChGtrFxInsPrePatch, kChGtrFxInsPostPatch};
}

} // namespace

bool createParmlink(ILXParmlink** out)
{
    if (!out) {
        return false;
    }
    lx62::com::ComPtr<ILXParmlink> created;
    if (FAILED(
            CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC, IID_ILXParmlink, created.putVoid())) ||
        !created) {
        return false;
    }
    lx62::com::ComPtr<ILXParmlink> memory;
    if (FAILED(created.as(memory)) || !memory) {
        return false;
    }
    created.reset();
    // Its answer is not examined: a memory that could not allocate its image refuses every call.
    memory->initialize();
    *out = memory.detach();
    return true;
}

bool writeIfChanged(ILXParmlink* memory, uint16_t param, uint16_t element, int32_t value)
{
    if (!memory) {
        return false;
    }
    int32_t current = 0;
    if (FAILED(memory->getValue(param, element, &current, 0)) || current == value) {
        return false;
    }
    return SUCCEEDED(memory->setValue(param, element, value, 0, 0, true));
}

bool setControlValue(HostParameter* control, int32_t value, bool notify)
{
    if (!control || control->getValue() == value) {
        return false;
    }
    control->setValue(value, notify ? 1 : 0);
    return true;
}

bool setTaggedControl(const ControlContainer* container, int32_t tag, int32_t value, bool notify)
{
    if (!container) {
        return false;
    }
    for (Korvat::int32 i = 0; i < container->controlCount(); ++i) {
        HostParameter* control = container->controlAt(i);
        if (control && control->getTag() == tag) {
            return setControlValue(control, value, notify);
        }
    }
    return false;
}

bool showDeviceValue(HostParameter* control, ILXParmlink* memory, uint16_t param, uint16_t element)
{
    if (!memory) {
        return false;
    }
    int32_t value = 0;
    if (FAILED(memory->getValue(param, element, &value, 0))) {
        return false;
    }
    return setControlValue(control, value, false);
}

HostMixerFolder* findChildByName(HostMixerFolder* object, const char* name, int depth)
{
    if (!object || !name) {
        return nullptr;
    }
    const Korvat::int32 count = object->countChildren();
    for (Korvat::int32 i = 0; i < count; ++i) {
        HostMixerFolder* child = object->getChild(i);
        const char* childName = child ? child->getName() : nullptr;
        if (childName && std::strcmp(childName, name) == 0) {
            return child;
        }
    }
    if (depth == 0) {
        return nullptr;
    }
    for (Korvat::int32 i = 0; i < count; ++i) {
        if (HostMixerFolder* found = findChildByName(object->getChild(i), name, depth < 0 ? -1 : depth - 1)) {
            return found;
        }
    }
    return nullptr;
}

bool isDeviceListed(IUsbBulk* usbBulk, uint16_t productId)
{
    if (!usbBulk) {
        return false;
    }
    UsbDeviceList list{};
    if (usbBulk->enumerate(&list) != S_OK) {
        CoTaskMemFree(list.items);
        return false;
    }
    lx62::com::TaskMemory<UsbDeviceRecord> items(list.items);
    for (uint32_t i = 0; i < list.count && list.items; ++i) {
        if (list.items[i].productId == productId) {
            return list.items[i].state != 0;
        }
    }
    return false;
}

bool fillValueTexts(ILXParmlink* memory, ValueTextRow* rows, int32_t& count, uint16_t param)
{
    if (!memory || !rows) {
        return false;
    }
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t isSigned = 0;
    if (FAILED(memory->getRange(param, &minimum, &maximum, &isSigned))) {
        return false;
    }
    maximum = std::clamp(maximum, -1, kValueTextMaxRows - 1);
    for (int32_t value = 0; value <= maximum; ++value) {
        LPOLESTR text = nullptr;
        if (FAILED(memory->valueToText(param, 0, value, &text)) || !text) {
            continue;
        }
        lx62::com::TaskMemory<OLECHAR> owned(text);
        size_t length = 0;
        while (length < kValueTextRowUnits - 1 && text[length] != 0) {
            ++length;
        }
        std::copy(text, text + length, rows[value]);
        rows[value][length] = 0;
    }
    count = maximum + 1;
    return true;
}

bool getChannelInsert(ILXParmlink* memory, int32_t& patch, int32_t& position, int32_t& effect, int32_t input)
{
    patch = 0;
    position = 0;
    effect = -1;
    if (!memory || input < 0) {
        return false;
    }
    const auto element = static_cast<uint16_t>(input);
    int32_t pre = readOrZero(memory, kChFxInsPrePatch, element);
    int32_t post = readOrZero(memory, kChFxInsPostPatch, element);
    if (pre != 0 || post != 0) {
        effect = 0;
    } else {
        pre = readOrZero(memory, kChGtrFxInsPrePatch, element);
        post = readOrZero(memory, kChGtrFxInsPostPatch, element);
        if (pre != 0 || post != 0) {
            effect = 1 + readOrZero(memory, kGtrFxType, 0);
        }
    }
    if (pre < 0 || post < 0 || (pre != 0 && post != 0)) {
        return false;
    }
    if (pre != 0) {
        position = 2;
        patch = pre;
    } else if (post != 0) {
        position = 1;
        patch = post;
    }
    return true;
}

bool findChannelWithPatch(ILXParmlink* memory, int32_t patch, int32_t inputCount, int32_t kindIndex,
                          int32_t& input, int32_t& position)
{
    if (!memory || inputCount <= 0 || patch == 0 || kindIndex < 0 || kindIndex > 4) {
        return false;
    }
    const EffectKind kind = effectKind(kindIndex);
    for (int32_t i = 0; i < inputCount; ++i) {
        const auto element = static_cast<uint16_t>(i);
        const int32_t pre = readOrZero(memory, kind.prePatch, element);
        const int32_t post = readOrZero(memory, kind.postPatch, element);
        if ((pre == patch && post == 0) || (pre == 0 && post == patch)) {
            input = i;
            position = 2;
            return true;
        }
    }
    return false;
}

bool applyEffect(ILXParmlink* memory, int32_t action, int32_t kindIndex, int32_t& result, int32_t input)
{
    if (!memory || kindIndex < 0 || kindIndex > 4 || input < 0) {
        return false;
    }
    const EffectKind kind = effectKind(kindIndex);
    const auto element = static_cast<uint16_t>(input);
    if (action == 0) {
        return SUCCEEDED(memory->releaseEffect(kind.kind, element));
    }
    if (action != 1 && action != 2) {
        return false;
    }
    const uint16_t asked = action == 1 ? kind.postPatch : kind.prePatch;
    // The kind already there at that point (another amp type in place of the one inserted) is
    // kept: the device refuses to assign it a second time, and only the amp's type changes.
    if (readOrZero(memory, asked, element) == 0) {
        const HRESULT resource = memory->checkEffectResource(kind.kind, element);
        if (resource < 0 || resource == 256) {
            return false;
        }
        memory->releaseEffect(kind.kind == 0 ? 1 : 0, element);
        if (FAILED(memory->assignEffect(kind.kind, element, action == 1 ? 1 : 0))) {
            return false;
        }
    }
    result = readOrZero(memory, asked, element);
    if (kindIndex >= 1) {
        writeIfChanged(memory, kGtrFxType, 0, kindIndex - 1);
    }
    return true;
}

bool resetChannel(ILXParmlink* memory, int32_t input)
{
    if (!memory || input < 0) {
        return false;
    }
    const auto element = static_cast<uint16_t>(input);
    for (uint16_t param : {kChPhaseOnf, kChHpfOnf, kChSendFxBusLevel}) {
        if (readOrZero(memory, param, element) != 0) {
            memory->setValue(param, element, 0, 0, 0, true);
        }
    }
    memory->releaseEffect(0, element);
    memory->releaseEffect(1, element);
    return true;
}

bool attachWrapper(CustomPaneVstPlugin* wrapper, ILXParmlink* memory, uint16_t element, int32_t mark)
{
    if (!wrapper || !wrapper->component()) {
        return false;
    }
    Korvat::IPtr<IZelvanePlugin> plugin = Korvat::queryInterfaceAs<IZelvanePlugin>(wrapper->component());
    if (!plugin) {
        return false;
    }
    plugin->attachDeviceMemory(memory, element, 0);
    plugin->setDeviceFlag(true);
    wrapper->setMark(mark);
    return true;
}

bool detachWrapper(CustomPaneVstPlugin* wrapper)
{
    if (!wrapper) {
        return false;
    }
    bool detached = false;
    if (wrapper->component()) {
        if (Korvat::IPtr<IZelvanePlugin> plugin =
                Korvat::queryInterfaceAs<IZelvanePlugin>(wrapper->component())) {
            plugin->attachDeviceMemory(nullptr, 0, 0);
            plugin->setDeviceFlag(false);
            detached = true;
        }
    }
    wrapper->setMark(CustomPaneVstPlugin::kMarkFree);
    wrapper->dropCurrentPresetItem();
    return detached;
}

} // namespace lx62::extension
