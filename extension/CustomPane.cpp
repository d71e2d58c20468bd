#include "extension/CustomPane.h"

#include "extension/DeviceMemory.h"
#include "extension/HostService.h"
#include "extension/WidenedText.h"
#include "interfaces/host/HostPanePreparation.h"
#include "interfaces/host/HostValueControl.h"
#include "interfaces/host/HostViewPreparation.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr const char* kInputPortNames[] = {"LX62 Input 1", "LX62 Input 2", "LX62 Input 3",
                                           "LX62 Input 4", "LX62 Input 5", "LX62 Input 6"};

constexpr const char16_t* kMonoEffectTypes[] = {u"ChStrp", u"Clean", u"Crnch", u"Lead", u"Drive", nullptr};
constexpr const char16_t* kStereoEffectTypes[] = {u"ChStrp", nullptr};

// The check of the device's effect resources that refuses the effect.
constexpr HRESULT kNoResource = 256;

// Window slots.
constexpr int kSetupWindowSlot = 0;
constexpr int kReverbWindowSlot = 1;
constexpr int insertWindowSlot(int pane)
{
    return 2 + pane;
}

// The preparation of pane views runs once per module, at its first pane view.
bool viewPreparationDue = true;

// The device texts of a parameter for a list control, fetched once for the module from a
// temporary device memory (its default image), with the parameter's default.
class ValueTextList
{
public:
    explicit ValueTextList(uint16_t param) : param(param) {}

    // Fetched when still empty: true when the texts are there.
    bool fetch()
    {
        if (!pointers.empty()) {
            return true;
        }
        lx62::com::ComPtr<ILXParmlink> memory;
        if (!createParmlink(memory.put())) {
            return false;
        }
        int32_t value = 0;
        int32_t isSigned = 0;
        if (SUCCEEDED(memory->getDefault(param, &value, &isSigned, 0))) {
            defaultValue = value;
            hasDefault = true;
        }
        auto rows = std::make_unique<ValueTextRow[]>(kValueTextMaxRows);
        for (int i = 0; i < kValueTextMaxRows; ++i) {
            rows[static_cast<size_t>(i)][0] = 0;
        }
        int32_t count = 0;
        if (!fillValueTexts(memory.get(), rows.get(), count, param) || count <= 0) {
            return false;
        }
        texts.clear();
        for (int32_t i = 0; i < count && i < kValueTextMaxRows; ++i) {
            texts.emplace_back(rows[static_cast<size_t>(i)]);
        }
        for (const std::u16string& text : texts) {
            pointers.push_back(text.c_str());
        }
        pointers.push_back(nullptr);
        return true;
    }
    // The null-ended texts, or null while there are none.
    const char16_t* const* table() const { return pointers.empty() ? nullptr : pointers.data(); }
    bool hasDefault = false;
    int32_t defaultValue = 0;

private:
    uint16_t param;
    std::vector<std::u16string> texts;
    std::vector<const char16_t*> pointers;
};

// Shared by all panes for the life of the module; each list takes the texts of the parameter it
// shows.
ValueTextList reverbSendTexts{kChSendFxBusLevel};

// The insert knobs' lists, in the order of kInsertKnobs.
std::vector<ValueTextList> makeKnobTexts()
{
    std::vector<ValueTextList> lists;
    for (const InsertKnob& knob : kInsertKnobs) {
        lists.emplace_back(knob.param);
    }
    return lists;
}
std::vector<ValueTextList> knobTexts = makeKnobTexts();

ValueTextList& knobTextsOf(const InsertKnob& knob)
{
    return knobTexts[static_cast<size_t>(&knob - kInsertKnobs.data())];
}

// A list control with the device texts of its parameter and the parameter's device default.
HostParameter* addDeviceList(PValueContainer& container, int32 tag, const char* name, ValueTextList& list)
{
    list.fetch();
    HostParameter* control = container.addList(tag, name, list.table());
    if (control && list.hasDefault) {
        if (IPtr<HostValueControl> value = queryInterfaceAs<HostValueControl>(control)) {
            value->setDefaultValue(static_cast<float>(list.defaultValue));
        }
    }
    return control;
}

} // namespace

bool findInputEntry(ILXParmlink* memory, int32_t input, int32_t& index, bool& paired)
{
    int32_t pair = 0;
    paired = memory && input >= 0 && input <= 0xFFFF &&
             SUCCEEDED(memory->getValue(kChPairOnf, static_cast<uint16_t>(input), &pair, 0)) && pair != 0;
    for (int32_t i = 0; i < kPaneCount; ++i) {
        const InputEntry& entry = kInputTable[static_cast<size_t>(i)];
        if (paired) {
            const int32_t first = input % 2 == 0 ? input : input - 1;
            if (entry.kind == 2 && entry.first == first && entry.second == first + 1) {
                index = i;
                return true;
            }
        } else if (entry.first == input) {
            // The single entry comes first.
            index = i;
            return true;
        }
    }
    return false;
}

const char16_t* inputPortName(int32_t input)
{
    return input >= 0 && input < 6 ? widenText(kInputPortNames[input]) : nullptr;
}

ZCustomPaneManager::~ZCustomPaneManager()
{
    for (ZCustomPaneController* controller : controllers) {
        controller->forgetManager();
    }
}

void ZCustomPaneManager::controllerCreated(ZCustomPaneController* controller)
{
    controllers.push_back(controller);
}

void ZCustomPaneManager::controllerDestroyed(ZCustomPaneController* controller)
{
    controllers.erase(std::remove(controllers.begin(), controllers.end(), controller), controllers.end());
    paneDestroyed(&controller->controls(), controller->paneIndex());
}

PValueContainer* ZCustomPaneManager::paneContainer(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? paneControls[static_cast<size_t>(pane)] : nullptr;
}

void ZCustomPaneManager::forgetPane(int pane)
{
    if (pane >= 0 && pane < kPaneCount) {
        paneControls[static_cast<size_t>(pane)] = nullptr;
    }
}

void ZCustomPaneManager::forgetPanes()
{
    paneControls.fill(nullptr);
}

void ZCustomPaneManager::paneDestroyed(PValueContainer* container, int32 pane)
{
    // The device's changes must not reach the controls of a pane that is gone.
    if (pane >= 0 && pane < kPaneCount && paneControls[static_cast<size_t>(pane)] == container) {
        paneControls[static_cast<size_t>(pane)] = nullptr;
    }
}

bool ZCustomPaneManager::createPaneView(FUnknown** view, IPlugController* controller,
                                        bool inChannelSettingsWindow)
{
    if (!view) {
        return false;
    }
    *view = nullptr;
    HostSkinRegistry* skins = paneSkins();
    if (viewPreparationDue) {
        viewPreparationDue = false;
        IPtr<HostPanePreparation> object = hostService<HostPanePreparation>(paneServices());
        IPtr<HostViewPreparation> views = skins ? queryInterfaceAs<HostViewPreparation>(skins) : nullptr;
        IPtr<HostPanePreparation> preparation =
            views ? queryInterfaceAs<HostPanePreparation>(views) : nullptr;
        if (object && preparation) {
            preparation->prepare(object);
        }
    }
    if (!skins) {
        return false;
    }
    const char* templateName =
        inChannelSettingsWindow ? "ZelvaneInputHardwareAndOldStyleMixerOnChannelSettingWindow"
        : paneFlags().newerHostGeneration.load() ? "ZelvaneInputHardwareAndTavorin7StyleMixer"
                                                 : "ZelvaneInputHardwareAndOldStyleMixer";
    return skins->createView(templateName, controller, view) == kResultOk;
}

bool ZCustomPaneManager::isFeatureShown(const char8* name, int32 pane)
{
    if (!name) {
        return false;
    }
    const std::string feature(name);
    if (feature == "hasHardwareCustomPane" || feature == "hasInserts" || feature == "showSetupPhones" ||
        feature == "showReverb" || feature == "showSetupReverb" || feature == "showPhaseInvert") {
        return true;
    }
    if (feature == "showInserts") {
        return paneFlags().dspAvailable.load();
    }
    // The knobs of the effect inserted on the pane's own input only: with nothing inserted none,
    // with the channel strip Drive and Morph, with an amp that amp's Level.
    if (const InsertKnob* knob = insertKnobOfFeature(name)) {
        return paneFlags().dspAvailable.load() && pane >= 0 && pane < kPaneCount &&
               offersKnob(*knob, readInsert(paneParmlink(), kInputTable[static_cast<size_t>(pane)].first));
    }
    if (feature == "showPhantomPower" || feature == "showHighPassFilter") {
        // Inputs 5 and 6 have neither.
        return pane != 4 && pane != 5 && pane != 8;
    }
    return false;
}

bool ZCustomPaneManager::paneCreated(PValueContainer* container, int32 pane)
{
    if (pane >= 0 && pane < kPaneCount) {
        paneControls[static_cast<size_t>(pane)] = container;
    }
    for (int32 tag = kPanePhaseInvert; tag <= kPaneCrunchOutput; ++tag) {
        buildControl(tag, container, pane);
    }
    buildControl(kPaneLeadOutput, container, pane);
    buildControl(kPaneDriveOutput, container, pane);
    return true;
}

void ZCustomPaneManager::buildControl(int32 tag, PValueContainer* container, int32 pane)
{
    ILXParmlink* memory = paneParmlink();
    if (!memory || !container || tag == kPaneUnused) {
        return;
    }
    const bool bound = pane >= 0 && pane < kPaneCount;
    const InputEntry* entry = bound ? &kInputTable[static_cast<size_t>(pane)] : nullptr;
    const auto element = static_cast<uint16_t>(entry ? entry->first : 0);
    HostParameter* control = container->findByTag(tag);
    const auto make = [&](auto&& builder) {
        if (!control) {
            control = builder();
        }
        return control != nullptr;
    };
    switch (tag) {
    case kPanePhaseInvert:
        if (make([&] { return container->addToggle(tag, "phaseInvert"); }) && bound) {
            showDeviceValue(control, memory, kChPhaseOnf, element);
        }
        break;
    case kPaneHighPassFilter:
        if (make([&] { return container->addToggle(tag, "highPassFilter"); }) && bound) {
            showDeviceValue(control, memory, kChHpfOnf, element);
        }
        break;
    case kPaneReverbSend:
        if (make([&] { return addDeviceList(*container, tag, "reverbSend", reverbSendTexts); }) && bound) {
            showDeviceValue(control, memory, kChSendFxBusLevel, element);
        }
        break;
    case kPaneEditReverb:
        if (make([&] { return container->addToggle(tag, "editReverb"); }) && bound) {
            setControlValue(control, paneWindow(kReverbWindowSlot) ? 1 : 0, false);
        }
        break;
    case kPanePagePhones:
        make([&] { return container->addToggle(tag, "pagePhones"); });
        break;
    case kPanePageReverb:
        make([&] { return container->addToggle(tag, "pageReverb"); });
        break;
    case kPanePhantomPower:
        // Phantom power comes per input pair.
        if (make([&] { return container->addToggle(tag, "phantomPower"); }) && bound) {
            showDeviceValue(control, memory, kHaP48VOnf, static_cast<uint16_t>(element / 2));
        }
        break;
    case kPaneInsertMode:
        if (make([&] { return container->addRange(tag, "insertMode", 2, 1); }) && bound) {
            showInsert(container, memory, element);
        }
        break;
    case kPaneEditInsert:
        if (make([&] { return container->addToggle(tag, "editInsert"); }) && bound) {
            setControlValue(control, paneWindow(insertWindowSlot(pane)) ? 1 : 0, false);
        }
        break;
    case kPaneEffectType:
        if (!entry) {
            break;
        }
        if (make([&] {
                return container->addList(tag, "effectType",
                                          entry->kind == 1 ? kMonoEffectTypes : kStereoEffectTypes);
            })) {
            showInsert(container, memory, element);
        }
        break;
    default:
        // Drive, Morph and the amps' Levels show the values of the effect inserted on the pane's
        // own input.
        if (const InsertKnob* knob = insertKnob(tag)) {
            if (make([&] { return addDeviceList(*container, tag, knob->name, knobTextsOf(*knob)); }) && bound) {
                showInsert(container, memory, element);
            }
        }
        break;
    }
}

void ZCustomPaneManager::changePage(int32 page, bool& answer)
{
    if (HostWindow* setup = paneWindow(kSetupWindowSlot)) {
        setup->bringToFront("Devices", "Audio Hardware Setup   ", false);
        // The setup window's page button; its change selects the page.
        answer = setTaggedControl(paneSetupControls(), page == 0 ? 2001 : 2002, 1, true);
        return;
    }
    setPaneSetupTab(page);
    paneFlags().toggleSetupWindow = true;
    answer = true;
}

bool ZCustomPaneManager::controlChanged(HostParameter* control, int32 tag, int32 pane)
{
    ILXParmlink* memory = paneParmlink();
    if (!memory || !control || pane < 0 || pane >= kPaneCount || !paneControls[static_cast<size_t>(pane)]) {
        return false;
    }
    PValueContainer* container = paneControls[static_cast<size_t>(pane)];
    const InputEntry& entry = kInputTable[static_cast<size_t>(pane)];
    const auto element = static_cast<uint16_t>(entry.first);
    const int32_t v = control->getValue();
    ServiceFlags& flags = paneFlags();
    switch (tag) {
    case kPanePhaseInvert: {
        const bool first = writeIfChanged(memory, kChPhaseOnf, element, v);
        if (entry.kind == 2) {
            writeIfChanged(memory, kChPhaseOnf, static_cast<uint16_t>(entry.second), v);
        }
        return first;
    }
    case kPaneHighPassFilter:
        return writeIfChanged(memory, kChHpfOnf, element, v);
    case kPaneReverbSend:
        return writeIfChanged(memory, kChSendFxBusLevel, element, v);
    case kPaneEditReverb: {
        const bool open = paneWindow(kReverbWindowSlot) != nullptr;
        if ((v == 0 && open) || (v != 0 && !open)) {
            flags.toggleReverbWindow = true;
        }
        return true;
    }
    case kPanePhantomPower:
        // The pane only shows the device's state: the person's click changes nothing.
        showDeviceValue(control, memory, kHaP48VOnf, static_cast<uint16_t>(element / 2));
        return true;
    case kPanePagePhones:
    case kPanePageReverb: {
        bool answer = false;
        changePage(tag == kPanePagePhones ? 0 : 1, answer);
        // A press, not a switch: the setup window shows which page is up, and a light left on here
        // could say otherwise once the person picks another page there.
        setControlValue(control, 0, false);
        return answer;
    }
    case kPaneInsertMode: {
        const PaneInsert insert = readInsert(memory, element);
        if (insert.valid && v != insert.position) {
            // Nothing inserted: the channel strip goes in.
            int32_t result = 0;
            if (!applyEffect(memory, v, std::max(insert.effect, 0), result, element)) {
                control->reset(0);
            }
        }
        // Whatever went in (or nothing), the pane shows the insert the device has now.
        showInsert(container, memory, element);
        return false;
    }
    case kPaneEditInsert: {
        const bool open = paneWindow(insertWindowSlot(pane)) != nullptr;
        if ((v == 0 && open) || (v != 0 && !open)) {
            flags.toggleInsertWindow[static_cast<size_t>(pane)] = true;
        }
        return true;
    }
    case kPaneEffectType: {
        const PaneInsert insert = readInsert(memory, element);
        const uint16_t kind = v >= 1 && v <= 4 ? 1 : 0;
        const HRESULT check = memory->checkEffectResource(kind, element);
        // Only an inserted effect changes type; with nothing inserted the choice changes nothing
        // (insert on puts in the channel strip).
        int32_t result = 0;
        if (insert.valid && insert.effect >= 0 && check != kNoResource && check != E_FAIL && v != insert.effect &&
            applyEffect(memory, insert.position, v, result, element) && paneWindow(insertWindowSlot(pane))) {
            // Closed here; its close notification opens the editor of the new type.
            flags.reopenInsertWindow[static_cast<size_t>(pane)] = true;
            closePaneWindow(insertWindowSlot(pane));
        }
        // The list shows what the device has inserted now, never a choice that did not go in.
        showInsert(container, memory, element);
        return false;
    }
    default:
        // A knob acts on the effect inserted on the pane's own input, and only on its own kind
        // (Drive and Morph on the channel strip's unit, a Level on its amp): never on another
        // channel's unit.
        if (const InsertKnob* knob = insertKnob(tag)) {
            const PaneInsert insert = readInsert(memory, element);
            if (offersKnob(*knob, insert)) {
                const bool written = writeIfChanged(memory, knob->param, insert.unit(), v);
                // The Levels answer false.
                return written && knob->effect == 0;
            }
            showInsert(container, memory, element);
        }
        return false;
    }
}

ZCustomPaneController::ZCustomPaneController(HostServices* services, ZCustomPaneManager* manager, int32 pane)
    : manager(manager), pane(pane), container(services, this)
{
    if (manager) {
        manager->controllerCreated(this);
        manager->paneCreated(&container, pane);
    }
}

ZCustomPaneController::~ZCustomPaneController()
{
    if (manager) {
        manager->controllerDestroyed(this);
    }
    container.clear();
}

ZCustomPaneController* ZCustomPaneController::from(FUnknown* object)
{
    void* obj = nullptr;
    if (!object || object->queryInterface(iid, &obj) != kResultOk || !obj) {
        return nullptr;
    }
    auto* controller = static_cast<ZCustomPaneController*>(static_cast<IPlugController*>(obj));
    controller->release();
    return controller;
}

tresult ZCustomPaneController::queryInterface(const TUID asked, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(asked, FUnknown::iid) || iidEqual(asked, IPlugController::iid) || iidEqual(asked, iid)) {
        *obj = static_cast<IPlugController*>(this);
    } else if (iidEqual(asked, IPlugController2::iid)) {
        *obj = static_cast<IPlugController2*>(this);
    } else if (iidEqual(asked, IViewBuilder::iid)) {
        *obj = static_cast<IViewBuilder*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 ZCustomPaneController::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 ZCustomPaneController::release()
{
    const uint32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult ZCustomPaneController::findControl(const char8* name, FUnknown** control)
{
    if (!control) {
        return kInvalidArgument;
    }
    HostParameter* found = name ? container.findByName(name) : nullptr;
    *control = found;
    return found ? kResultOk : kResultFalse;
}

tresult ZCustomPaneController::controlChanged(HostParameter* control, int32 tag)
{
    return manager && manager->controlChanged(control, tag, pane) ? kResultOk : kResultFalse;
}

tresult ZCustomPaneController::isFeatureShown(const char8* name)
{
    return manager && manager->isFeatureShown(name, pane) ? kResultOk : kResultFalse;
}

tresult ZCustomPaneController::createView(const char8* name, FUnknown*, FUnknown** view)
{
    if (view) {
        *view = nullptr;
    }
    if (!manager || !name || !view) {
        return kResultFalse;
    }
    bool built = false;
    if (std::strcmp(name, "HardwareCustomPane") == 0) {
        built = manager->createPaneView(view, this, false);
    } else if (std::strcmp(name, "HardwareCustomPaneInChanSettingWindow") == 0) {
        built = manager->createPaneView(view, this, true);
    }
    return built ? kResultOk : kResultFalse;
}

} // namespace lx62::extension
