// The stand-in brand host's mixer channels with their ports and custom panes, the port lists the
// channels fill, the views it makes from skin templates for panes, and the preparation of pane
// views.
#pragma once

#include "interfaces/host/HostChannelCustomPane.h"
#include "interfaces/host/HostPanePreparation.h"
#include "interfaces/host/HostPort.h"
#include "interfaces/host/HostPortList.h"
#include "interfaces/host/HostSlots.h"
#include "interfaces/host/HostViewPreparation.h"
#include "interfaces/host/IPlugController.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostLog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

// An audio port that feeds a mixer channel: connected to the channel or not. Host main thread.
class ChannelPort : public Korvat::FObject, public HostPort
{
public:
    ChannelPort(std::u16string name, Korvat::FUnknown* connection)
        : name(std::move(name)), connection(connection)
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ChannelPort", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    bool isKind(const Korvat::char8* asked) override;
    bool isOwner(const Korvat::char8* asked) override;
    bool isUsable() override { return true; }
    const Korvat::char16* getName() override { return name.c_str(); }
    // The channel it feeds (not held), or null when disconnected.
    Korvat::FUnknown* getConnection() override { return connection; }
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(10)
    bool isPublished() override { return true; }

    void disconnect() { connection = nullptr; }

private:
    std::u16string name;
    Korvat::FUnknown* connection;
};

// A list of ports, new and empty from HostServices; a channel fills it. Host main thread.
class PortList : public Korvat::FObject, public HostPortList
{
public:
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("PortList", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    Korvat::int32 countPorts() override { return static_cast<Korvat::int32>(ports.size()); }
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    HostPort* getPort(Korvat::int32 index) override;

    void add(Korvat::IPtr<HostPort> port) { ports.push_back(std::move(port)); }

private:
    std::vector<Korvat::IPtr<HostPort>> ports;
};

class ViewList;

// A view made from a skin template for a host pane: the template and the controller it talks to
// (held). A renderer draws it; headless here. Host main thread.
class StandInView : public Korvat::FObject
{
public:
    StandInView(std::shared_ptr<HostLog> log, std::string templateName, IPlugController* controller,
                ViewList& owner)
        : log(std::move(log)), templateName(std::move(templateName)), controller_(controller), owner(&owner)
    {
    }

    KORVAT_CLASS_NAME("StandInView", Korvat::FObject)

    const std::string& getTemplate() const { return templateName; }
    IPlugController* controller() const { return controller_; }
    // The pane that showed it is gone: the view leaves the host's list and lets its controller go.
    void discard();
    bool isShown() const { return owner != nullptr; }

private:
    std::shared_ptr<HostLog> log;
    std::string templateName;
    Korvat::IPtr<IPlugController> controller_;
    ViewList* owner;
};

// The views shown in panes, in the order they were made. Host main thread.
class ViewList
{
public:
    explicit ViewList(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::IPtr<StandInView> make(const std::string& templateName, IPlugController* controller);
    void forget(StandInView* view);
    std::vector<Korvat::IPtr<StandInView>> current() const { return views; }
    // Every view goes (the host ends).
    void discardAll();

private:
    std::shared_ptr<HostLog> log;
    std::vector<Korvat::IPtr<StandInView>> views;
};

// The host's preparation of pane views (HostServices gives it; the skin registry's view
// preparation passes it on). Logged. Host main thread.
class PanePreparation : public Korvat::FObject, public HostPanePreparation
{
public:
    explicit PanePreparation(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("PanePreparation", Korvat::FObject)

    Korvat::tresult prepare(Korvat::FUnknown* object) override;
    int preparedCount() const { return prepared; }

private:
    std::shared_ptr<HostLog> log;
    int prepared = 0;
};

// The skin registry's view preparation: answers HostPanePreparation, which takes the host's pane
// preparation object. Host main thread.
class ViewPreparation : public Korvat::FObject, public HostViewPreparation, public HostPanePreparation
{
public:
    explicit ViewPreparation(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ViewPreparation", Korvat::FObject)

    // Logs whether the object is the host's pane preparation.
    Korvat::tresult prepare(Korvat::FUnknown* object) override;
    int preparedCount() const { return prepared; }

private:
    std::shared_ptr<HostLog> log;
    int prepared = 0;
};

} // namespace lx62::dawhost
