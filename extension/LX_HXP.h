// The extension's service object: the one instance the brand's host creates from the service
// class and initialises as its extension.
#pragma once

#include "extension/CPJSwitcherHigh.h"
#include "extension/CustomPane.h"
#include "extension/EffectWrappers.h"
#include "extension/EmbeddedObserver.h"
#include "extension/HWSetup.h"
#include "extension/ServiceFlags.h"
#include "extension/ValueRouter.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IMemObserver.h"
#include "interfaces/IMeterObserver.h"
#include "interfaces/IModelService.h"
#include "interfaces/IStatusObserver.h"
#include "interfaces/IUsbBulk.h"
#include "interfaces/IZelvaneService.h"
#include "interfaces/LX62DeviceIds.h"
#include "interfaces/host/HostProject.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostSkinRegistry.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IActionHandler.h"
#include "interfaces/host/ICloseWindowNotification.h"
#include "interfaces/host/IIdleHandler.h"
#include "interfaces/host/IPortRegistryNotification.h"
#include "interfaces/host/IProjectNotification2.h"
#include "interfaces/host/IProjectStorageNotification.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "portability/ReportGap.h"
#include "sdk/base/IDependent.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class HostPortRegistry;

// One per process. Created by the service class of the module's factory (every creation hands out
// one more reference to the same object) and destroyed at its last release, which also clears the
// module's pointers to it, so that the service getter answers null afterwards.
//
// Threads: initialize, terminate, the host's notifications, the idle call and IZelvaneService run
// on the host's main thread. The four embedded observers are called on the driver's and the
// server's threads; they only set flags. The reference count is atomic.
class LX_HXP final : public Korvat::IPluginBase,
                     public IActionHandler,
                     public Korvat::IDependent,
                     public IPortRegistryNotification,
                     public IIdleHandler,
                     public IZelvaneService,
                     public IProjectNotification2,
                     public IProjectStorageNotification,
                     public ICloseWindowNotification,
                     public lx62::extension::ZHWSetupManager,
                     public lx62::extension::ZCustomPaneManager
{
public:
    // The instance with one reference for the caller: a new one when there is none, else the
    // existing one with an added reference. Null when memory runs out.
    static LX_HXP* create();
    // The instance (no reference added), or null.
    static LX_HXP* instance();
    // The instance's IZelvaneService (no reference added), or null.
    static IZelvaneService* service();

    LX_HXP(const LX_HXP&) = delete;
    LX_HXP& operator=(const LX_HXP&) = delete;

    // FUnknown: FUnknown and IPluginBase give the object; IDependent, IProjectNotification2,
    // IZelvaneService, IIdleHandler and IProjectStorageNotification their faces; nothing else.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // IPluginBase. kResultOk when the extension is active in this host; kResultFalse for a host
    // too old or unknown (nothing registered), without the driver's component (after the host
    // registrations), without the device-memory component, or while already initialised.
    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    // kResultFalse, changing nothing, while the host says the extension must not terminate yet.
    Korvat::tresult terminate() override;
    // Takes the device over from the mixer application (waiting up to 3000 ms for it), links the
    // device memory, registers the observers and the device entry: true. False while connected
    // already, or without a device memory (the device goes back to the application).
    virtual bool connectDevice();
    // Undoes connectDevice and gives the device back to the mixer application: true.
    virtual bool disconnectDevice();

    // IActionHandler: the menu action "Devices" / "Audio Hardware Setup   " opens the hardware
    // setup window, or brings it to the front.
    Korvat::tresult handleAction(const Korvat::char8* category, const Korvat::char8* name,
                                 bool queryOnly) override;
    // IDependent: the port registry's message 100 asks for a rescan of the driver.
    void update(Korvat::FUnknown* changed, Korvat::int32 message) override;
    // IPortRegistryNotification
    Korvat::tresult portRegistered(HostPort* port) override;
    // IIdleHandler
    void onIdle() override;

    // IZelvaneService
    Korvat::tresult registerPlugin(IZelvanePlugin* plugin) override;
    Korvat::tresult unregisterPlugin(IZelvanePlugin* plugin) override;
    Korvat::tresult registerController(IZelvanePlugin* plugin) override;
    Korvat::tresult createParmlink(ILXParmlink** out) override;
    Korvat::tresult releaseParmlink(ILXParmlink* memory) override;

    // IProjectNotification2
    void projectActivated(HostProject* project) override;
    void projectDeactivated(HostProject* project, Korvat::int32 reason) override;
    void projectLoading(HostProject* project) override;
    void projectClosed(HostProject* project, Korvat::int32 reason) override;
    Korvat::tresult projectNotification7(HostProject* project) override;
    void projectNotification8(HostProject* project) override;
    // IProjectStorageNotification
    void projectStoring(HostProject* project) override;
    // ICloseWindowNotification
    Korvat::tresult windowClosed(HostWindow* window) override;

    ServiceFlags& flags() { return flags_; }
    // Whether window slot `slot` (0 setup, 1 reverb editor, 2 + p insert editor of pane p) is open;
    // any thread (a snapshot).
    bool isWindowOpen(int slot) const;
    // True while the extension holds the device (connected, whether or not the hand-over mutex
    // was won); ownsHandover: it holds the mutex. Main thread.
    bool isConnected() const { return static_cast<bool>(switcher); }
    bool ownsHandover() const { return switcher && switcher->owned(); }
    // The 13 effect wrappers (built by connectDevice, released by disconnectDevice after the
    // memory observers are removed) and the value router that the memory observer records into
    // and the idle call applies (router().apply(parmlink, wrappers(), target)).
    lx62::extension::EffectWrappers& wrappers() { return wrappers_; }
    lx62::extension::ValueRouter& router() { return router_; }
    // The driver's entry of the device found at initialisation (zero when none was).
    const UsbDeviceRecord& deviceRecord() const { return deviceRecord_; }
    bool hasUsbBulk() const { return static_cast<bool>(usbBulk); }
    bool hasUsbDevice() const { return static_cast<bool>(usbDevice); }
    ILXParmlink* getParmlink() const { return parmlink.get(); }
    // The observer faces, for the driver and the server; tests read their counts.
    IUsbBulkObserver* usbBulkObserver() { return &usbObserver; }
    IUsbBulkDevObserver* usbBulkDevObserver() { return &usbDevObserver; }
    IMemObserver* memoryObserver() { return &memObserver; }
    IStatusObserver* deviceStatusObserver() { return &statusObserver; }

    // The status handler: what the device-memory server reports of the device.
    bool handleStatus(uint32_t kind, uintptr_t first, uint32_t second);

    static constexpr int kWindowCount = 11;
    // The device's two USB product ids, in the order the driver's list is searched.
    static constexpr uint16_t kProductIds[2] = {kLx62UsbProductId1, kLx62UsbProductId2};

private:
    struct ProjectEntry
    {
        lx62::com::TaskMemory<uint8_t> scene;
        uint32_t size = 0;
        std::array<uint8_t, kWindowCount> windowFlags{};
        int32_t setupTab = 0;
    };

    // The driver's list-change observer.
    class UsbObserver : public lx62::extension::EmbeddedObserver<IUsbBulkObserver>
    {
    public:
        explicit UsbObserver(LX_HXP& owner) : owner(owner) {}
        HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) override;

    private:
        LX_HXP& owner;
    };
    // The device's change observer: nothing to do yet.
    class UsbDevObserver : public lx62::extension::EmbeddedObserver<IUsbBulkDevObserver>
    {
    public:
        HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) override;
    };
    // Device values of the watched parameters: recorded for the idle call (server's threads).
    class MemObserver : public lx62::extension::EmbeddedObserver<IMemObserver>
    {
    public:
        explicit MemObserver(LX_HXP& owner) : owner(owner) {}
        HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value,
                                         LPCOLESTR text) override;

    private:
        LX_HXP& owner;
    };
    class StatusObserver : public lx62::extension::EmbeddedObserver<IStatusObserver>
    {
    public:
        explicit StatusObserver(LX_HXP& owner) : owner(owner) {}
        HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t first, uint32_t second) override;

    private:
        LX_HXP& owner;
    };
    // The device's meter reports: only their coming is noted (server's receive thread, with the
    // server's lock held), so that a device that stalled is read again when it answers.
    class MeterObserver : public lx62::extension::EmbeddedObserver<IMeterObserver>
    {
    public:
        explicit MeterObserver(LX_HXP& owner) : owner(owner) {}
        HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override;

    private:
        LX_HXP& owner;
    };

    // What the value router's idle half asks of the windows (host main thread).
    class RouterWindows : public lx62::extension::RouterTarget
    {
    public:
        explicit RouterWindows(LX_HXP& owner) : owner(owner) {}
        lx62::extension::ControlContainer* paneControls(int pane) override
        {
            return owner.paneContainer(pane);
        }
        bool isInsertWindowOpen(int pane) override;
        bool isReverbWindowOpen() override;
        void closeReverbWindow() override;
        lx62::extension::ControlContainer* setupControls() override { return owner.setupControls; }

    private:
        LX_HXP& owner;
    };

    LX_HXP();
    ~LX_HXP();

    // ZCustomPaneManager: what the panes read of the service object.
    ILXParmlink* paneParmlink() override { return parmlink.get(); }
    ServiceFlags& paneFlags() override { return flags_; }
    HostServices* paneServices() override { return hostServices.get(); }
    HostSkinRegistry* paneSkins() override { return skinRegistry.get(); }
    HostWindow* paneWindow(int slot) override;
    void closePaneWindow(int slot) override { closeWindow(slot); }
    void setPaneSetupTab(Korvat::int32 tab) override { setupTab = tab; }
    lx62::extension::ControlContainer* paneSetupControls() override { return setupControls; }

    // Idle steps of the panes (CustomPaneHost.cpp).
    // Every pane of the host's input channels made anew for its index.
    void rebuildPanes();
    // Every pane of the host's input channels removed and forgotten.
    void removePanes();
    // The input table matched with the host's input channels by their ports: panes created,
    // removed and the device inputs that lost their pane reset.
    void createPanes();
    // The insert editor of pane p opened, or closed when it is open.
    void toggleInsertWindow(int pane);
    // Control `tag` of every pane set to `value` (without notification) when it differs.
    void setPaneControls(Korvat::int32 tag, Korvat::int32 value);

    // Adds a reference unless the object is already on its way out.
    bool tryAddRef();
    void findDevice();
    // Lets go of every host and driver object still held.
    void releaseAll();

    // Idle steps (main thread).
    void rescan();
    bool hostUsesDeviceDriver();
    bool isDevicePresent();
    // The first entry of the driver's list with that product id is present.
    bool isListed(uint16_t productId);
    void loadInitialScene();
    void checkSampleRate();
    void checkDeviceChangedSinceSave();
    void toggleSetupWindow();
    void openWindow(int slot, Korvat::IPtr<HostWindow> window, const char* title, bool show);
    // Closes the window of `slot` (its close notification empties the slot).
    void closeWindow(int slot);
    // Every open window closes, and the requests to close them are done with.
    void closeAllWindows();
    void registerMemoryObservers(bool add);
    // A device that stopped answering and answers again is read anew: what it changed meanwhile
    // was never heard.
    void watchDeviceReports();
    void watchMixer();
    void unwatchMixer();
    // The number of input channels in the host mixer's "Channels".
    int32_t countInputChannels();
    void toggleReverbWindow();
    // The reverb editor buttons of the setup window and the panes show it open or closed.
    void showReverbEditorOpen(bool open);
    // ZHWSetupManager
    ILXParmlink* setupParmlink() override { return parmlink.get(); }
    HostServices* setupServices() override { return hostServices.get(); }
    ServiceFlags& setupFlags() override { return flags_; }
    bool isReverbEditorOpen() override { return static_cast<bool>(windows[1]); }
    HostWindow* openSetupWindow() override { return windows[0].get(); }

    // Project hooks (ProjectHooks.cpp; host main thread).
    // The project's entry, made (all zero) when there is none.
    ProjectEntry& projectEntry(HostProject* project);
    // The entry takes the device's current scene, the open windows and the setup page.
    void refreshProjectEntry(HostProject* project);
    void captureEntry(ProjectEntry& entry);
    // The device is going: what it holds and the windows open now are kept for its return in this
    // session, and the current project's entry is refreshed from it.
    void keepStateOfDeviceGoing();
    // The device came back: it takes what it held when it went, and the windows reopen.
    void restoreStateOfDeviceBack();
    enum class SceneRestore
    {
        Sent,
        // The device memory would not send it: damaged, or not one the device takes.
        Refused,
        // The device went before it took the scene.
        DeviceGone
    };
    // The entry's scene into the device (the person is told when a project's scene is refused),
    // its windows reopened or closed, its setup page shown; the device must then answer again.
    SceneRestore restoreEntry(const ProjectEntry& entry, bool fromProject);
    // The device's inserts told to the value router, which links their wrappers.
    void relinkInserts();
    // Deactivation: the entry refreshed, the windows closed, the project no longer current.
    void leaveProject(HostProject* project);
    // Lets go of the projects (terminate).
    void forgetProjects();
    // Idle steps 5 and 6.
    void loadProjectEntry();
    void activateProjectEntry();
    // The entry's scene into the image and the device, the inputs' effects released first;
    // nothing changes when the device memory would not send it.
    SceneRestore restoreScene(const ProjectEntry& entry);
    // Tells the person through the host's message box (when the host has one).
    void warnPerson(const char16_t* text);

    std::atomic<Korvat::uint32> refCount{1};
    UsbObserver usbObserver{*this};
    UsbDevObserver usbDevObserver;
    MemObserver memObserver{*this};
    StatusObserver statusObserver{*this};
    MeterObserver meterObserver{*this};
    // The gaps in the device's meter reports, watched from its identification to the disconnect.
    ReportGap deviceReports;
    std::atomic<bool> deviceAnswersAgain{false};
    // The device's meters were asked for in this session: the request went out.
    bool metersAsked = false;
    std::array<Korvat::IPtr<HostWindow>, kWindowCount> windows;
    std::array<std::atomic<bool>, kWindowCount> windowOpen{};
    ServiceFlags flags_;
    lx62::extension::EffectWrappers wrappers_;
    lx62::extension::ValueRouter router_{flags_};
    RouterWindows routerWindows{*this};
    lx62::com::ComPtr<IUsbBulk> usbBulk;
    lx62::com::ComPtr<IUsbBulkDevice> usbDevice;
    bool usbObserverAdvised = false;
    bool usbDevObserverAdvised = false;
    UsbDeviceRecord deviceRecord_{};
    lx62::com::ComPtr<ILXParmlink> parmlink;
    lx62::com::ComPtr<IModelService> modelService;
    Korvat::IPtr<Korvat::FUnknown> hostContext;
    Korvat::IPtr<HostServices> hostServices;
    Korvat::IPtr<HostPortRegistry> portRegistry;
    Korvat::IPtr<HostSkinRegistry> skinRegistry;
    // Held from activation to deactivation or close, and while announced as loading.
    Korvat::IPtr<HostProject> currentProject;
    Korvat::IPtr<HostProject> loadingProject;
    // Held from connectDevice to disconnectDevice (main thread).
    std::unique_ptr<CPJSwitcherHigh> switcher;
    // The host mixer ("VST Mixer") while connected, and the count of its input channels.
    Korvat::IPtr<Korvat::FUnknown> mixerObject;
    int32_t inputChannelCount = 0;
    bool comInitialized = false;
    std::map<HostProject*, ProjectEntry> projectEntries;
    // What the device held when it went, kept while it is away (main thread). The image holds the
    // person's state only once the device took its scene after a connect.
    ProjectEntry deviceGone;
    bool deviceGoneKept = false;
    bool imageHoldsState = false;
    // The wrappers of the device's inserts are to be linked once the device answered (main thread).
    bool insertsRelinkDue = false;
};
