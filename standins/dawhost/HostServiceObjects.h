// The stand-in brand host's smaller services: its application info, the service locator, the
// registries of idle handlers, menu actions, ports and projects, the change notifications, the
// application state and the message box. Each records what it is told in the host's log.
#pragma once

#include "interfaces/host/HostActionRegistry.h"
#include "interfaces/host/HostApplicationInfo.h"
#include "interfaces/host/HostApplicationState.h"
#include "interfaces/host/HostIdleRegistry.h"
#include "interfaces/host/HostMessageBox.h"
#include "interfaces/host/HostPort.h"
#include "interfaces/host/HostPortRegistry.h"
#include "interfaces/host/HostProjectRegistry.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostSlots.h"
#include "interfaces/host/HostVersionInfo.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/base/IUpdateHandler.h"
#include "standins/dawhost/HostLog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lx62::dawhost {

// The host's name and version text. Host main thread.
class ApplicationInfo : public Korvat::FObject, public HostApplicationInfo
{
public:
    ApplicationInfo(std::string name, std::string version)
        : name(std::move(name)), version(std::move(version))
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ApplicationInfo", Korvat::FObject)

    const Korvat::char8* getApplicationName() override { return name.c_str(); }
    const Korvat::char8* getApplicationVersion() override { return version.c_str(); }
    const Korvat::char8* getApplicationText() override { return ""; }

private:
    std::string name;
    std::string version;
};

// The host's name and version as UTF-16 texts (HostVersionInfo on the host context). Host main
// thread.
class VersionInfo : public Korvat::FObject, public HostVersionInfo
{
public:
    VersionInfo(std::u16string name, std::u16string version)
        : name(std::move(name)), version(std::move(version))
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("VersionInfo", Korvat::FObject)

    const Korvat::char16* getName() override { return name.c_str(); }
    const Korvat::char16* getVersion() override { return version.c_str(); }

private:
    std::u16string name;
    std::u16string version;
};

// HostServices: hands out the services added under their ids (the latest one of an id), except
// those withheld. Host main thread.
class ServiceLocator : public Korvat::FObject, public HostServices
{
public:
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ServiceLocator", Korvat::FObject)

    // Slot 3: the service through `iid` with one reference; kNoInterface and null when none.
    Korvat::tresult getClassManager(const Korvat::TUID iid, void** obj) override;

    // `name` is how people and tests withhold it ("skin", "idle", ...).
    void add(const std::string& name, const Korvat::FUID& iid, Korvat::FUnknown* object);
    // A class of the host: every ask for `classId` gets a new object from `make` (one reference).
    void addClass(const std::string& name, const Korvat::FUID& classId,
                  std::function<Korvat::IPtr<Korvat::FUnknown>()> make);
    void withhold(const std::string& name);
    // The names of the services, in the order they were added.
    std::vector<std::string> names() const;

private:
    struct Service
    {
        std::string name;
        Korvat::FUID iid;
        Korvat::IPtr<Korvat::FUnknown> object;
        bool withheld = false;
        std::function<Korvat::IPtr<Korvat::FUnknown>()> make;
    };
    std::vector<Service> services;
};

// Handlers registered with a host registry, each held with a reference while registered.
template <class Handler> class HandlerList
{
public:
    HandlerList(std::shared_ptr<HostLog> log, std::string name) : log(std::move(log)), name(std::move(name))
    {
    }

    Korvat::tresult add(Handler* handler)
    {
        if (!handler) {
            return Korvat::kInvalidArgument;
        }
        handlers.emplace_back(handler);
        log->add(name + " add");
        return Korvat::kResultOk;
    }
    Korvat::tresult remove(Handler* handler)
    {
        auto found =
            std::find_if(handlers.begin(), handlers.end(),
                         [handler](const Korvat::IPtr<Handler>& held) { return held.get() == handler; });
        if (found == handlers.end()) {
            log->add(name + " remove of a handler not registered");
            return Korvat::kResultFalse;
        }
        handlers.erase(found);
        log->add(name + " remove");
        return Korvat::kResultOk;
    }
    // A copy, so that a handler may remove itself while it runs.
    std::vector<Korvat::IPtr<Handler>> current() const { return handlers; }
    size_t size() const { return handlers.size(); }
    void clear() { handlers.clear(); }

private:
    std::shared_ptr<HostLog> log;
    std::string name;
    std::vector<Korvat::IPtr<Handler>> handlers;
};

// Host main thread.
class IdleRegistry : public Korvat::FObject, public HostIdleRegistry
{
public:
    explicit IdleRegistry(std::shared_ptr<HostLog> log) : handlers(std::move(log), "idle") {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("IdleRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    Korvat::tresult addIdleHandler(IIdleHandler* handler) override { return handlers.add(handler); }
    Korvat::tresult removeIdleHandler(IIdleHandler* handler) override { return handlers.remove(handler); }

    // One idle call of every registered handler.
    void runIdle();
    HandlerList<IIdleHandler> handlers;
};

// Host main thread.
class ActionRegistry : public Korvat::FObject, public HostActionRegistry
{
public:
    explicit ActionRegistry(std::shared_ptr<HostLog> log) : log(log), handlers(std::move(log), "action") {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ActionRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    Korvat::tresult addActionHandler(IActionHandler* handler) override { return handlers.add(handler); }
    Korvat::tresult removeActionHandler(IActionHandler* handler) override { return handlers.remove(handler); }

    // The menu action as the host runs it: the first handler that offers it (a query) runs it.
    // False when no handler offers it.
    bool runAction(const std::string& category, const std::string& name);

    std::shared_ptr<HostLog> log;
    HandlerList<IActionHandler> handlers;
};

// An audio port the host announces. Host main thread.
class StandInPort : public Korvat::FObject, public HostPort
{
public:
    StandInPort(std::u16string name, std::string kind, std::string owner)
        : name(std::move(name)), kind(std::move(kind)), owner(std::move(owner))
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("StandInPort", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    bool isKind(const Korvat::char8* asked) override { return asked && kind == asked; }
    bool isOwner(const Korvat::char8* asked) override { return asked && owner == asked; }
    bool isUsable() override { return true; }
    const Korvat::char16* getName() override { return name.c_str(); }
    Korvat::FUnknown* getConnection() override { return nullptr; }
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(10)
    bool isPublished() override { return true; }

private:
    std::u16string name;
    std::string kind;
    std::string owner;
};

class DependencyHandler;

// Host main thread.
class PortRegistry : public Korvat::FObject, public HostPortRegistry
{
public:
    explicit PortRegistry(std::shared_ptr<HostLog> log) : notifications(std::move(log), "port") {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("PortRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    Korvat::tresult addNotification(IPortRegistryNotification* notification) override
    {
        return notifications.add(notification);
    }
    Korvat::tresult removeNotification(IPortRegistryNotification* notification) override
    {
        return notifications.remove(notification);
    }

    // Registers an audio port: every notification hears of it.
    void announce(Korvat::IPtr<HostPort> port);
    // The registry's own face, as dependents are registered on it.
    Korvat::FUnknown* asObject() { return static_cast<HostPortRegistry*>(this); }

    HandlerList<IPortRegistryNotification> notifications;
};

// Host main thread.
class ProjectRegistry : public Korvat::FObject, public HostProjectRegistry
{
public:
    explicit ProjectRegistry(std::shared_ptr<HostLog> log) : notifications(std::move(log), "project") {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ProjectRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    Korvat::tresult addNotification(IProjectNotification2* notification) override
    {
        return notifications.add(notification);
    }
    Korvat::tresult removeNotification(IProjectNotification2* notification) override
    {
        return notifications.remove(notification);
    }

    HandlerList<IProjectNotification2> notifications;
};

// The host's change notifications (IUpdateHandler): dependents per watched object, without
// references (every dependent removes itself). Host main thread.
class DependencyHandler : public Korvat::FObject, public Korvat::IUpdateHandler
{
public:
    explicit DependencyHandler(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("DependencyHandler", Korvat::FObject)

    Korvat::tresult addDependent(Korvat::FUnknown* object, Korvat::IDependent* dependent) override;
    Korvat::tresult removeDependent(Korvat::FUnknown* object, Korvat::IDependent* dependent) override;
    // Both tell the dependents of `object` at once.
    Korvat::tresult triggerUpdates(Korvat::FUnknown* object, Korvat::int32 message) override;
    Korvat::tresult deferUpdates(Korvat::FUnknown* object, Korvat::int32 message) override;

    size_t dependentCount(Korvat::FUnknown* object) const;

private:
    std::shared_ptr<HostLog> log;
    std::vector<std::pair<Korvat::FUnknown*, Korvat::IDependent*>> dependents;
};

// Whether an extension may terminate: refuses the first `refusals` asks. Host main thread.
class ApplicationState : public Korvat::FObject, public HostApplicationState
{
public:
    ApplicationState(std::shared_ptr<HostLog> log, int refusals) : log(std::move(log)), refusals(refusals) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ApplicationState", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(10)
    LX62_HOST_SLOT_UNUSED(11)
    LX62_HOST_SLOT_UNUSED(12)
    LX62_HOST_SLOT_UNUSED(13)
    LX62_HOST_SLOT_UNUSED(14)
    bool mayTerminate() override;

private:
    std::shared_ptr<HostLog> log;
    int refusals;
};

// The message box: a warning is what the person reads in the host's box (drawn by HostScreens;
// "person warned: TEXT" in the log); the host keeps them. Host main thread.
class MessageBox : public Korvat::FObject, public HostMessageBox
{
public:
    explicit MessageBox(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("MessageBox", Korvat::FObject)

    Korvat::tresult warn(const Korvat::char16* text) override;

    int warnings() const { return static_cast<int>(texts_.size()); }
    // Every warning given, in order.
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::shared_ptr<HostLog> log;
    std::vector<std::string> texts_;
};

} // namespace lx62::dawhost
