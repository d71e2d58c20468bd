#include "standins/dawhost/HostServiceObjects.h"

#include "platform/text/Text.h"

namespace lx62::dawhost {

using namespace Korvat;

tresult ApplicationInfo::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostApplicationInfo>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult VersionInfo::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostVersionInfo>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ServiceLocator::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostServices>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ServiceLocator::getClassManager(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // The latest offer of an id answers, so a service offered later stands in for the host's own.
    for (auto it = services.rbegin(); it != services.rend(); ++it) {
        Service& service = *it;
        if (!service.withheld && iidEqual(iid, service.iid.toTUID())) {
            if (service.make) {
                IPtr<FUnknown> made = service.make();
                *obj = made.get();
                if (!made) {
                    return kNoInterface;
                }
                made->addRef();
                return kResultOk;
            }
            return service.object->queryInterface(iid, obj) == kResultOk ? kResultOk : kNoInterface;
        }
    }
    return kNoInterface;
}

void ServiceLocator::add(const std::string& name, const FUID& iid, FUnknown* object)
{
    services.push_back(Service{name, iid, IPtr<FUnknown>(object), false, {}});
}

void ServiceLocator::addClass(const std::string& name, const FUID& classId,
                              std::function<IPtr<FUnknown>()> make)
{
    services.push_back(Service{name, classId, {}, false, std::move(make)});
}

void ServiceLocator::withhold(const std::string& name)
{
    for (Service& service : services) {
        if (service.name == name) {
            service.withheld = true;
        }
    }
}

std::vector<std::string> ServiceLocator::names() const
{
    std::vector<std::string> result;
    for (const Service& service : services) {
        result.push_back(service.name);
    }
    return result;
}

tresult IdleRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostIdleRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

void IdleRegistry::runIdle()
{
    for (const IPtr<IIdleHandler>& handler : handlers.current()) {
        handler->onIdle();
    }
}

tresult ActionRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostActionRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

bool ActionRegistry::runAction(const std::string& category, const std::string& name)
{
    for (const IPtr<IActionHandler>& handler : handlers.current()) {
        if (handler->handleAction(category.c_str(), name.c_str(), true) == kResultOk) {
            const tresult result = handler->handleAction(category.c_str(), name.c_str(), false);
            log->add("action \"" + category + "/" + name + "\" run: " + std::to_string(result));
            return true;
        }
    }
    log->add("action \"" + category + "/" + name + "\" offered by no handler");
    return false;
}

tresult StandInPort::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPort>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult PortRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPortRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

void PortRegistry::announce(IPtr<HostPort> port)
{
    for (const IPtr<IPortRegistryNotification>& notification : notifications.current()) {
        notification->portRegistered(port);
    }
}

tresult ProjectRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostProjectRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult DependencyHandler::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IUpdateHandler>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult DependencyHandler::addDependent(FUnknown* object, IDependent* dependent)
{
    if (!object || !dependent) {
        return kInvalidArgument;
    }
    dependents.emplace_back(object, dependent);
    log->add("update addDependent");
    return kResultOk;
}

tresult DependencyHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
    auto found = std::find(dependents.begin(), dependents.end(), std::make_pair(object, dependent));
    if (found == dependents.end()) {
        log->add("update removeDependent of a dependent not added");
        return kResultFalse;
    }
    dependents.erase(found);
    log->add("update removeDependent");
    return kResultOk;
}

tresult DependencyHandler::triggerUpdates(FUnknown* object, int32 message)
{
    std::vector<IDependent*> listening;
    for (const auto& [watched, dependent] : dependents) {
        if (watched == object) {
            listening.push_back(dependent);
        }
    }
    for (IDependent* dependent : listening) {
        dependent->update(object, message);
    }
    return kResultOk;
}

tresult DependencyHandler::deferUpdates(FUnknown* object, int32 message)
{
    return triggerUpdates(object, message);
}

size_t DependencyHandler::dependentCount(FUnknown* object) const
{
    return static_cast<size_t>(std::count_if(dependents.begin(), dependents.end(),
                                             [object](const auto& entry) { return entry.first == object; }));
}

tresult ApplicationState::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostApplicationState>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

bool ApplicationState::mayTerminate()
{
    if (refusals > 0) {
        --refusals;
        log->add("state refused termination");
        return false;
    }
    return true;
}

tresult MessageBox::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostMessageBox>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult MessageBox::warn(const char16* text)
{
    if (!text) {
        return kInvalidArgument;
    }
    texts_.push_back(lx62::text::utf16ToUtf8(text));
    log->add("person warned: " + texts_.back());
    return kResultOk;
}

} // namespace lx62::dawhost
