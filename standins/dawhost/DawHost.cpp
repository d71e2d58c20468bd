#include "standins/dawhost/DawHost.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/PresetBrowser.h"

#include "interfaces/IHostClassManager.h"
#include "interfaces/host/HostMemoryStream.h"
#include "platform/text/Text.h"
#include "standins/dawhost/FollowedController.h"
#include "standins/vst3host/HostClassManager.h"
#include "standins/vst3host/MemoryStream.h"

#include <cstring>

namespace lx62::dawhost {

using namespace Korvat;
using lx62::vst3host::PluginInstance;
using lx62::vst3host::Vst3Module;

namespace {

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

DawHost::DawHost(DawHostOptions options)
    : host(owned(new lx62::vst3host::HostApplication(widen(options.name)))),
      services(owned(new ServiceLocator)), classes(owned(new lx62::vst3host::HostClassManager)),
      localisationRegistry(owned(new LocalisationRegistry(log_))),
      skinRegistry(owned(new SkinRegistry(log_))), idleHandlers(owned(new IdleRegistry(log_))),
      actions(owned(new ActionRegistry(log_))), ports(owned(new PortRegistry(log_))),
      projects(owned(new ProjectRegistry(log_))), updates(owned(new DependencyHandler(log_))),
      state(owned(new ApplicationState(log_, options.terminationRefusals))),
      messages(owned(new MessageBox(log_))),
      driverInfo(owned(new AudioDriverInfo(log_, widen(options.driver)))),
      deviceRegistry(owned(new DeviceRegistry(
          log_, [this](const TUID classId, std::string& name) { return makeDeviceEntry(classId, name); }))),
      takeOverHook(owned(new TakeOverHook(log_))), panePreparer(owned(new PanePreparation(log_))),
      projectList(std::make_unique<ProjectList>(log_, *projects))
{
    services->add("classes", IHostClassManager::iid, static_cast<IHostClassManager*>(classes.get()));
    services->add("localisation", HostLocalisationRegistry::iid,
                  static_cast<HostLocalisationRegistry*>(localisationRegistry.get()));
    services->add("skin", HostSkinRegistry::iid, static_cast<HostSkinRegistry*>(skinRegistry.get()));
    services->add("idle", HostIdleRegistry::iid, static_cast<HostIdleRegistry*>(idleHandlers.get()));
    services->add("action", HostActionRegistry::iid, static_cast<HostActionRegistry*>(actions.get()));
    services->add("update", IUpdateHandler::iid, static_cast<IUpdateHandler*>(updates.get()));
    services->add("port", HostPortRegistry::iid, static_cast<HostPortRegistry*>(ports.get()));
    services->add("project", HostProjectRegistry::iid, static_cast<HostProjectRegistry*>(projects.get()));
    services->add("state", HostApplicationState::iid, static_cast<HostApplicationState*>(state.get()));
    services->add("message", HostMessageBox::iid, static_cast<HostMessageBox*>(messages.get()));
    services->add("driver", HostAudioDriverInfo::iid, static_cast<HostAudioDriverInfo*>(driverInfo.get()));
    services->add("devices", HostDeviceRegistry::iid, static_cast<HostDeviceRegistry*>(deviceRegistry.get()));
    services->add("takeover", HostTakeOverHook::iid, static_cast<HostTakeOverHook*>(takeOverHook.get()));
    services->addClass("stream", kHostMemoryStreamClassId, [] {
        return owned<FUnknown>(static_cast<IBStream*>(new lx62::vst3host::MemoryStream));
    });
    services->addClass("portlist", HostPortList::iid,
                       [] { return owned<FUnknown>(static_cast<HostPortList*>(new PortList)); });
    // A new preset browser for every effect editor window's controller that asks.
    services->addClass("presetbrowser", HostPresetBrowser::iid, [log = log_] {
        return owned<FUnknown>(static_cast<HostPresetBrowser*>(new PresetBrowser(log)));
    });
    services->add("panepreparation", HostPanePreparation::iid,
                  static_cast<HostPanePreparation*>(panePreparer.get()));
    addControlClasses(*services);
    // A new, empty attribute list for every ask (a project's stored values).
    services->addClass("attributes", HostAttributeList::iid,
                       [] { return owned<FUnknown>(static_cast<HostAttributeList*>(new AttributeList)); });
    for (const std::string& name : options.withheld) {
        services->withhold(name);
    }
    IPtr<ApplicationInfo> info = owned(new ApplicationInfo(options.name, options.version));
    host->addContextInterface(HostApplicationInfo::iid, static_cast<HostApplicationInfo*>(info.get()));
    host->addContextInterface(HostServices::iid, static_cast<HostServices*>(services.get()));
    IPtr<VersionInfo> versionInfo = owned(new VersionInfo(widen(options.name), widen(options.version)));
    host->addContextInterface(HostVersionInfo::iid, static_cast<HostVersionInfo*>(versionInfo.get()));
}

DawHost::~DawHost()
{
    if (service) {
        stopExtension();
        releaseExtension();
    }
    // Windows, device entries and handlers an extension left go before the modules that hold
    // their code.
    skinRegistry->windows().closeAll();
    for (int32 i = 0; i < deviceRegistry->channels().countChildren(); ++i) {
        if (auto* channel = dynamic_cast<MixerChannel*>(deviceRegistry->channels().getChild(i))) {
            channel->removePane();
        }
    }
    skinRegistry->views().discardAll();
    projectList->clear();
    deviceRegistry->clear();
    idleHandlers->handlers.clear();
    actions->handlers.clear();
    ports->notifications.clear();
    projects->notifications.clear();
}

FUnknown* DawHost::context()
{
    return static_cast<Vst::IHostApplication*>(host.get());
}

void DawHost::offerModuleClasses(const std::shared_ptr<Vst3Module>& module, bool followEdits)
{
    for (const Vst3Module::ClassRecord& record : module->getClasses()) {
        FUID classId;
        std::memcpy(&classId, record.info.cid, sizeof classId);
        char8 text[FUID::kTextSize] = {};
        classId.toString(text);
        std::weak_ptr<Vst3Module> weak = module;
        // A plug-in's controller comes behind the host's face that logs the edits it reports.
        const bool follow =
            followEdits && std::strcmp(record.info.category, "Component Controller Class") == 0;
        std::shared_ptr<HostLog> log = follow ? log_ : nullptr;
        classes->registerClass("UID", text, [weak, classId, log]() -> FUnknown* {
            std::shared_ptr<Vst3Module> loaded = weak.lock();
            FUnknown* made = loaded ? loaded->createInstance(classId, FUnknown::iid) : nullptr;
            if (!made || !log) {
                return made;
            }
            FUnknown* followed = FollowedController::wrap(made, log);
            made->release();
            return followed;
        });
    }
}

bool DawHost::loadExtension(const std::string& path, std::string& error)
{
    std::shared_ptr<Vst3Module> module = Vst3Module::load(path, error);
    if (!module) {
        return false;
    }
    extensionModule = std::move(module);
    offerModuleClasses(extensionModule, false);
    log_->add("module " + extensionModule->getModulePath() +
              " classes=" + std::to_string(extensionModule->getClasses().size()));
    return true;
}

tresult DawHost::startExtension(std::string& error)
{
    if (!extensionModule) {
        error = "no extension module loaded";
        return kInternalError;
    }
    for (const Vst3Module::ClassRecord& record : extensionModule->getClasses()) {
        if (std::strcmp(record.info.category, "Service") != 0) {
            continue;
        }
        FUnknown* created = extensionModule->createInstance(record.info.cid, IPluginBase::iid);
        if (!created) {
            error = std::string("the service class \"") + record.info.name + "\" cannot be created";
            return kInternalError;
        }
        service = owned(static_cast<IPluginBase*>(created));
        const tresult result = service->initialize(context());
        serviceInitialized = true;
        log_->add(std::string("initialize ") + (result == kResultOk ? "active" : "refused"));
        return result;
    }
    error = "the module has no class of category \"Service\"";
    return kInternalError;
}

void DawHost::idle(int calls)
{
    for (int i = 0; i < calls; ++i) {
        idleHandlers->runIdle();
    }
}

tresult DawHost::stopExtension(int attempts)
{
    if (!service || !serviceInitialized) {
        return kResultOk;
    }
    tresult result = kResultFalse;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        result = service->terminate();
        if (result == kResultOk) {
            serviceInitialized = false;
            log_->add("terminate done");
            break;
        }
        log_->add("terminate refused");
        idle();
    }
    return result;
}

void DawHost::releaseExtension()
{
    service.reset();
}

std::unique_ptr<PluginInstance> DawHost::loadPlugin(const std::string& bundle, std::string& error)
{
    std::shared_ptr<Vst3Module> module = Vst3Module::load(bundle, error);
    if (!module) {
        return nullptr;
    }
    offerModuleClasses(module, true);
    pluginModules.push_back(module);
    std::unique_ptr<PluginInstance> plugin = PluginInstance::create(module, error, nullptr, host);
    if (plugin) {
        log_->add("plugin " + module->getModulePath() + " created");
    }
    return plugin;
}

bool DawHost::loadPluginModule(const std::string& bundle, std::string& error)
{
    std::shared_ptr<Vst3Module> module = Vst3Module::load(bundle, error);
    if (!module) {
        return false;
    }
    offerModuleClasses(module, true);
    pluginModules.push_back(module);
    log_->add("plugin module " + module->getModulePath() +
              " classes=" + std::to_string(module->getClasses().size()));
    return true;
}

void DawHost::offerClass(const FUID& classId, std::function<FUnknown*()> creator)
{
    char8 text[FUID::kTextSize] = {};
    classId.toString(text);
    classes->registerClass("UID", text, std::move(creator));
}

void DawHost::offerService(const std::string& name, const FUID& iid, FUnknown* object)
{
    services->add(name, iid, object);
}

IPtr<FUnknown> DawHost::createClass(const FUID& classId)
{
    char8 text[FUID::kTextSize] = {};
    classId.toString(text);
    FUnknown* object = classes->createInstance("UID", text);
    if (!object) {
        return {};
    }
    // The class manager keeps what it made until it is given back; the caller's holder owns it.
    IPtr<FUnknown> held(object);
    classes->releaseInstance(object);
    return held;
}

bool DawHost::runSetupAction()
{
    return actions->runAction("Devices", "Audio Hardware Setup   ");
}

void DawHost::announcePort(const std::u16string& name, const std::string& kind, const std::string& owner)
{
    ports->announce(owned(static_cast<HostPort*>(new StandInPort(name, kind, owner))));
}

void DawHost::selectDriver(const std::string& driver)
{
    driverInfo->setName(widen(driver));
    log_->add("driver selected: " + (driver.empty() ? std::string("none") : driver));
    notifyPortRegistry(100);
}

IPtr<FUnknown> DawHost::makeDeviceEntry(const TUID classId, std::string& name)
{
    if (extensionModule) {
        for (const Vst3Module::ClassRecord& record : extensionModule->getClasses()) {
            if (std::memcmp(record.info.cid, classId, sizeof(TUID)) == 0) {
                name = record.info.name;
                FUnknown* created = extensionModule->createInstance(record.info.cid, FUnknown::iid);
                return created ? owned(created) : IPtr<FUnknown>();
            }
        }
    }
    if (extraFactory) {
        const int32 count = extraFactory->countClasses();
        for (int32 i = 0; i < count; ++i) {
            PClassInfo info{};
            if (extraFactory->getClassInfo(i, &info) != kResultOk ||
                std::memcmp(info.cid, classId, sizeof(TUID)) != 0) {
                continue;
            }
            void* created = nullptr;
            if (extraFactory->createInstance(info.cid, FUnknown::iid, &created) == kResultOk && created) {
                name = info.name;
                return owned(static_cast<FUnknown*>(created));
            }
        }
    }
    return {};
}

void DawHost::addMixerChannel(const std::string& name, bool input)
{
    deviceRegistry->channels().add(owned<MixerFolder>(new MixerChannel(name, input, log_)));
    log_->add("mixer channel " + name + (input ? " (input)" : ""));
    notifyMixer(1);
}

void DawHost::addInputChannel(const std::string& name, const std::vector<std::u16string>& ports)
{
    deviceRegistry->channels().add(owned<MixerFolder>(new MixerChannel(name, true, log_, ports)));
    std::string names;
    for (const std::u16string& port : ports) {
        names += (names.empty() ? "" : ", ") + lx62::text::utf16ToUtf8(port);
    }
    log_->add("mixer channel " + name + " (input: " + names + ")");
    notifyMixer(1);
}

MixerChannel* DawHost::mixerChannel(const std::string& name)
{
    MixerFolder& channels = deviceRegistry->channels();
    for (int32 i = 0; i < channels.countChildren(); ++i) {
        auto* channel = dynamic_cast<MixerChannel*>(channels.getChild(i));
        if (channel && name == channel->getName()) {
            return channel;
        }
    }
    return nullptr;
}

void DawHost::notifyMixer(int32 message)
{
    updates->triggerUpdates(deviceRegistry->mixer().asObject(), message);
}

void DawHost::notifyPortRegistry(int32 message)
{
    updates->triggerUpdates(ports->asObject(), message);
}

} // namespace lx62::dawhost
