// The hardware setup window: its controller (ZHWSetupController, one per window, with the reverb
// routing matrix, the master level matrix and the reverb-time text representation) and the
// service object's part that builds the controls and writes the device (ZHWSetupManager).
#pragma once

#include "extension/PValueContainer.h"
#include "extension/ServiceFlags.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/host/HostParameter.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IMatrixDef.h"
#include "interfaces/host/IPlugController.h"
#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IPlugController3.h"
#include "interfaces/host/IValueStringRepresentation.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace lx62::extension {

class ZHWSetupController;

// Tags of the setup window's controls.
enum SetupTag : Korvat::int32
{
    kTagPageSelect = 2000,
    kTagPageSelect0 = 2001,
    kTagPageSelect1 = 2002,
    kTagPageSelect2 = 2003,
    kTagPhonesSource0 = 3000,
    kTagPhonesSource1 = 3001,
    kTagReverbMatrix = 3100,
    kTagReverbLevel0 = 3101,
    kTagReverbLevel1 = 3102,
    kTagEditReverb = 3103,
    kTagReverbType = 3104,
    kTagReverbTime = 3105,
    kTagReverbDestination = 3106,
    kTagHighPass = 4000,
    kTagInputLevel = 4001,
    kTagLoopBack = 4002,
};

// The null-ended text tables of the setup window (16-bit, living as long as the module).
const char16_t* const* reverbTypeTexts();
const char16_t* const* highPassTexts();
const char16_t* const* phonesSourceTexts();
const char16_t* const* inputLevelTexts();
// The texts of FxRevBus1Level for every value, read from a fresh device memory the first time
// (and again while still empty); null while none could be read. `deviceDefault` gets the
// parameter's default when known.
const char16_t* const* reverbLevelTexts(Korvat::int32* deviceDefault);
// Forgets the reverb-level texts (tests).
void forgetReverbLevelTexts();

// Rows of a routing matrix: per row at most one item per attribute ("name" or "value").
class ZMatrixItemContainer
{
public:
    enum class Kind
    {
        Text,
        ControlTag,
    };
    struct Item
    {
        Korvat::int32 row = 0;
        std::string attribute;
        Kind kind = Kind::Text;
        const char16_t* text = nullptr; // not owned
        Korvat::int32 tag = 0;
        Korvat::int32 textParameter = 0;
    };

    // False when the row has an item of that attribute already.
    bool addName(Korvat::int32 row, const char16_t* text);
    bool addValue(Korvat::int32 row, Korvat::int32 tag, Korvat::int32 textParameter);
    // Null when none.
    const Item* find(Korvat::int32 row, const char* attribute) const;
    size_t size() const { return items.size(); }

private:
    bool add(Item item);
    std::vector<Item> items;
};

// The reverb routing matrix: one row per mix with its name, its return level (the text of the
// level control) and a selection that is the value of reverbDestination.
class ZReverbMatrixDef : public IMatrixDef
{
public:
    // The item's text: "name" its text, "value" the display text of the control with its tag (in
    // a buffer that the next call overwrites). kResultFalse and a null text when the row has no
    // such item or the control is missing: the host must not read a text that was never given.
    Korvat::tresult getText(Korvat::int32 row, const Korvat::char8* attribute,
                            const Korvat::char16** text) override;
    // A "value" item's text parsed by the device (its text parameter) sets the control with
    // notification. kResultOk, also when the text does not parse.
    Korvat::tresult setText(Korvat::int32 row, const Korvat::char8* attribute,
                            const Korvat::char16* text) override;
    // "state": whether the row is the selection control's value; kResultFalse without it.
    Korvat::tresult getState(Korvat::int32 row, const Korvat::char8* attribute,
                             Korvat::uint8* state) override;
    // "state": the selection control set to the row with notification, whatever `value`. kResultOk.
    Korvat::tresult setState(Korvat::int32 row, const Korvat::char8* attribute, Korvat::int32 value) override;

    ZMatrixItemContainer reverbItems;
    Korvat::int32 reverbSelectionTag = -1;

protected:
    ~ZReverbMatrixDef() = default;
    virtual PValueContainer* matrixControls() = 0;
    virtual bool matrixTextToValue(Korvat::int32 param, const Korvat::char16* text, Korvat::int32& value) = 0;

private:
    Korvat::char16 displayText[256] = {};
};

// The master level matrix: announced, without rows.
class ZMasterLevelMatrixDef : public IMatrixDef
{
public:
    // No text: kResultFalse and a null text (a success without text would leave the host reading
    // a pointer never set).
    Korvat::tresult getText(Korvat::int32 row, const Korvat::char8* attribute,
                            const Korvat::char16** text) override;
    Korvat::tresult setText(Korvat::int32, const Korvat::char8*, const Korvat::char16*) override
    {
        return Korvat::kResultFalse;
    }
    Korvat::tresult getState(Korvat::int32, const Korvat::char8*, Korvat::uint8*) override
    {
        return Korvat::kResultFalse;
    }
    Korvat::tresult setState(Korvat::int32, const Korvat::char8*, Korvat::int32) override
    {
        return Korvat::kResultFalse;
    }

    ZMatrixItemContainer masterItems;
    Korvat::int32 masterSelectionTag = -1;

protected:
    ~ZMasterLevelMatrixDef() = default;
};

// The reverb time typed as text, parsed by the device's parser of FxRevTime.
class ZRevebTimeRepresentation : public IValueStringRepresentation
{
public:
    // kResultFalse: the host shows the control's list text.
    Korvat::tresult valueToText(HostParameter*, Korvat::char16*, Korvat::int32) override
    {
        return Korvat::kResultFalse;
    }
    // The parsed value set with notification: kResultOk; kResultFalse when it does not parse.
    Korvat::tresult textToValue(HostParameter* control, const Korvat::char16* text) override;

    Korvat::int32 reverbTimeParameter = -1;

protected:
    ~ZRevebTimeRepresentation() = default;
    virtual bool representationTextToValue(Korvat::int32 param, const Korvat::char16* text,
                                           Korvat::int32& value) = 0;
};

// The service object's part of the setup window. Host main thread.
class ZHWSetupManager
{
public:
    // True for "showHeadphoneRouting", "showReverbRouting", "showMasterLevel", "showSettings" and
    // "showOutputRouting".
    virtual bool isFeatureShown(const char* name);
    // Keeps the container as the setup window's and builds every control: true.
    virtual bool controllerCreated(PValueContainer* container, ZHWSetupController* controller);
    // A user change of a setup control: true when it was handled (for the device's controls:
    // when a changed value was written).
    virtual bool controlChanged(HostParameter* control, Korvat::int32 tag);
    // The device's parser (element 0). False without device memory or when the text does not parse.
    virtual bool textToValue(Korvat::int32 param, const Korvat::char16* text, Korvat::int32& value);

    // Builds (or reuses) the control of `tag` in `container` and shows the device's value.
    void buildControl(Korvat::int32 tag, PValueContainer* container, ZHWSetupController* controller);
    // The controller goes away: its container is forgotten when it is the setup window's.
    void controllerGone(PValueContainer* container);
    // Idle: the reverb-time list gets the device's texts, default and value.
    void fillReverbTimeList();
    // The input pane's page buttons: page 0 (phones) or 1 (reverb) shown in the open setup
    // window (brought forward), or in the one opened next.
    void selectSetupPage(Korvat::int32 page);

    // The setup window's controls (not held), while a window is open.
    PValueContainer* setupControls = nullptr;
    // The page shown when the next setup window is built.
    Korvat::int32 setupTab = 0;

protected:
    virtual ~ZHWSetupManager() = default;
    // What the manager needs of the service object.
    virtual ILXParmlink* setupParmlink() = 0;
    virtual HostServices* setupServices() = 0;
    virtual ServiceFlags& setupFlags() = 0;
    virtual bool isReverbEditorOpen() = 0;
    // The open setup window (no reference added), or null.
    virtual HostWindow* openSetupWindow() = 0;

private:
    void buildReverbMatrix(PValueContainer* container, ZHWSetupController* controller);
};

// The controller of one setup window. Made with one reference; the host holds it while the window
// is open.
class ZHWSetupController final : public IPlugController,
                                 public IPlugController2,
                                 public IPlugController3,
                                 public ZReverbMatrixDef,
                                 public ZMasterLevelMatrixDef,
                                 public ZRevebTimeRepresentation
{
public:
    // Registers with the manager, which builds the controls.
    ZHWSetupController(HostServices* services, ZHWSetupManager* manager);
    ZHWSetupController(const ZHWSetupController&) = delete;
    ZHWSetupController& operator=(const ZHWSetupController&) = delete;

    // FUnknown and IPlugController give the controller; IPlugController2 and 3 their faces.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // IPlugController: the control of that name (no reference added); kResultFalse when none.
    Korvat::tresult findControl(const Korvat::char8* name, Korvat::FUnknown** control) override;
    Korvat::tresult controlChanged(HostParameter* control, Korvat::int32 tag) override;
    // IPlugController2
    Korvat::tresult isFeatureShown(const Korvat::char8* name) override;
    // IPlugController3: itself for names starting with "hardware".
    Korvat::tresult getSubController(const Korvat::char8* name, IPlugController** controller) override;

    PValueContainer& controls() { return container; }
    IMatrixDef* reverbMatrix() { return static_cast<ZReverbMatrixDef*>(this); }
    IMatrixDef* masterLevelMatrix() { return static_cast<ZMasterLevelMatrixDef*>(this); }
    IValueStringRepresentation* reverbTimeRepresentation() { return this; }

private:
    ~ZHWSetupController();
    PValueContainer* matrixControls() override { return &container; }
    bool matrixTextToValue(Korvat::int32 param, const Korvat::char16* text, Korvat::int32& value) override;
    bool representationTextToValue(Korvat::int32 param, const Korvat::char16* text,
                                   Korvat::int32& value) override;

    std::atomic<Korvat::uint32> refCount{1};
    ZHWSetupManager* manager;
    PValueContainer container;
};

} // namespace lx62::extension
