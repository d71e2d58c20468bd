// Small host objects for the extension's tests: controls with tags, their containers, and a tree
// of host mixer folders.
#pragma once

#include "extension/DeviceMemory.h"
#include "interfaces/host/HostMatrixControl.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostParameter.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::extension::testing {

// A host control: its tag, its value, and every setValue with its notify flag.
class FakeControl : public Korvat::FObject, public HostParameter
{
public:
    explicit FakeControl(Korvat::int32 tag, Korvat::int32 value = 0) : tag(tag), value(value) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override
    {
        if (obj && Korvat::answerInterface<HostParameter>(this, iid, obj)) {
            return Korvat::kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    Korvat::int32 getValue() override { return value; }
    Korvat::tresult reset(Korvat::int32) override { return Korvat::kResultOk; }
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    Korvat::tresult setOwner(IPlugController*, Korvat::int32) override { return Korvat::kResultOk; }
    LX62_HOST_SLOT_UNUSED(10)
    Korvat::int32 getTag() override { return tag; }
    LX62_HOST_SLOT_UNUSED(12)
    LX62_HOST_SLOT_UNUSED(13)
    LX62_HOST_SLOT_UNUSED(14)
    LX62_HOST_SLOT_UNUSED(15)
    LX62_HOST_SLOT_UNUSED(16)
    Korvat::tresult getDisplayText(Korvat::char16*, Korvat::int32) override { return Korvat::kResultFalse; }
    Korvat::tresult setText(const Korvat::char16*, Korvat::int32) override { return Korvat::kResultOk; }
    Korvat::tresult setValue(Korvat::int32 newValue, Korvat::int32 notify) override
    {
        value = newValue;
        notifications.push_back(notify);
        return Korvat::kResultOk;
    }
    Korvat::tresult setMinimum(Korvat::int32) override { return Korvat::kResultOk; }
    Korvat::tresult setMaximum(Korvat::int32) override { return Korvat::kResultOk; }

    Korvat::int32 tag;
    Korvat::int32 value;
    std::vector<Korvat::int32> notifications;
};

// The reverb routing matrix of the setup window: a control that also counts row refreshes.
class FakeMatrix : public FakeControl, public HostMatrixControl
{
public:
    FakeMatrix(Korvat::int32 tag, Korvat::int32 rows) : FakeControl(tag), rows(rows) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override
    {
        if (obj && Korvat::answerInterface<HostMatrixControl>(this, iid, obj)) {
            return Korvat::kResultOk;
        }
        return FakeControl::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::tresult setDefinition(IMatrixDef*) override { return Korvat::kResultOk; }
    Korvat::tresult setRowCount(Korvat::int32 count) override
    {
        rows = count;
        return Korvat::kResultOk;
    }
    Korvat::tresult refreshRow(Korvat::int32 row) override
    {
        refreshed.push_back(row);
        return Korvat::kResultOk;
    }
    Korvat::tresult setOption(Korvat::int32) override { return Korvat::kResultOk; }
    LX62_HOST_SLOT_UNUSED(7)
    Korvat::int32 getRowCount() override { return rows; }

    Korvat::int32 rows;
    std::vector<Korvat::int32> refreshed;
};

class FakeContainer : public ControlContainer
{
public:
    FakeControl* add(Korvat::int32 tag, Korvat::int32 value = 0)
    {
        controls.push_back(Korvat::owned(new FakeControl(tag, value)));
        return controls.back().get();
    }
    FakeMatrix* addMatrix(Korvat::int32 tag, Korvat::int32 rows)
    {
        auto* matrix = new FakeMatrix(tag, rows);
        controls.push_back(Korvat::owned<FakeControl>(matrix));
        return matrix;
    }
    FakeControl* find(Korvat::int32 tag) const
    {
        for (const auto& control : controls) {
            if (control->tag == tag) {
                return control.get();
            }
        }
        return nullptr;
    }
    Korvat::int32 controlCount() const override { return static_cast<Korvat::int32>(controls.size()); }
    HostParameter* controlAt(Korvat::int32 index) const override
    {
        return index >= 0 && index < controlCount() ? controls[static_cast<size_t>(index)].get() : nullptr;
    }

    std::vector<Korvat::IPtr<FakeControl>> controls;
};

// A node of the host mixer's tree.
class FakeFolder : public Korvat::FObject, public HostMixerFolder
{
public:
    explicit FakeFolder(std::string name) : name(std::move(name)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override
    {
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    const Korvat::char8* getName() override { return name.c_str(); }
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    LX62_HOST_SLOT_UNUSED(9)
    Korvat::int32 countChildren() override { return static_cast<Korvat::int32>(children.size()); }
    HostMixerFolder* getChild(Korvat::int32 index) override
    {
        return index >= 0 && index < countChildren() ? children[static_cast<size_t>(index)].get() : nullptr;
    }

    FakeFolder* add(const std::string& childName)
    {
        children.push_back(Korvat::owned(new FakeFolder(childName)));
        return children.back().get();
    }

    std::string name;
    std::vector<Korvat::IPtr<FakeFolder>> children;
};

} // namespace lx62::extension::testing
