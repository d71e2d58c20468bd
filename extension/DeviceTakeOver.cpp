// The service object's device detection, take-over and idle processing.
#include "extension/DeviceMemory.h"
#include "extension/ExtensionClassIds.h"
#include "extension/HostService.h"
#include "extension/LX_HXP.h"
#include "extension/WatchTable.h"
#include "extension/WidenedText.h"
#include "interfaces/host/HostAudioDriverInfo.h"
#include "interfaces/host/HostChannelInputs.h"
#include "interfaces/host/HostDeviceRegistry.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostProject.h"
#include "interfaces/host/HostProjectDocument.h"
#include "interfaces/host/HostTakeOverHook.h"
#include "sdk/base/IUpdateHandler.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

using namespace Korvat;
using lx62::com::ComPtr;
using lx62::com::TaskMemory;
using lx62::extension::hostService;

namespace {

constexpr const char* kDeviceEntryName = "Audio Hardware Setup   ";
constexpr const char* kHostMixerName = "VST Mixer";
constexpr const char* kChannelsName = "Channels";
constexpr const char* kDeviceDriverName = "Zelvane Korvat USB ASIO";
constexpr const char* kProductName = "Korvat LX62";
constexpr const char* kSetupTemplate = "AudioHardwareSetupPanel";
constexpr int kSetupSlot = 0;
constexpr int kReverbSlot = 1;
constexpr uint16_t kFxRevType = 65;
// While the device has not answered, every 50th idle call asks again for its version.
constexpr int32_t kVersionRequestEvery = 50;
// The scene chunk goes to the image and the device, without a store.
constexpr uint32_t kSceneToDevice = 2;
constexpr int32_t kHostModeOn = 1;
constexpr int32_t kHostModeOff = 0;
constexpr uint16_t kInputCount = 6;

// The version-request counter, 1 at load. Host main thread.
int32_t versionRequestCounter = 1;

// The first direct child of `object` named `name` (no reference added), or null.
HostMixerFolder* findChildByName(FUnknown* object, const char* name)
{
    IPtr<HostMixerFolder> folder = queryInterfaceAs<HostMixerFolder>(object);
    if (!folder) {
        return nullptr;
    }
    const int32 count = folder->countChildren();
    for (int32 i = 0; i < count; ++i) {
        HostMixerFolder* child = folder->getChild(i);
        const char8* childName = child ? child->getName() : nullptr;
        if (childName && std::strcmp(childName, name) == 0) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

bool LX_HXP::isWindowOpen(int slot) const
{
    return slot >= 0 && slot < kWindowCount && windowOpen[static_cast<size_t>(slot)].load();
}

bool LX_HXP::connectDevice()
{
    if (switcher) {
        return false;
    }
    switcher = std::make_unique<CPJSwitcherHigh>(CPJSwitcherHigh::prefixFromEnvironment());
    // On a time-out the application keeps the mutex and the extension connects anyway.
    switcher->takeOver();

    if (!parmlink) {
        modelService.reset();
        lx62::extension::createParmlink(parmlink.put());
    }
    if (!modelService && parmlink) {
        if (FAILED(parmlink.as(modelService))) {
            modelService.reset();
        }
    }
    if (parmlink && modelService) {
        if (parmlink->isConnected() != S_OK) {
            parmlink->connect();
        }
        registerMemoryObservers(true);
        if (modelService->addStatusObserver(&statusObserver) == S_OK) {
            // The value of a command travels in its length argument.
            modelService->sendCommand(ModelCommand::HostMode, nullptr, kHostModeOn);
            modelService->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
            modelService->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
            // The meters tell that the device still answers; nothing else comes unasked.
            modelService->addMeterObserver(&meterObserver);
            metersAsked = modelService->startMeters() == S_OK;
        }
    }
    if (!parmlink || !modelService) {
        // The application gets the device back.
        switcher.reset();
        return false;
    }
    if (IPtr<HostTakeOverHook> hook = hostService<HostTakeOverHook>(hostServices)) {
        hook->run();
    }
    wrappers_.build(hostContext, parmlink.get());
    if (IPtr<HostDeviceRegistry> devices = hostService<HostDeviceRegistry>(hostServices)) {
        if (!devices->findDevice(kDeviceEntryName, 0)) {
            devices->addDevice(lx62::extension::kDeviceClassId.toTUID(), 0, 0);
        }
    }
    watchMixer();
    return true;
}

bool LX_HXP::disconnectDevice()
{
    unwatchMixer();
    if (IPtr<HostDeviceRegistry> devices = hostService<HostDeviceRegistry>(hostServices)) {
        if (FUnknown* entry = devices->findDevice(kDeviceEntryName, 0)) {
            devices->removeDevice(entry);
        }
    }
    deviceReports.stop();
    deviceAnswersAgain = false;
    metersAsked = false;
    if (modelService) {
        modelService->stopMeters();
        modelService->sendCommand(ModelCommand::HostMode, nullptr, kHostModeOff);
        modelService->removeStatusObserver(&statusObserver);
        modelService->removeMeterObserver(&meterObserver);
    }
    // The observers go before the wrappers they could re-link; what they recorded goes with them.
    if (parmlink) {
        registerMemoryObservers(false);
    }
    router_.clear();
    wrappers_.release();
    if (parmlink) {
        parmlink->disconnect();
    }
    // Releases the hand-over mutex: the mixer application takes the device back.
    switcher.reset();
    return true;
}

void LX_HXP::registerMemoryObservers(bool add)
{
    for (const lx62::extension::WatchedParameter& watched : lx62::extension::watchTable()) {
        if (add) {
            parmlink->addMemObserver(watched.param, watched.element, &memObserver);
        } else {
            parmlink->removeMemObserver(watched.param, watched.element, &memObserver);
        }
    }
}

void LX_HXP::watchDeviceReports()
{
    const int64_t now = ReportGap::nowMs();
    if (!deviceReports.isWatching()) {
        // From the identification on: the device answered, its meters run. A session that could
        // not be opened as the device came asked for none: they are asked for now.
        if (!metersAsked && modelService) {
            metersAsked = modelService->startMeters() == S_OK;
        }
        deviceReports.start(now);
        deviceAnswersAgain = false;
        return;
    }
    deviceReports.fallsSilent(now);
    if (deviceAnswersAgain.exchange(false) && modelService) {
        // Every value that differs reaches the memory observers as the device's change.
        modelService->sendCommand(ModelCommand::DumpRequest3, nullptr, 0);
    }
}

void LX_HXP::watchMixer()
{
    IPtr<IUpdateHandler> updates = hostService<IUpdateHandler>(hostServices);
    IPtr<HostDeviceRegistry> devices = hostService<HostDeviceRegistry>(hostServices);
    if (!updates || !devices) {
        return;
    }
    if (FUnknown* mixer = devices->findDevice(kHostMixerName, 0)) {
        updates->addDependent(mixer, static_cast<IDependent*>(this));
        mixerObject = mixer;
    }
}

void LX_HXP::unwatchMixer()
{
    if (!mixerObject) {
        return;
    }
    if (IPtr<IUpdateHandler> updates = hostService<IUpdateHandler>(hostServices)) {
        updates->removeDependent(mixerObject, static_cast<IDependent*>(this));
    }
    mixerObject.reset();
}

int32_t LX_HXP::countInputChannels()
{
    int32_t count = 0;
    IPtr<HostMixerFolder> channels;
    if (HostMixerFolder* found = findChildByName(mixerObject, kChannelsName)) {
        channels = found;
    }
    if (!channels) {
        return 0;
    }
    const int32 children = channels->countChildren();
    for (int32 i = 0; i < children; ++i) {
        IPtr<HostChannelInputs> inputs = queryInterfaceAs<HostChannelInputs>(channels->getChild(i));
        if (inputs && inputs->isInputChannel()) {
            ++count;
        }
    }
    return count;
}

// Every flag is cleared before its step acts (exchange), so that a request set meanwhile, on
// another thread or by the step itself, is acted on at the next call instead of being lost.
void LX_HXP::onIdle()
{
    if (flags_.rescanRequested.exchange(false)) {
        rescan();
    }
    if (flags_.connectRequested.exchange(false)) {
        flags_.deviceIdentified = false;
        if (connectDevice()) {
            imageHoldsState = false;
            flags_.initialSceneDue = true;
            flags_.panesRefreshDue = true;
        }
    }
    // Before the identification gate: a device that never answered must still be let go, and
    // the hand-over mutex with it.
    if (flags_.disconnectRequested.exchange(false)) {
        keepStateOfDeviceGoing();
        if (flags_.removePanesDue.exchange(false)) {
            removePanes();
        }
        closeAllWindows();
        if (disconnectDevice()) {
            flags_.deviceIdentified = false;
        }
        switcher.reset();
    }
    // What the device reported meanwhile reaches the controls and re-links the wrappers here, on
    // the main thread.
    if (switcher && router_.pending()) {
        router_.apply(parmlink.get(), wrappers_, routerWindows);
    }
    if (!flags_.deviceIdentified) {
        if (switcher) {
            if (versionRequestCounter % kVersionRequestEvery == 0) {
                // A session that could not be opened when connecting (a device just plugged
                // in and not ready yet) would leave every request unsent: open it again.
                if (parmlink && parmlink->isConnected() != S_OK) {
                    parmlink->connect();
                }
                if (modelService) {
                    modelService->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
                }
                versionRequestCounter = 1;
            } else {
                ++versionRequestCounter;
            }
        }
        return;
    }
    watchDeviceReports();
    if (std::exchange(insertsRelinkDue, false)) {
        relinkInserts();
    }
    if (flags_.initialSceneDue.exchange(false)) {
        flags_.sampleRateCheckDue = true;
        if (deviceGoneKept) {
            // Back in the same session: the person's state, not the defaults; the device must
            // answer again before the windows reopen.
            restoreStateOfDeviceBack();
            return;
        }
        loadInitialScene();
        imageHoldsState = true;
    }
    if (flags_.projectLoading.exchange(false)) {
        loadProjectEntry();
    }
    // The device takes the project's scene and must answer again before anything else runs.
    if (flags_.projectActive.exchange(false)) {
        activateProjectEntry();
        return;
    }
    if (flags_.rebuildPanesDue.exchange(false)) {
        rebuildPanes();
        // Channels added meanwhile get their panes, and channels whose ports changed lose theirs.
        flags_.createPanesDue = true;
    }
    if (flags_.panesRefreshDue.exchange(false)) {
        flags_.removePanesDue = true;
        flags_.createPanesDue = true;
    }
    if (flags_.removePanesDue.exchange(false)) {
        removePanes();
    }
    if (flags_.createPanesDue.exchange(false)) {
        createPanes();
    }
    if (flags_.sampleRateCheckDue.exchange(false)) {
        checkSampleRate();
    }
    if (flags_.reverbTimeListDue.exchange(false)) {
        fillReverbTimeList();
    }
    if (flags_.toggleReverbWindow.exchange(false)) {
        toggleReverbWindow();
    }
    if (flags_.toggleSetupWindow.exchange(false)) {
        toggleSetupWindow();
    }
    // Opening an insert editor needs the controls of its input pane; an open one closes.
    for (size_t p = 0; p < flags_.toggleInsertWindow.size(); ++p) {
        if (flags_.toggleInsertWindow[p].exchange(false)) {
            toggleInsertWindow(static_cast<int>(p));
        }
    }
    if (flags_.deviceChangedSinceSave.exchange(false)) {
        checkDeviceChangedSinceSave();
    }
}

void LX_HXP::rescan()
{
    flags_.connectRequested = false;
    flags_.disconnectRequested = false;
    const bool present = hostUsesDeviceDriver() && isDevicePresent();
    const bool linked = parmlink && parmlink->isConnected() == S_OK;
    if (present && (!switcher || linked)) {
        if (!switcher) {
            flags_.connectRequested = true;
        }
        return;
    }
    if (present) {
        // Gone and back between two looks: its session went with it. It is let go as at an
        // unplug and taken over again at the next call, with the person's state.
        flags_.rescanRequested = true;
    }
    // Another driver, or the device is gone: the windows close and the device goes back.
    if (windows[0]) {
        flags_.toggleSetupWindow = true;
    }
    if (windows[1]) {
        flags_.toggleReverbWindow = true;
    }
    for (size_t p = 0; p < flags_.toggleInsertWindow.size(); ++p) {
        if (windows[2 + p]) {
            flags_.toggleInsertWindow[p] = true;
        }
    }
    flags_.removePanesDue = true;
    flags_.disconnectRequested = true;
}

bool LX_HXP::hostUsesDeviceDriver()
{
    IPtr<HostAudioDriverInfo> driver = hostService<HostAudioDriverInfo>(hostServices);
    const char16* name = driver ? driver->getDriverName() : nullptr;
    return name && std::u16string(name) == lx62::extension::widenText(kDeviceDriverName);
}

bool LX_HXP::isDevicePresent()
{
    return isListed(kProductIds[0]) || isListed(kProductIds[1]);
}

bool LX_HXP::isListed(uint16_t productId)
{
    if (!usbBulk) {
        return false;
    }
    UsbDeviceList list{};
    if (usbBulk->enumerate(&list) != S_OK) {
        return false;
    }
    TaskMemory<UsbDeviceRecord> items;
    *items.put() = list.items;
    for (uint32_t i = 0; i < list.count && items.get(); ++i) {
        if (items.get()[i].productId == productId) {
            return items.get()[i].state != 0;
        }
    }
    return false;
}

void LX_HXP::loadInitialScene()
{
    // A fresh, unconnected device memory holds the default image.
    ComPtr<ILXParmlink> defaults;
    if (!lx62::extension::createParmlink(defaults.put())) {
        return;
    }
    TaskMemory<uint8_t> chunk;
    uint32_t size = 0;
    if (SUCCEEDED(defaults->getCurrentScene(chunk.put(), &size, false)) && chunk.get() && parmlink) {
        parmlink->setCurrentScene(chunk.get(), size, kSceneToDevice);
    }
}

void LX_HXP::keepStateOfDeviceGoing()
{
    // A device that went before it took its scene leaves the image without the person's state:
    // what was kept at an earlier going stays.
    if (!parmlink || !switcher || !imageHoldsState) {
        return;
    }
    captureEntry(deviceGone);
    deviceGoneKept = true;
    if (currentProject) {
        refreshProjectEntry(currentProject.get());
    }
    imageHoldsState = false;
}

void LX_HXP::restoreStateOfDeviceBack()
{
    flags_.panesRefreshDue = true;
    if (restoreEntry(deviceGone, false) != SceneRestore::Sent) {
        // Gone again before it took the scene: the scene stays kept for its next return.
        return;
    }
    deviceGone = ProjectEntry{};
    deviceGoneKept = false;
    imageHoldsState = true;
}

void LX_HXP::relinkInserts()
{
    if (!parmlink) {
        return;
    }
    using namespace lx62::extension;
    static constexpr uint16_t kInsertParams[] = {kChFxInsPrePatch, kChFxInsPostPatch, kChGtrFxInsPrePatch,
                                                 kChGtrFxInsPostPatch};
    for (uint16_t input = 0; input < kInputCount; ++input) {
        for (const uint16_t param : kInsertParams) {
            int32_t patch = 0;
            if (SUCCEEDED(parmlink->getValue(param, input, &patch, 0)) && patch > 0) {
                router_.record(param, input, patch);
            }
        }
    }
    // Linked now, before the windows of the inserts are opened.
    router_.apply(parmlink.get(), wrappers_, routerWindows);
}

void LX_HXP::checkSampleRate()
{
    int32_t rate = 0;
    if (!modelService || FAILED(modelService->getSampleRate(&rate))) {
        return;
    }
    wrappers_.setSampleRate(rate);
    // The hardware effects do not run at the two highest rates.
    const bool available = rate != 192000 && rate != 176400;
    if (flags_.dspAvailable.exchange(available) != available) {
        flags_.rebuildPanesDue = true;
    }
}

void LX_HXP::checkDeviceChangedSinceSave()
{
    // A report that raced the last mark finds the project marked already.
    if (!parmlink || !flags_.projectSaved) {
        return;
    }
    TaskMemory<uint8_t> chunk;
    uint32_t size = 0;
    if (FAILED(parmlink->getCurrentScene(chunk.put(), &size, false)) || !chunk.get()) {
        return;
    }
    const auto entry = projectEntries.find(currentProject.get());
    if (!currentProject || entry == projectEntries.end() || !entry->second.scene.get()) {
        return;
    }
    // A scene of another size has changed as much as one of other content.
    if (entry->second.size == size && std::memcmp(entry->second.scene.get(), chunk.get(), size) == 0) {
        return;
    }
    if (IPtr<HostProjectDocument> document = queryInterfaceAs<HostProjectDocument>(currentProject)) {
        // Cleared first: the server's reports stop asking before the host hears of the change.
        flags_.projectSaved = false;
        document->markChanged();
    }
}

void LX_HXP::toggleSetupWindow()
{
    if (windows[kSetupSlot]) {
        closeWindow(kSetupSlot);
        return;
    }
    if (!skinRegistry) {
        return;
    }
    HostWindow* created = nullptr;
    // The controller builds the window's controls; the host holds it while the window is open.
    IPtr<lx62::extension::ZHWSetupController> controller =
        owned(new lx62::extension::ZHWSetupController(hostServices.get(), this));
    if (skinRegistry->createWindow(kSetupTemplate, controller.get(), &created) == kResultOk && created) {
        openWindow(kSetupSlot, owned(created), "%s Hardware Setup", false);
    }
}

void LX_HXP::toggleReverbWindow()
{
    if (windows[kReverbSlot]) {
        closeWindow(kReverbSlot);
        return;
    }
    int32_t type = -1;
    lx62::extension::CustomPaneVstPlugin* wrapper = nullptr;
    if (parmlink && SUCCEEDED(parmlink->getValue(kFxRevType, 0, &type, 0)) && type >= 0 && type <= 2) {
        wrapper = wrappers_.at(type);
    }
    IPtr<HostWindow> window;
    if (wrapper) {
        window = lx62::extension::createEffectEditorWindow(wrapper, skinRegistry);
    }
    if (window) {
        openWindow(kReverbSlot, window, "%s Sonaris", true);
    }
    // The editors' buttons show what happened: a type without its plug-in opens nothing.
    showReverbEditorOpen(static_cast<bool>(window));
}

void LX_HXP::showReverbEditorOpen(bool open)
{
    const int32_t value = open ? 1 : 0;
    lx62::extension::setTaggedControl(setupControls, lx62::extension::kTagEditReverb, value, false);
    setPaneControls(lx62::extension::kPaneEditReverb, value);
}

void LX_HXP::openWindow(int slot, IPtr<HostWindow> window, const char* titleFormat, bool show)
{
    if (slot < 0 || slot >= kWindowCount || !window) {
        return;
    }
    char title[256];
    std::snprintf(title, sizeof title, titleFormat, kProductName);
    if (show) {
        window->show();
    }
    window->addCloseNotification(this);
    window->setTitle(title);
    windows[static_cast<size_t>(slot)] = window;
    windowOpen[static_cast<size_t>(slot)] = true;
}

void LX_HXP::closeWindow(int slot)
{
    if (slot < 0 || slot >= kWindowCount) {
        return;
    }
    // Held here: the close notification empties the slot while close runs.
    IPtr<HostWindow> window = windows[static_cast<size_t>(slot)];
    if (!window) {
        return;
    }
    window->close();
    // A host that closes without telling: the slot is emptied all the same.
    if (windows[static_cast<size_t>(slot)].get() == window.get()) {
        window->removeCloseNotification(this);
        windows[static_cast<size_t>(slot)].reset();
        windowOpen[static_cast<size_t>(slot)] = false;
    }
}

void LX_HXP::closeAllWindows()
{
    for (int slot = 0; slot < kWindowCount; ++slot) {
        if (!windows[static_cast<size_t>(slot)]) {
            continue;
        }
        closeWindow(slot);
        // The request that asked for this close is done; none reopens it.
        if (slot == 0) {
            flags_.toggleSetupWindow = false;
        } else if (slot == 1) {
            flags_.toggleReverbWindow = false;
            flags_.reopenReverbWindow = false;
        } else {
            flags_.toggleInsertWindow[static_cast<size_t>(slot - 2)] = false;
            flags_.reopenInsertWindow[static_cast<size_t>(slot - 2)] = false;
        }
    }
}

tresult LX_HXP::windowClosed(HostWindow* window)
{
    int slot = -1;
    for (int i = 0; i < kWindowCount; ++i) {
        if (window && windows[static_cast<size_t>(i)].get() == window) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return kResultOk;
    }
    if (slot == kSetupSlot) {
        setupControls = nullptr;
    } else if (slot == 1) {
        // The editors' buttons show it closed; the host is not told (it asked nothing).
        showReverbEditorOpen(false);
        if (flags_.reopenReverbWindow.exchange(false)) {
            flags_.toggleReverbWindow = true;
        }
    } else if (slot >= 2) {
        const size_t pane = static_cast<size_t>(slot - 2);
        lx62::extension::setTaggedControl(paneContainer(slot - 2), lx62::extension::kPaneEditInsert, 0,
                                          false);
        if (flags_.reopenInsertWindow[pane].exchange(false)) {
            flags_.toggleInsertWindow[pane] = true;
        }
    }
    IPtr<HostWindow> held = windows[static_cast<size_t>(slot)];
    held->removeCloseNotification(this);
    windows[static_cast<size_t>(slot)].reset();
    windowOpen[static_cast<size_t>(slot)] = false;
    return kResultOk;
}

bool LX_HXP::RouterWindows::isInsertWindowOpen(int pane)
{
    return pane >= 0 && pane < 9 && owner.windows[static_cast<size_t>(2 + pane)];
}

bool LX_HXP::RouterWindows::isReverbWindowOpen()
{
    return static_cast<bool>(owner.windows[kReverbSlot]);
}

void LX_HXP::RouterWindows::closeReverbWindow()
{
    owner.closeWindow(kReverbSlot);
}
