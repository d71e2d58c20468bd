// The stand-in brand host's projects: each keeps named attributes (what an extension stores in
// it), tells its storage notifications when it is stored and counts the changed marks; the list
// of projects announces them to the project registry's notifications and stores them in files.
#pragma once

#include "interfaces/host/HostProject.h"
#include "interfaces/host/HostProjectAttributes.h"
#include "interfaces/host/HostProjectDocument.h"
#include "interfaces/host/IProjectStorageNotification.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/HostServiceObjects.h"
#include "standins/dawhost/StoredValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

// A project of the host. Host main thread.
class StandInProject : public Korvat::FObject,
                       public HostProject,
                       public HostProjectAttributes,
                       public HostProjectDocument
{
public:
    StandInProject(std::shared_ptr<HostLog> log, std::string name)
        : log(std::move(log)), name(std::move(name))
    {
    }

    // HostProjectAttributes and HostProjectDocument; FUnknown gives the HostProject face.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("StandInProject", Korvat::FObject)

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
    LX62_HOST_SLOT_UNUSED(15)
    LX62_HOST_SLOT_UNUSED(16)
    LX62_HOST_SLOT_UNUSED(17)
    LX62_HOST_SLOT_UNUSED(18)
    LX62_HOST_SLOT_UNUSED(19)
    LX62_HOST_SLOT_UNUSED(20)
    LX62_HOST_SLOT_UNUSED(21)

    // HostProject
    Korvat::tresult addStorageNotification(IProjectStorageNotification* notification) override;
    Korvat::tresult removeStorageNotification(IProjectStorageNotification* notification) override;
    // HostProjectAttributes: integers, floats, 8-bit texts and objects (held with a reference).
    Korvat::tresult setAttribute(const Korvat::char8* name, const Korvat::FTaggedValue& value,
                                 Korvat::int32 flags) override;
    Korvat::tresult getAttribute(const Korvat::char8* name, Korvat::FTaggedValue& value) override;
    // HostProjectDocument
    Korvat::tresult markChanged() override;

    // One stored value.
    using Attribute = StoredValue;

    const std::string& getName() const { return name; }
    HostProject* asProject() { return static_cast<HostProject*>(this); }
    const std::map<std::string, Attribute>& attributes() const { return values; }
    void putAttribute(const std::string& key, Attribute value) { values[key] = std::move(value); }
    void removeAttribute(const std::string& key) { values.erase(key); }
    // The host stores the project: every storage notification hears it.
    void notifyStoring();
    // The project is on disk: it counts as unchanged (a store that failed leaves it changed).
    void markStored() { changed = false; }
    bool isChanged() const { return changed; }
    // How many times the project was marked changed.
    int changeMarks() const { return marks; }
    size_t storageNotificationCount() const { return storage.size(); }
    // Drops the storage notifications (the host ends).
    void clearNotifications() { storage.clear(); }

private:
    std::shared_ptr<HostLog> log;
    std::string name;
    std::map<std::string, Attribute> values;
    std::vector<Korvat::IPtr<IProjectStorageNotification>> storage;
    bool changed = false;
    int marks = 0;
};

// The project as bytes of a project file, and back. The reader checks every count, size and
// kind against what is left and refuses trailing bytes: false with the reason in `error`, and
// nothing made. Only attribute lists of this host (AttributeList) are kept of object values.
std::vector<uint8_t> writeProjectBytes(const StandInProject& project);
Korvat::IPtr<StandInProject> readProjectBytes(const std::vector<uint8_t>& bytes, std::shared_ptr<HostLog> log,
                                              std::string& error);
// The project's bytes into the file at `path`, written beside it and renamed over it, so that no
// half-written file remains. False with the reason; `size` (when given) the bytes written.
bool writeProjectFile(const StandInProject& project, const std::string& path, std::string& error,
                      size_t* size = nullptr);

// The host's projects; at most one is active. Each step tells the project registry's
// notifications, in the order the brand's host does. Host main thread.
class ProjectList
{
public:
    ProjectList(std::shared_ptr<HostLog> log, ProjectRegistry& registry)
        : log(std::move(log)), registry(registry)
    {
    }

    // A new, empty project, made active (the active one is deactivated first).
    Korvat::IPtr<StandInProject> create(const std::string& name);
    // Deactivates the active project, then activates `project`.
    void activate(StandInProject* project);
    // The active project is deactivated (none is active then).
    void deactivate();
    // Deactivated when active, then closed and forgotten.
    void close(StandInProject* project);
    // The project is stored: its storage notifications hear it, then it goes into `path`
    // (written beside it and renamed over it, so that no half-written file remains). False with
    // the reason.
    bool store(StandInProject* project, const std::string& path, std::string& error);
    // A project read from `path`, announced as loading and then activated. Null with the reason,
    // and nothing changes, when the file cannot be read or is damaged.
    Korvat::IPtr<StandInProject> load(const std::string& path, std::string& error);
    // The project (one that was closed, or made by a test) is opened again: announced as loading,
    // then activated.
    void reopen(StandInProject* project);

    StandInProject* active() const { return activeProject.get(); }
    const std::vector<Korvat::IPtr<StandInProject>>& open() const { return projects; }
    // Forgets every project without telling anyone (the host ends).
    void clear();

private:
    std::shared_ptr<HostLog> log;
    ProjectRegistry& registry;
    std::vector<Korvat::IPtr<StandInProject>> projects;
    Korvat::IPtr<StandInProject> activeProject;
};

} // namespace lx62::dawhost
