#include "extension/LX_HXP.h"

#include "extension/DeviceMemory.h"
#include "extension/HostService.h"
#include "extension/HostVersionGate.h"
#include "extension/ModuleHandle.h"
#include "extension/WidenedText.h"
#include "interfaces/host/HostActionRegistry.h"
#include "interfaces/host/HostApplicationInfo.h"
#include "interfaces/host/HostApplicationState.h"
#include "interfaces/host/HostEventSource.h"
#include "interfaces/host/HostIdleRegistry.h"
#include "interfaces/host/HostLocalisationRegistry.h"
#include "interfaces/host/HostPort.h"
#include "interfaces/host/HostPortRegistry.h"
#include "interfaces/host/HostProjectRegistry.h"
#include "interfaces/host/HostTreeNode.h"
#include "sdk/base/IUpdateHandler.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

using namespace Korvat;
using lx62::com::ComPtr;

namespace {

// The module's pointers to its one service object. The lock orders creation against the
// destruction of an instance whose last reference has just gone.
std::mutex instanceLock;
std::atomic<LX_HXP*> theInstance{nullptr};
std::atomic<IZelvaneService*> theService{nullptr};

constexpr const char* kActionCategory = "Devices";
constexpr const char* kActionName = "Audio Hardware Setup   ";
// The port registry's change message that asks for a rescan of the driver.
constexpr int32 kPortRegistryRescanMessage = 100;
// The host mixer's change message that concerns its channels.
constexpr int32 kMixerChangedMessage = 1;
// The device's inputs as the host's ports are named.
constexpr const char* kInputPortNames[] = {"LX62 Input 1", "LX62 Input 2", "LX62 Input 3",
                                           "LX62 Input 4", "LX62 Input 5", "LX62 Input 6"};

} // namespace

using lx62::extension::hostService;

LX_HXP* LX_HXP::create()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    LX_HXP* existing = theInstance.load();
    // Every creation hands out a reference of its own: two holders release twice.
    if (existing && existing->tryAddRef()) {
        return existing;
    }
    return new (std::nothrow) LX_HXP;
}

LX_HXP* LX_HXP::instance()
{
    return theInstance.load();
}

IZelvaneService* LX_HXP::service()
{
    return theService.load();
}

LX_HXP::LX_HXP()
{
    // Called under instanceLock.
    theInstance.store(this);
    theService.store(static_cast<IZelvaneService*>(this));
}

LX_HXP::~LX_HXP()
{
    releaseAll();
    projectEntries.clear();
    std::lock_guard<std::mutex> guard(instanceLock);
    LX_HXP* self = this;
    if (theInstance.compare_exchange_strong(self, nullptr)) {
        theService.store(nullptr);
    }
}

bool LX_HXP::tryAddRef()
{
    uint32 count = refCount.load();
    while (count != 0) {
        if (refCount.compare_exchange_weak(count, count + 1)) {
            return true;
        }
    }
    return false;
}

tresult LX_HXP::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPluginBase::iid)) {
        *obj = static_cast<IPluginBase*>(this);
    } else if (iidEqual(iid, IDependent::iid)) {
        *obj = static_cast<IDependent*>(this);
    } else if (iidEqual(iid, IProjectNotification2::iid)) {
        *obj = static_cast<IProjectNotification2*>(this);
    } else if (iidEqual(iid, IZelvaneService::iid)) {
        *obj = static_cast<IZelvaneService*>(this);
    } else if (iidEqual(iid, IIdleHandler::iid)) {
        *obj = static_cast<IIdleHandler*>(this);
    } else if (iidEqual(iid, IProjectStorageNotification::iid)) {
        *obj = static_cast<IProjectStorageNotification*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 LX_HXP::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 LX_HXP::release()
{
    const uint32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

tresult LX_HXP::initialize(FUnknown* context)
{
    // A second initialisation would register everything twice.
    if (!context || hostContext) {
        return kResultFalse;
    }
    IPtr<HostApplicationInfo> application = queryInterfaceAs<HostApplicationInfo>(context);
    if (!application) {
        return kResultFalse;
    }
    const lx62::extension::HostGateResult gate =
        lx62::extension::checkHost(application->getApplicationName(),
                                   lx62::extension::scanHostVersion(application->getApplicationVersion()));
    application.reset();
    if (!gate.active) {
        return kResultFalse;
    }
    flags_.newerHostGeneration = gate.newerHostGeneration;
    flags_.olderHostBuild = gate.olderHostBuild;

    hostServices = queryInterfaceAs<HostServices>(context);
    hostContext = context;

    if (IPtr<HostLocalisationRegistry> localisation = hostService<HostLocalisationRegistry>(hostServices)) {
        localisation->registerTable(lx62::extension::moduleHandle(),
                                    lx62::extension::widenText("custompane_strings.xml"), "Custompane");
    }
    if (IPtr<HostSkinRegistry> skins = hostService<HostSkinRegistry>(hostServices)) {
        if (skins->registerSkin(lx62::extension::moduleHandle(), lx62::extension::widenText("lx62.krf")) ==
            kResultOk) {
            skinRegistry = skins;
        }
    }

    comInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (FAILED(CoCreateInstance(CLSID_UsbBulk, nullptr, CLSCTX_INPROC, IID_IUsbBulk, usbBulk.putVoid()))) {
        usbBulk.reset();
    }
    if (!usbBulk) {
        return kResultFalse;
    }
    findDevice();

    if (IPtr<HostIdleRegistry> idle = hostService<HostIdleRegistry>(hostServices)) {
        idle->addIdleHandler(this);
    }
    if (IPtr<HostActionRegistry> actions = hostService<HostActionRegistry>(hostServices)) {
        actions->addActionHandler(this);
    }
    IPtr<IUpdateHandler> updates = hostService<IUpdateHandler>(hostServices);
    IPtr<HostPortRegistry> ports = hostService<HostPortRegistry>(hostServices);
    if (updates && ports) {
        updates->addDependent(ports, static_cast<IDependent*>(this));
        ports->addNotification(this);
        portRegistry = ports;
        flags_.rescanRequested = true;
    }
    if (IPtr<HostProjectRegistry> projects = hostService<HostProjectRegistry>(hostServices)) {
        projects->addNotification(this);
    }
    flags_.createPanesDue = true;

    if (!lx62::extension::createParmlink(parmlink.put())) {
        return kResultFalse;
    }
    if (FAILED(parmlink.as(modelService)) || !modelService) {
        return kResultFalse;
    }
    // Without a device present the link opens later; the extension is active either way.
    parmlink->connect();
    return kResultOk;
}

void LX_HXP::findDevice()
{
    // The first entry with the first product id, else the first with the second one.
    bool found = false;
    for (uint16_t productId : kProductIds) {
        UsbDeviceList list{};
        if (usbBulk->enumerate(&list) != S_OK) {
            continue;
        }
        lx62::com::TaskMemory<UsbDeviceRecord> items;
        *items.put() = list.items;
        for (uint32_t index = 0; index < list.count && items.get(); ++index) {
            if (items.get()[index].productId == productId) {
                deviceRecord_ = items.get()[index];
                found = true;
                if (SUCCEEDED(usbBulk->openDevice(index, usbDevice.put())) && usbDevice &&
                    SUCCEEDED(usbDevice->advise(kUsbAdviseAdd, &usbDevObserver))) {
                    usbDevObserverAdvised = true;
                }
                break;
            }
        }
        if (found) {
            break;
        }
    }
    // The driver's list changes tell of a device that arrives later, so the component is watched
    // whether or not the device is there now.
    usbObserverAdvised = SUCCEEDED(usbBulk->advise(kUsbAdviseAdd, &usbObserver));
}

tresult LX_HXP::terminate()
{
    if (IPtr<HostApplicationState> state = hostService<HostApplicationState>(hostServices)) {
        if (!state->mayTerminate()) {
            return kResultFalse;
        }
    }
    if (IPtr<HostProjectRegistry> projects = hostService<HostProjectRegistry>(hostServices)) {
        projects->removeNotification(this);
    }
    if (portRegistry) {
        portRegistry->removeNotification(this);
        if (IPtr<IUpdateHandler> updates = hostService<IUpdateHandler>(hostServices)) {
            updates->removeDependent(portRegistry, static_cast<IDependent*>(this));
        }
        portRegistry.reset();
    }
    skinRegistry.reset();
    if (IPtr<HostActionRegistry> actions = hostService<HostActionRegistry>(hostServices)) {
        actions->removeActionHandler(this);
    }
    if (IPtr<HostIdleRegistry> idle = hostService<HostIdleRegistry>(hostServices)) {
        idle->removeIdleHandler(this);
    }
    // The panes go while the host mixer is still watched.
    removePanes();
    closeAllWindows();
    disconnectDevice();
    releaseAll();
    forgetProjects();
    return kResultOk;
}

void LX_HXP::releaseAll()
{
    // Gives the device back to the mixer application, should a host end without terminating.
    switcher.reset();
    mixerObject.reset();
    modelService.reset();
    parmlink.reset();
    if (usbDevice && usbDevObserverAdvised) {
        usbDevice->advise(kUsbAdviseRemove, &usbDevObserver);
    }
    usbDevObserverAdvised = false;
    usbDevice.reset();
    if (usbBulk && usbObserverAdvised) {
        usbBulk->advise(kUsbAdviseRemove, &usbObserver);
    }
    usbObserverAdvised = false;
    usbBulk.reset();
    if (comInitialized) {
        CoUninitialize();
        comInitialized = false;
    }
    portRegistry.reset();
    skinRegistry.reset();
    hostServices.reset();
    hostContext.reset();
}

tresult LX_HXP::handleAction(const char8* category, const char8* name, bool queryOnly)
{
    if (!category || !name || std::strcmp(category, kActionCategory) != 0 ||
        std::strcmp(name, kActionName) != 0) {
        return kResultFalse;
    }
    if (queryOnly) {
        return kResultOk;
    }
    if (windows[0]) {
        windows[0]->bringToFront(category, name, queryOnly);
    } else {
        flags_.toggleSetupWindow = true;
    }
    return kResultOk;
}

void LX_HXP::update(FUnknown* changed, int32 message)
{
    if (!changed || queryInterfaceAs<HostEventSource>(changed)) {
        return;
    }
    if (IPtr<HostTreeNode> node = queryInterfaceAs<HostTreeNode>(changed)) {
        // The host mixer's channels changed: their panes are rebuilt when the count of input
        // channels differs.
        if (mixerObject && message == kMixerChangedMessage &&
            (changed == mixerObject.get() ||
             node.get() == queryInterfaceAs<HostTreeNode>(mixerObject).get())) {
            const int32_t count = countInputChannels();
            if (count != inputChannelCount) {
                flags_.rebuildPanesDue = true;
            }
            inputChannelCount = count;
        }
        return;
    }
    if (!portRegistry) {
        return;
    }
    IPtr<HostPortRegistry> registry = queryInterfaceAs<HostPortRegistry>(changed);
    if (registry.get() != portRegistry.get()) {
        return;
    }
    if (message == kPortRegistryRescanMessage) {
        flags_.rescanRequested = true;
    } else if (flags_.portRegistryChanged.exchange(false)) {
        flags_.rebuildPanesDue = true;
    }
    flags_.portRegistryChanged = false;
}

tresult LX_HXP::portRegistered(HostPort* port)
{
    if (!port || !port->isKind("audio") || !port->isOwner("system") || !port->isPublished() ||
        !port->isUsable()) {
        return kResultOk;
    }
    const char16* name = port->getName();
    if (!name) {
        return kResultOk;
    }
    const std::u16string portName(name);
    for (const char* input : kInputPortNames) {
        if (portName == lx62::extension::widenText(input)) {
            flags_.portRegistryChanged = true;
            break;
        }
    }
    return kResultOk;
}

tresult LX_HXP::registerPlugin(IZelvanePlugin*)
{
    return E_FAIL;
}

tresult LX_HXP::unregisterPlugin(IZelvanePlugin*)
{
    return E_FAIL;
}

tresult LX_HXP::registerController(IZelvanePlugin*)
{
    return E_FAIL;
}

tresult LX_HXP::createParmlink(ILXParmlink** out)
{
    return out && lx62::extension::createParmlink(out) ? kResultOk : kResultFalse;
}

tresult LX_HXP::releaseParmlink(ILXParmlink* memory)
{
    if (!memory) {
        return kResultFalse;
    }
    memory->Release();
    return kResultOk;
}

bool LX_HXP::handleStatus(uint32_t kind, uintptr_t, uint32_t)
{
    switch (static_cast<StatusKind>(kind)) {
    case StatusKind::VersionInfo:
        flags_.deviceIdentified = true;
        return true;
    case StatusKind::SampleRate:
        flags_.sampleRateCheckDue = true;
        return true;
    case StatusKind::OperationDone:
    case StatusKind::DevicePresence:
        return true;
    }
    return false;
}

HRESULT LX_HXP::UsbObserver::notify(uint32_t kind, void*)
{
    if (kind == kUsbNotifyDeviceListChanged) {
        owner.flags_.rescanRequested = true;
    }
    return S_OK;
}

HRESULT LX_HXP::UsbDevObserver::notify(uint32_t, void*)
{
    return S_OK;
}

HRESULT LX_HXP::MemObserver::notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR)
{
    // Only recorded here, on the server's thread; the idle call applies it on the main thread.
    return owner.router_.record(param, element, value) ? S_OK : S_FALSE;
}

HRESULT LX_HXP::StatusObserver::notify(uint32_t kind, uintptr_t first, uint32_t second)
{
    return owner.handleStatus(kind, first, second) ? S_OK : S_FALSE;
}

HRESULT LX_HXP::MeterObserver::notify(const int32_t*, uint32_t)
{
    if (owner.deviceReports.heard(ReportGap::nowMs())) {
        owner.deviceAnswersAgain = true;
    }
    return S_OK;
}
