// The hardware setup window's controller, its two matrices and the reverb-time representation.
#include "extension/HWSetup.h"

#include <cstring>

namespace lx62::extension {

using namespace Korvat;

namespace {

bool isAttribute(const char8* asked, const char* name)
{
    return asked && std::strcmp(asked, name) == 0;
}

} // namespace

bool ZMatrixItemContainer::add(Item item)
{
    if (find(item.row, item.attribute.c_str())) {
        return false;
    }
    items.push_back(std::move(item));
    return true;
}

bool ZMatrixItemContainer::addName(int32 row, const char16_t* text)
{
    Item item;
    item.row = row;
    item.attribute = "name";
    item.kind = Kind::Text;
    item.text = text;
    return add(std::move(item));
}

bool ZMatrixItemContainer::addValue(int32 row, int32 tag, int32 textParameter)
{
    Item item;
    item.row = row;
    item.attribute = "value";
    item.kind = Kind::ControlTag;
    item.tag = tag;
    item.textParameter = textParameter;
    return add(std::move(item));
}

const ZMatrixItemContainer::Item* ZMatrixItemContainer::find(int32 row, const char* attribute) const
{
    if (!attribute) {
        return nullptr;
    }
    for (const Item& item : items) {
        if (item.row == row && item.attribute == attribute) {
            return &item;
        }
    }
    return nullptr;
}

tresult ZReverbMatrixDef::getText(int32 row, const char8* attribute, const char16** text)
{
    if (!text) {
        return kInvalidArgument;
    }
    *text = nullptr;
    const ZMatrixItemContainer::Item* item = reverbItems.find(row, attribute);
    if (!item) {
        return kResultFalse;
    }
    if (item->kind == ZMatrixItemContainer::Kind::Text) {
        *text = item->text;
        return item->text ? kResultOk : kResultFalse;
    }
    PValueContainer* controls = matrixControls();
    HostParameter* control = controls ? controls->findByTag(item->tag) : nullptr;
    if (!control) {
        return kResultFalse;
    }
    displayText[0] = 0;
    control->getDisplayText(displayText, static_cast<int32>(std::size(displayText)));
    displayText[std::size(displayText) - 1] = 0;
    *text = displayText;
    return kResultOk;
}

tresult ZReverbMatrixDef::setText(int32 row, const char8* attribute, const char16* text)
{
    const ZMatrixItemContainer::Item* item = reverbItems.find(row, attribute);
    if (!item || item->kind != ZMatrixItemContainer::Kind::ControlTag || !text) {
        return kResultOk;
    }
    PValueContainer* controls = matrixControls();
    HostParameter* control = controls ? controls->findByTag(item->tag) : nullptr;
    int32 value = 0;
    if (control && matrixTextToValue(item->textParameter, text, value)) {
        control->setValue(value, 1);
    }
    return kResultOk;
}

tresult ZReverbMatrixDef::getState(int32 row, const char8* attribute, uint8* state)
{
    if (!isAttribute(attribute, "state")) {
        return kResultFalse;
    }
    PValueContainer* controls = matrixControls();
    HostParameter* selection = controls ? controls->findByTag(reverbSelectionTag) : nullptr;
    if (!selection || !state) {
        return kResultFalse;
    }
    *state = row == selection->getValue() ? 1 : 0;
    return kResultOk;
}

tresult ZReverbMatrixDef::setState(int32 row, const char8* attribute, int32)
{
    if (!isAttribute(attribute, "state")) {
        return kResultOk;
    }
    PValueContainer* controls = matrixControls();
    if (HostParameter* selection = controls ? controls->findByTag(reverbSelectionTag) : nullptr) {
        selection->setValue(row, 1);
    }
    return kResultOk;
}

tresult ZMasterLevelMatrixDef::getText(int32, const char8*, const char16** text)
{
    if (text) {
        *text = nullptr;
    }
    return kResultFalse;
}

tresult ZRevebTimeRepresentation::textToValue(HostParameter* control, const char16* text)
{
    int32 value = 0;
    if (!control || !text || !representationTextToValue(reverbTimeParameter, text, value)) {
        return kResultFalse;
    }
    control->setValue(value, 1);
    return kResultOk;
}

ZHWSetupController::ZHWSetupController(HostServices* services, ZHWSetupManager* manager)
    : manager(manager), container(services, static_cast<IPlugController*>(this))
{
    if (manager) {
        manager->controllerCreated(&container, this);
    }
}

ZHWSetupController::~ZHWSetupController()
{
    if (manager) {
        manager->controllerGone(&container);
    }
    container.clear();
}

tresult ZHWSetupController::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugController::iid)) {
        *obj = static_cast<IPlugController*>(this);
    } else if (iidEqual(iid, IPlugController2::iid)) {
        *obj = static_cast<IPlugController2*>(this);
    } else if (iidEqual(iid, IPlugController3::iid)) {
        *obj = static_cast<IPlugController3*>(this);
    } else {
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 ZHWSetupController::addRef()
{
    return ++refCount;
}

uint32 ZHWSetupController::release()
{
    const uint32 count = --refCount;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult ZHWSetupController::findControl(const char8* name, FUnknown** control)
{
    if (!control) {
        return kInvalidArgument;
    }
    *control = nullptr;
    HostParameter* found = container.findByName(name);
    if (!found) {
        return kResultFalse;
    }
    *control = found;
    return kResultOk;
}

tresult ZHWSetupController::controlChanged(HostParameter* control, int32 tag)
{
    return manager && manager->controlChanged(control, tag) ? kResultOk : kResultFalse;
}

tresult ZHWSetupController::isFeatureShown(const char8* name)
{
    return manager && manager->isFeatureShown(name) ? kResultOk : kResultFalse;
}

tresult ZHWSetupController::getSubController(const char8* name, IPlugController** controller)
{
    if (!controller) {
        return kInvalidArgument;
    }
    *controller = nullptr;
    if (!name || std::strncmp(name, "hardware", 8) != 0) {
        return kResultFalse;
    }
    *controller = static_cast<IPlugController*>(this);
    addRef();
    return kResultOk;
}

bool ZHWSetupController::matrixTextToValue(int32 param, const char16* text, int32& value)
{
    return manager && manager->textToValue(param, text, value);
}

bool ZHWSetupController::representationTextToValue(int32 param, const char16* text, int32& value)
{
    return manager && manager->textToValue(param, text, value);
}

} // namespace lx62::extension
