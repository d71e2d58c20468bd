// The service object's part of the hardware setup window: the text tables, building the controls
// bound to the device, and writing the device when a person changes one.
#include "extension/DeviceMemory.h"
#include "extension/HWSetup.h"
#include "extension/WidenedText.h"
#include "extension/WindowStates.h"
#include "interfaces/host/HostListControl.h"
#include "interfaces/host/HostMatrixControl.h"
#include "interfaces/host/HostValueControl.h"
#include "interfaces/host/HostValueRepresentationHolder.h"
#include "platform/com/ComPtr.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr int kPageButtons = kSetupPageCount;
constexpr int32 kPageSelectMaximum = 4;
constexpr uint16_t kHighPassElements = 6;
constexpr uint16_t kInputLevelElement = 2;
constexpr int32 kReverbMatrixRows = 2;

// A null-ended table of widened texts, made once.
class TextTable
{
public:
    TextTable(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            pointers.push_back(widenText(text));
        }
        pointers.push_back(nullptr);
    }
    const char16_t* const* get() const { return pointers.data(); }

private:
    std::vector<const char16_t*> pointers;
};

// The reverb-level texts: read once from a fresh device memory (host main thread).
struct ReverbLevels
{
    std::vector<std::u16string> texts;
    std::vector<const char16_t*> pointers;
    int32 deviceDefault = 0;
    bool hasDefault = false;
};

ReverbLevels& reverbLevels()
{
    static ReverbLevels levels;
    return levels;
}

void readReverbLevels(ReverbLevels& levels)
{
    lx62::com::ComPtr<ILXParmlink> memory;
    if (!createParmlink(memory.put())) {
        return;
    }
    int32_t value = 0;
    int32_t isSigned = 0;
    if (SUCCEEDED(memory->getDefault(kFxRevBus1Level, &value, &isSigned, 0))) {
        levels.deviceDefault = value;
        levels.hasDefault = true;
    }
    auto rows = std::make_unique<ValueTextRow[]>(kValueTextMaxRows);
    int32_t count = 0;
    if (!fillValueTexts(memory.get(), rows.get(), count, kFxRevBus1Level) || count <= 0) {
        return;
    }
    levels.texts.clear();
    for (int32_t i = 0; i < count; ++i) {
        ValueTextRow& row = rows[static_cast<size_t>(i)];
        row[kValueTextRowUnits - 1] = 0;
        levels.texts.emplace_back(row);
    }
    levels.pointers.clear();
    for (const std::u16string& text : levels.texts) {
        levels.pointers.push_back(text.c_str());
    }
    levels.pointers.push_back(nullptr);
}

HostParameter* tagged(PValueContainer* container, int32 tag)
{
    return container ? container->findByTag(tag) : nullptr;
}

bool written(ILXParmlink* memory, uint16_t param, uint16_t element, HostParameter* control)
{
    return control && writeIfChanged(memory, param, element, control->getValue());
}

} // namespace

const char16_t* const* reverbTypeTexts()
{
    static const TextTable table{"Hall", "Room", "Plate"};
    return table.get();
}

const char16_t* const* highPassTexts()
{
    static const TextTable table{" 40Hz", " 60Hz", " 80Hz", " 100Hz", " 120Hz"};
    return table.get();
}

const char16_t* const* phonesSourceTexts()
{
    static const TextTable table{" Mix 1 L/R", " Mix 2 L/R"};
    return table.get();
}

const char16_t* const* inputLevelTexts()
{
    static const TextTable table{" +4dBu", "-10dBV"};
    return table.get();
}

const char16_t* const* reverbLevelTexts(int32* deviceDefault)
{
    ReverbLevels& levels = reverbLevels();
    if (levels.texts.empty()) {
        readReverbLevels(levels);
    }
    if (deviceDefault && levels.hasDefault) {
        *deviceDefault = levels.deviceDefault;
    }
    return levels.texts.empty() ? nullptr : levels.pointers.data();
}

void forgetReverbLevelTexts()
{
    reverbLevels() = ReverbLevels{};
}

bool ZHWSetupManager::isFeatureShown(const char* name)
{
    static const char* const shown[] = {"showHeadphoneRouting", "showReverbRouting", "showMasterLevel",
                                        "showSettings", "showOutputRouting"};
    if (!name) {
        return false;
    }
    for (const char* feature : shown) {
        if (std::strcmp(name, feature) == 0) {
            return true;
        }
    }
    return false;
}

bool ZHWSetupManager::controllerCreated(PValueContainer* container, ZHWSetupController* controller)
{
    setupControls = container;
    static constexpr int32 order[] = {
        kTagPageSelect0,       kTagPageSelect1,   kTagPageSelect2,  kTagPageSelect,
        kTagPhonesSource0,     kTagPhonesSource1, kTagReverbMatrix, kTagReverbLevel0,
        kTagReverbLevel1,      kTagEditReverb,    kTagReverbType,   kTagReverbTime,
        kTagReverbDestination, kTagInputLevel,    kTagHighPass,     kTagLoopBack};
    for (int32 tag : order) {
        buildControl(tag, container, controller);
    }
    return true;
}

void ZHWSetupManager::controllerGone(PValueContainer* container)
{
    if (setupControls == container) {
        setupControls = nullptr;
    }
}

void ZHWSetupManager::buildControl(int32 tag, PValueContainer* container, ZHWSetupController* controller)
{
    ILXParmlink* memory = setupParmlink();
    if (!memory || !container) {
        return;
    }
    HostParameter* control = container->findByTag(tag);
    const bool made = control == nullptr;
    switch (tag) {
    case kTagPageSelect:
        if (made) {
            control = container->addRange(tag, "pageSelect", kPageSelectMaximum, 0);
        }
        if (control) {
            control->setValue(setupTab, 1);
        }
        return;
    case kTagPageSelect0:
    case kTagPageSelect1:
    case kTagPageSelect2:
        if (made) {
            const std::string name = "pageSelect" + std::to_string(tag - kTagPageSelect0);
            container->addToggle(tag, name.c_str());
        }
        return;
    case kTagPhonesSource0:
        if (made) {
            container->addText(tag, phonesSourceTexts()[0]);
        }
        return;
    case kTagPhonesSource1:
        if (made) {
            control = container->addList(tag, "phonesSource1", phonesSourceTexts());
        }
        showDeviceValue(control, memory, kPatchAuxPhoneOutput, 0);
        return;
    case kTagReverbMatrix:
        if (made) {
            buildReverbMatrix(container, controller);
        }
        return;
    case kTagReverbLevel0:
    case kTagReverbLevel1: {
        const bool first = tag == kTagReverbLevel0;
        if (made) {
            int32 deviceDefault = 0;
            const char16_t* const* texts = reverbLevelTexts(&deviceDefault);
            control = container->addList(tag, first ? "reverbLevel0" : "reverbLevel1", texts);
            if (IPtr<HostValueControl> settings = queryInterfaceAs<HostValueControl>(control)) {
                settings->setDefaultValue(static_cast<float>(deviceDefault));
            }
        }
        showDeviceValue(control, memory, first ? kFxRevBus1Level : kFxRevBus2Level, 0);
        return;
    }
    case kTagEditReverb:
        if (made) {
            control = container->addToggle(tag, "eButton");
        }
        if (control && isReverbEditorOpen()) {
            setControlValue(control, 1, false);
        }
        return;
    case kTagReverbType:
        if (made) {
            control = container->addList(tag, "reverbType", reverbTypeTexts());
        }
        showDeviceValue(control, memory, kFxRevType, 0);
        return;
    case kTagReverbTime:
        if (made) {
            control = container->addList(tag, "reverbTime", nullptr);
        }
        if (control && controller) {
            controller->reverbTimeParameter = kFxRevTime;
            if (IPtr<HostValueRepresentationHolder> holder =
                    queryInterfaceAs<HostValueRepresentationHolder>(control)) {
                holder->setRepresentation(controller->reverbTimeRepresentation());
            }
        }
        // The texts depend on the reverb type: the idle call fills them.
        setupFlags().reverbTimeListDue = true;
        return;
    case kTagReverbDestination:
        if (made) {
            control = container->addRange(tag, "reverbDestination", 1, 0);
        }
        showDeviceValue(control, memory, kPatchFxSend, 0);
        return;
    case kTagHighPass:
        if (made) {
            control = container->addList(tag, "hpf", highPassTexts());
        }
        showDeviceValue(control, memory, kChHpfFreq, 0);
        return;
    case kTagInputLevel:
        if (made) {
            control = container->addList(tag, "inputLevel", inputLevelTexts());
        }
        showDeviceValue(control, memory, kHaInputGain, kInputLevelElement);
        return;
    case kTagLoopBack:
        if (made) {
            control = container->addToggle(tag, "loopBack");
        }
        showDeviceValue(control, memory, kPatchLoopbackMode, 0);
        return;
    default:
        return;
    }
}

void ZHWSetupManager::buildReverbMatrix(PValueContainer* container, ZHWSetupController* controller)
{
    HostServices* services = setupServices();
    void* made = nullptr;
    if (!services || services->getClassManager(kHostMatrixClassId, &made) != kResultOk || !made) {
        return;
    }
    // The host hands its matrix out as a host control.
    IPtr<HostParameter> matrix = owned(static_cast<HostParameter*>(static_cast<FUnknown*>(made)));
    IPtr<HostMatrixControl> rows = queryInterfaceAs<HostMatrixControl>(matrix);
    if (rows && controller) {
        for (int32 row = 0; row < kReverbMatrixRows; ++row) {
            controller->reverbItems.addName(row, phonesSourceTexts()[row]);
            controller->reverbItems.addValue(row, kTagReverbLevel0 + row, kFxRevBus1Level);
        }
        controller->reverbSelectionTag = kTagReverbDestination;
        rows->setRowCount(kReverbMatrixRows);
        rows->setDefinition(controller->reverbMatrix());
        rows->setOption(0);
    }
    container->addExisting(matrix, kTagReverbMatrix);
}

bool ZHWSetupManager::controlChanged(HostParameter* control, int32 tag)
{
    if (!control) {
        return false;
    }
    ILXParmlink* memory = setupParmlink();
    PValueContainer* controls = setupControls;
    switch (tag) {
    case kTagPageSelect: {
        const int32 page = control->getValue();
        for (int i = 0; i < kPageButtons; ++i) {
            setControlValue(tagged(controls, kTagPageSelect0 + i), page == i ? 1 : 0, false);
        }
        return true;
    }
    case kTagPageSelect0:
    case kTagPageSelect1:
    case kTagPageSelect2: {
        const int32 page = tag - kTagPageSelect0;
        if (control->getValue() == 0) {
            // A click on the shown page's tab leaves it shown: its light stays on.
            HostParameter* selector = tagged(controls, kTagPageSelect);
            if (selector ? selector->getValue() == page : page == setupTab) {
                setControlValue(control, 1, false);
                return true;
            }
            return false;
        }
        if (HostParameter* selector = tagged(controls, kTagPageSelect)) {
            selector->setValue(page, 1);
        }
        setupTab = page;
        return true;
    }
    case kTagPhonesSource0:
    case kTagReverbMatrix:
        return true;
    case kTagPhonesSource1:
        return written(memory, kPatchAuxPhoneOutput, 0, control);
    case kTagReverbLevel0:
        return written(memory, kFxRevBus1Level, 0, control);
    case kTagReverbLevel1:
        return written(memory, kFxRevBus2Level, 0, control);
    case kTagEditReverb: {
        const bool on = control->getValue() != 0;
        const bool open = isReverbEditorOpen();
        if (on != open) {
            setupFlags().toggleReverbWindow = true;
            return true;
        }
        return false;
    }
    case kTagReverbType:
        return written(memory, kFxRevType, 0, control);
    case kTagReverbTime:
        return written(memory, kFxRevTime, 0, control);
    case kTagReverbDestination:
        return written(memory, kPatchFxSend, 0, control);
    case kTagHighPass: {
        // One setting for all six inputs; the answer is that of the last input.
        bool result = false;
        for (uint16_t element = 0; element < kHighPassElements; ++element) {
            result = written(memory, kChHpfFreq, element, control);
        }
        return result;
    }
    case kTagInputLevel:
        return written(memory, kHaInputGain, kInputLevelElement, control);
    case kTagLoopBack:
        return written(memory, kPatchLoopbackMode, 0, control);
    default:
        return false;
    }
}

bool ZHWSetupManager::textToValue(int32 param, const char16* text, int32& value)
{
    ILXParmlink* memory = setupParmlink();
    if (!memory || !text || param < 0 || param > 0xFFFF) {
        return false;
    }
    int32_t parsed = 0;
    if (FAILED(memory->textToValue(static_cast<uint16_t>(param), 0, reinterpret_cast<LPCOLESTR>(text),
                                   &parsed))) {
        return false;
    }
    value = parsed;
    return true;
}

void ZHWSetupManager::fillReverbTimeList()
{
    ILXParmlink* memory = setupParmlink();
    HostParameter* control = tagged(setupControls, kTagReverbTime);
    IPtr<HostListControl> list = queryInterfaceAs<HostListControl>(control);
    if (!memory || !list) {
        return;
    }
    auto rows = std::make_unique<ValueTextRow[]>(kValueTextMaxRows);
    int32_t count = 0;
    std::vector<const char16_t*> texts;
    if (fillValueTexts(memory, rows.get(), count, kFxRevTime)) {
        for (int32_t i = 0; i < count; ++i) {
            rows[static_cast<size_t>(i)][kValueTextRowUnits - 1] = 0;
            texts.push_back(rows[static_cast<size_t>(i)]);
        }
    }
    texts.push_back(nullptr);
    list->clearTexts();
    list->setTexts(texts.data());
    int32_t deviceDefault = 0;
    int32_t isSigned = 0;
    if (SUCCEEDED(memory->getDefault(kFxRevTime, &deviceDefault, &isSigned, 0))) {
        if (IPtr<HostValueControl> settings = queryInterfaceAs<HostValueControl>(control)) {
            settings->setDefaultValue(static_cast<float>(deviceDefault));
        }
    }
    showDeviceValue(control, memory, kFxRevTime, 0);
}

void ZHWSetupManager::selectSetupPage(int32 page)
{
    if (page < 0 || page >= kPageButtons) {
        return;
    }
    if (HostWindow* window = openSetupWindow()) {
        window->bringToFront(nullptr, nullptr, false);
        if (HostParameter* button = tagged(setupControls, kTagPageSelect0 + page)) {
            button->setValue(1, 1);
        }
        return;
    }
    setupTab = page;
    setupFlags().toggleSetupWindow = true;
}

} // namespace lx62::extension
