// The host's controls (host parameter objects) that an extension's window or pane binds by name:
// on/off, stepped, text and list controls and the routing matrix, created through HostServices.
// Each keeps its state in plain C++ for the renderer and for tests, and offers the operations a
// person does (set a value, type a text, pick a matrix row), which tell the control's owner.
#pragma once

#include "interfaces/host/HostListControl.h"
#include "interfaces/host/HostMatrixControl.h"
#include "interfaces/host/HostParameter.h"
#include "interfaces/host/HostSlots.h"
#include "interfaces/host/HostValueControl.h"
#include "interfaces/host/HostValueRepresentationHolder.h"
#include "interfaces/host/IMatrixDef.h"
#include "interfaces/host/IPlugController.h"
#include "interfaces/host/IValueStringRepresentation.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"

#include <map>
#include <string>
#include <vector>

namespace lx62::dawhost {

class ServiceLocator;

enum class ControlKind
{
    OnOff,
    Stepped,
    Text,
    List,
    Matrix,
};

// The name of a kind ("onoff", "stepped", "text", "list", "matrix").
const char* controlKindName(ControlKind kind);

// One row of a matrix as its definition tells it.
struct MatrixRow
{
    std::u16string name;
    std::u16string value;
    bool hasName = false;
    bool hasValue = false;
    bool selected = false;
    bool hasState = false;
};

// A host control. HostServices hands it out for the kind's id (HostOnOffParameter::iid, ...,
// kHostMatrixClassId) as its HostParameter face: the four kind interfaces add nothing to the
// base's table but their ids. It also answers HostValueControl, HostValueRepresentationHolder,
// HostListControl (list controls) and HostMatrixControl (the matrix).
//
// The owner (IPlugController), the representation and the matrix definition are not held: they
// belong to the window's controller, which holds its controls and outlives them (holding them
// here would keep the controller alive forever).
//
// Host main thread.
class HostControl : public Korvat::FObject,
                    public HostParameter,
                    public HostValueControl,
                    public HostListControl,
                    public HostValueRepresentationHolder,
                    public HostMatrixControl
{
public:
    explicit HostControl(ControlKind kind) : kind_(kind) {}

    // The stand-in's control behind a face the host handed out (HostParameter or any of its
    // interfaces): null for anything else.
    static HostControl* from(Korvat::FUnknown* object);
    static HostControl* from(HostParameter* control);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("HostControl", Korvat::FObject)

    // HostParameter
    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    Korvat::int32 getValue() override { return value_; }
    // Back to the default value (set by setDefaultValue, else the minimum); the owner is not told.
    Korvat::tresult reset(Korvat::int32 mode) override;
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    Korvat::tresult setOwner(IPlugController* owner, Korvat::int32 tag) override;
    LX62_HOST_SLOT_UNUSED(10)
    Korvat::int32 getTag() override { return tag_; }
    LX62_HOST_SLOT_UNUSED(12)
    LX62_HOST_SLOT_UNUSED(13)
    LX62_HOST_SLOT_UNUSED(14)
    LX62_HOST_SLOT_UNUSED(15)
    LX62_HOST_SLOT_UNUSED(16)
    // displayText(), cut to size - 1 units and terminated. kInvalidArgument for no buffer or size.
    Korvat::tresult getDisplayText(Korvat::char16* text, Korvat::int32 size) override;
    Korvat::tresult setText(const Korvat::char16* text, Korvat::int32 flags) override;
    // The value as given (a person's changes stay in range, the extension's are taken as they
    // come); with notify 1 the owner hears it (controlChanged), changed or not.
    Korvat::tresult setValue(Korvat::int32 value, Korvat::int32 notify) override;
    Korvat::tresult setMinimum(Korvat::int32 minimum) override;
    Korvat::tresult setMaximum(Korvat::int32 maximum) override;

    // HostValueControl
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(11)
    LX62_HOST_SLOT_UNUSED(17)
    LX62_HOST_SLOT_UNUSED(18)
    LX62_HOST_SLOT_UNUSED(19)
    LX62_HOST_SLOT_UNUSED(20)
    LX62_HOST_SLOT_UNUSED(21)
    LX62_HOST_SLOT_UNUSED(22)
    LX62_HOST_SLOT_UNUSED(23)
    LX62_HOST_SLOT_UNUSED(24)
    LX62_HOST_SLOT_UNUSED(25)
    LX62_HOST_SLOT_UNUSED(26)
    LX62_HOST_SLOT_UNUSED(27)
    LX62_HOST_SLOT_UNUSED(28)
    LX62_HOST_SLOT_UNUSED(29)
    LX62_HOST_SLOT_UNUSED(30)
    LX62_HOST_SLOT_UNUSED(31)
    Korvat::tresult setDefaultValue(float value) override;
    LX62_HOST_SLOT_UNUSED(33)
    LX62_HOST_SLOT_UNUSED(34)
    Korvat::tresult setFlag(Korvat::int32 flag, Korvat::int32 state) override;

    // HostListControl: the texts are copied; the range becomes 0 to count - 1.
    Korvat::tresult setTexts(const Korvat::char16* const* texts) override;
    Korvat::tresult clearTexts() override;

    // HostValueRepresentationHolder
    Korvat::tresult setRepresentation(IValueStringRepresentation* representation) override;

    // HostMatrixControl
    Korvat::tresult setDefinition(IMatrixDef* definition) override;
    Korvat::tresult setRowCount(Korvat::int32 rows) override;
    Korvat::tresult refreshRow(Korvat::int32 row) override;
    Korvat::tresult setOption(Korvat::int32 option) override;
    Korvat::int32 getRowCount() override { return rowCount_; }

    // What the renderer and tests read.
    ControlKind kind() const { return kind_; }
    Korvat::int32 value() const { return value_; }
    Korvat::int32 minimum() const { return minimum_; }
    Korvat::int32 maximum() const { return maximum_; }
    float defaultValue() const { return defaultValue_; }
    bool hasDefaultValue() const { return hasDefault_; }
    // The state set for a flag (setFlag), -1 when never set.
    Korvat::int32 flag(Korvat::int32 flag) const;
    const std::vector<std::u16string>& texts() const { return texts_; }
    // The text a text control was given (setText).
    const std::u16string& shownText() const { return shownText_; }
    // What the control shows: a representation's text when it gives one, else the list text of
    // the value, else the text a text control was given, else "On"/"Off" for an on/off control,
    // else the value in decimal.
    std::u16string displayText();
    // The list text of the value, or empty when there is none.
    std::u16string listText() const;
    Korvat::int32 tag() const { return tag_; }
    IPlugController* owner() const { return owner_; }
    IValueStringRepresentation* representation() const { return representation_; }
    IMatrixDef* definition() const { return definition_; }
    Korvat::int32 option() const { return option_; }
    // Refreshes asked by the extension, per row.
    int refreshCount(Korvat::int32 row) const;
    // The matrix rows as the definition answers them now.
    std::vector<MatrixRow> matrixRows();

    // A person sets the value (kept in range: the list's texts, else minimum to maximum) and the
    // owner hears it: the owner's answer (kResultOk without owner). kResultFalse when the control
    // cannot take a value (text, matrix).
    Korvat::tresult userSetValue(Korvat::int32 value);
    // A person types a text: through the representation when there is one, else a list text
    // chooses its entry, a number the list text that stands for its value ("2.5" the "2.50"
    // shown), and on a control without numbers shown a whole number is taken as the value; the
    // owner hears it. kResultFalse when the text reads as no value (whatever the owner answers: it
    // answers false where it wrote nothing new).
    Korvat::tresult userTypeText(const std::u16string& text);
    // A person selects a matrix row (its state); kResultFalse without definition or row.
    Korvat::tresult userSelectRow(Korvat::int32 row);
    // A person types the value text of a matrix row; the definition's answer.
    Korvat::tresult userTypeRowText(Korvat::int32 row, const std::u16string& text);

private:
    // IPlugController::controlChanged of the owner: its answer.
    Korvat::tresult tellOwner();
    // The range a person's value is kept in.
    Korvat::int32 userMaximum() const;

    ControlKind kind_;
    Korvat::int32 value_ = 0;
    Korvat::int32 minimum_ = 0;
    Korvat::int32 maximum_ = 1;
    float defaultValue_ = 0.0f;
    bool hasDefault_ = false;
    std::map<Korvat::int32, Korvat::int32> flags_;
    std::vector<std::u16string> texts_;
    std::u16string shownText_;
    Korvat::int32 tag_ = -1;
    IPlugController* owner_ = nullptr;
    IValueStringRepresentation* representation_ = nullptr;
    IMatrixDef* definition_ = nullptr;
    Korvat::int32 rowCount_ = 0;
    Korvat::int32 option_ = 0;
    std::map<Korvat::int32, int> refreshes_;
};

// The host's control classes offered through HostServices: the four kinds and the matrix, each
// ask a new control.
void addControlClasses(ServiceLocator& services);

} // namespace lx62::dawhost
