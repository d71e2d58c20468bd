#include "extension/PValueContainer.h"

#include "interfaces/host/HostListControl.h"
#include "interfaces/host/HostValueControl.h"

#include <cstring>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr int32 kFlagShown = 1;
constexpr int32 kFlagStepped = 16;

void setDefault(HostParameter* control, float value)
{
    if (IPtr<HostValueControl> settings = queryInterfaceAs<HostValueControl>(control)) {
        settings->setDefaultValue(value);
    }
}

void setFlag(HostParameter* control, int32 flag)
{
    if (IPtr<HostValueControl> settings = queryInterfaceAs<HostValueControl>(control)) {
        settings->setFlag(flag, 0);
    }
}

} // namespace

PValueContainer::PValueContainer(HostServices* services, IPlugController* owner)
    : services_(services), owner_(owner)
{
}

PValueContainer::~PValueContainer()
{
    clear();
}

IPtr<HostParameter> PValueContainer::create(const FUID& kindIid)
{
    void* made = nullptr;
    if (!services_ || services_->getClassManager(kindIid, &made) != kResultOk || !made) {
        return {};
    }
    // The host hands a control out as its HostParameter face, whatever the kind.
    return owned(static_cast<HostParameter*>(static_cast<FUnknown*>(made)));
}

HostParameter* PValueContainer::keep(IPtr<HostParameter> control, int32 tag, const char* name)
{
    if (!control) {
        return nullptr;
    }
    if (owner_) {
        control->setOwner(owner_, tag);
    }
    if (!list.add(PValueEntry{control, name ? name : ""})) {
        return nullptr;
    }
    return control.get();
}

HostParameter* PValueContainer::addToggle(int32 tag, const char* name)
{
    IPtr<HostParameter> control = create(HostOnOffParameter::iid);
    if (!control) {
        return nullptr;
    }
    control->setValue(0, 0);
    setDefault(control, 0.0f);
    setFlag(control, kFlagShown);
    return keep(control, tag, name);
}

HostParameter* PValueContainer::addRange(int32 tag, const char* name, int32 maximum, int32 value)
{
    IPtr<HostParameter> control = create(HostSteppedParameter::iid);
    if (!control) {
        return nullptr;
    }
    control->setMinimum(0);
    control->setMaximum(maximum);
    control->setValue(value, 0);
    setDefault(control, static_cast<float>(value));
    setFlag(control, kFlagShown);
    setFlag(control, kFlagStepped);
    return keep(control, tag, name);
}

HostParameter* PValueContainer::addText(int32 tag, const char16_t* text)
{
    IPtr<HostParameter> control = create(HostTextParameter::iid);
    if (!control) {
        return nullptr;
    }
    control->setText(text, 0);
    setFlag(control, kFlagShown);
    return keep(control, tag, "phonesSource0");
}

HostParameter* PValueContainer::addList(int32 tag, const char* name, const char16_t* const* texts)
{
    IPtr<HostParameter> control = create(HostListParameter::iid);
    if (!control) {
        return nullptr;
    }
    if (texts) {
        if (IPtr<HostListControl> listControl = queryInterfaceAs<HostListControl>(control)) {
            listControl->setTexts(texts);
        }
        if (texts[0]) {
            control->setText(texts[0], 0);
        }
    }
    setFlag(control, kFlagShown);
    return keep(control, tag, name);
}

bool PValueContainer::addExisting(HostParameter* object, int32 tag)
{
    return append(object, tag, "reverbMatrix");
}

bool PValueContainer::append(HostParameter* object, int32 tag, const char* name)
{
    return object && keep(IPtr<HostParameter>(object), tag, name) != nullptr;
}

HostParameter* PValueContainer::findByTag(int32 tag) const
{
    for (int32 i = 0; i < list.total(); ++i) {
        HostParameter* control = list.at(i).control.get();
        if (control && control->getTag() == tag) {
            return control;
        }
    }
    return nullptr;
}

HostParameter* PValueContainer::findByName(const char* name) const
{
    if (!name) {
        return nullptr;
    }
    for (int32 i = 0; i < list.total(); ++i) {
        const PValueEntry& entry = list.at(i);
        if (entry.name == name) {
            return entry.control.get();
        }
    }
    return nullptr;
}

void PValueContainer::clear()
{
    // The controls go after the list is empty: a control's release may call back into it.
    PValueList released;
    for (int32 i = 0; i < list.total(); ++i) {
        released.add(list.at(i));
    }
    list.removeAll();
}

int32 PValueContainer::controlCount() const
{
    return list.total();
}

HostParameter* PValueContainer::controlAt(int32 index) const
{
    if (index < 0 || index >= list.total()) {
        return nullptr;
    }
    return list.at(index).control.get();
}

} // namespace lx62::extension
