// The stand-in for the brand's host (Tavorin and its editions): loads the extension module,
// offers its services, drives the extension's lifecycle, records what the extension registers,
// and loads plug-in modules whose processors reach the extension through its class manager.
#pragma once

#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPluginFactory.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostDevices.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/HostProjects.h"
#include "standins/dawhost/HostServiceObjects.h"
#include "standins/dawhost/LocalisationRegistry.h"
#include "standins/dawhost/SkinRegistry.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/HostClassManager.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/Vst3Module.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

struct DawHostOptions
{
    std::string name = "Tavorin";
    std::string version = "Version 7.0.3";
    // Services the host does not offer: "localisation", "skin", "idle", "action", "update",
    // "port", "project", "state", "classes", "stream", "message".
    std::vector<std::string> withheld;
    // How many times the host's state refuses an extension's termination before allowing it.
    int terminationRefusals = 0;
    // The ASIO driver the host uses; empty: none selected.
    std::string driver = "Zelvane Korvat USB ASIO";
};

// The host context (handed to the extension and to plug-ins) answers HostApplicationInfo,
// HostServices and IHostApplication. The services: the class manager (every class of every loaded
// module by "UID" = its 32-digit id), the localisation, skin, idle, action, port and project
// registries, the change notifications, the application state, the message box, the audio driver
// information, the device list (with the mixer "VST Mixer") and the take-over hook; windows from
// skin templates.
//
// Host main thread only, like the host it stands in for.
class DawHost
{
public:
    explicit DawHost(DawHostOptions options = {});
    // Plug-ins go first, then the extension is terminated and released, then the modules.
    ~DawHost();
    DawHost(const DawHost&) = delete;
    DawHost& operator=(const DawHost&) = delete;

    // Loads the module and offers its classes through the class manager. False with a message.
    bool loadExtension(const std::string& path, std::string& error);
    // Creates the module's class of category "Service" and initialises it with the host context;
    // its answer (kResultOk active, kResultFalse not). kInternalError without a service class.
    Korvat::tresult startExtension(std::string& error);
    // The host's idle call, `calls` times.
    void idle(int calls = 1);
    // Terminates the extension; a refused termination is retried after an idle call, up to
    // `attempts` times. The last answer.
    Korvat::tresult stopExtension(int attempts = 10);
    // Drops the host's reference to the extension's service object.
    void releaseExtension();

    // A plug-in bundle, created with this host's context (its processor reaches the extension's
    // service through the class manager). Null with a message.
    std::unique_ptr<lx62::vst3host::PluginInstance> loadPlugin(const std::string& bundle, std::string& error);
    // A plug-in module whose classes the class manager offers by "UID" (as the extension creates
    // its hidden instances), without an instance of its own. False with a message.
    bool loadPluginModule(const std::string& bundle, std::string& error);
    // A class of the host's own under "UID" = the id's text (tests: plug-ins made in process).
    void offerClass(const Korvat::FUID& classId, std::function<Korvat::FUnknown*()> creator);
    // A further service of HostServices (tests: the preset browser's media-file service).
    void offerService(const std::string& name, const Korvat::FUID& iid, Korvat::FUnknown* object);
    // An object of a loaded module's class, made by the class manager as a plug-in would ask for
    // it ("UID", the class id's text). Null when no loaded module has the class.
    Korvat::IPtr<Korvat::FUnknown> createClass(const Korvat::FUID& classId);

    // The menu action "Devices" / "Audio Hardware Setup   ".
    bool runSetupAction();
    // An audio port of that name registered by the host; then the port registry changes.
    void announcePort(const std::u16string& name, const std::string& kind = "audio",
                      const std::string& owner = "system");
    // The port registry's change notification with `message` (100: the driver changed).
    void notifyPortRegistry(Korvat::int32 message);

    HostLog& log() { return *log_; }
    std::shared_ptr<HostLog> logShared() const { return log_; }
    // Instances the class manager made and has not taken back.
    int32_t outstandingInstances() const { return classes->getOutstandingCount(); }
    Korvat::FUnknown* context();
    Korvat::IPluginBase* extension() const { return service.get(); }
    const SkinRegistry& skins() const { return *skinRegistry; }
    const LocalisationRegistry& localisation() const { return *localisationRegistry; }
    const IdleRegistry& idleRegistry() const { return *idleHandlers; }
    const ActionRegistry& actionRegistry() const { return *actions; }
    const PortRegistry& portRegistry() const { return *ports; }
    const ProjectRegistry& projectRegistry() const { return *projects; }
    DependencyHandler& dependencies() { return *updates; }
    const MessageBox& messageBox() const { return *messages; }
    DeviceRegistry& devices() { return *deviceRegistry; }
    WindowList& windows() { return skinRegistry->windows(); }
    // Device entries of classes not in a loaded module come from this factory (an extension built
    // into a test program).
    void useFactory(Korvat::IPluginFactory* factory) { extraFactory = factory; }
    // The host switches to another ASIO driver (empty: none) and tells the port registry (100).
    void selectDriver(const std::string& driver);
    Korvat::FUnknown* portRegistryObject() { return ports->asObject(); }
    // A channel added to the mixer's "Channels"; then the mixer tells its dependents (message 1).
    void addMixerChannel(const std::string& name, bool input);
    // An input channel fed by (connected) ports of those names, added as above.
    void addInputChannel(const std::string& name, const std::vector<std::u16string>& ports);
    // The mixer channel of that name, or null.
    MixerChannel* mixerChannel(const std::string& name);
    // The views shown in panes, and the host's pane preparation.
    ViewList& views() { return skinRegistry->views(); }
    const PanePreparation& panePreparation() const { return *panePreparer; }
    void notifyMixer(Korvat::int32 message);
    // The host's projects (new, activate, store into a file, load from one, close).
    ProjectList& hostProjects() { return *projectList; }

private:
    // `followEdits`: the controllers of the module's plug-ins log the edits they report.
    void offerModuleClasses(const std::shared_ptr<lx62::vst3host::Vst3Module>& module, bool followEdits);
    // A device entry of the extension module's class.
    Korvat::IPtr<Korvat::FUnknown> makeDeviceEntry(const Korvat::TUID classId, std::string& name);

    std::shared_ptr<HostLog> log_ = std::make_shared<HostLog>();
    Korvat::IPtr<lx62::vst3host::HostApplication> host;
    Korvat::IPtr<ServiceLocator> services;
    Korvat::IPtr<lx62::vst3host::HostClassManager> classes;
    Korvat::IPtr<LocalisationRegistry> localisationRegistry;
    Korvat::IPtr<SkinRegistry> skinRegistry;
    Korvat::IPtr<IdleRegistry> idleHandlers;
    Korvat::IPtr<ActionRegistry> actions;
    Korvat::IPtr<PortRegistry> ports;
    Korvat::IPtr<ProjectRegistry> projects;
    Korvat::IPtr<DependencyHandler> updates;
    Korvat::IPtr<ApplicationState> state;
    Korvat::IPtr<MessageBox> messages;
    Korvat::IPtr<AudioDriverInfo> driverInfo;
    Korvat::IPtr<DeviceRegistry> deviceRegistry;
    Korvat::IPtr<TakeOverHook> takeOverHook;
    Korvat::IPtr<PanePreparation> panePreparer;
    std::unique_ptr<ProjectList> projectList;
    Korvat::IPtr<Korvat::IPluginFactory> extraFactory;
    std::shared_ptr<lx62::vst3host::Vst3Module> extensionModule;
    std::vector<std::shared_ptr<lx62::vst3host::Vst3Module>> pluginModules;
    Korvat::IPtr<Korvat::IPluginBase> service;
    bool serviceInitialized = false;
};

} // namespace lx62::dawhost
