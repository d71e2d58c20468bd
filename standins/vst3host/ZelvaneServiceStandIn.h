// The host extension's service as the stand-in host offers it until the extension exists: makes
// device-memory components (Parmlink_LX62, through the registry and CoCreateInstance) for the
// plug-ins that ask.
#pragma once

#include "interfaces/IZelvaneService.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"

#include <atomic>

namespace lx62::vst3host {

class HostApplication;
class HostClassManager;

// Host main thread (the plug-ins' initialisation and termination); the counters may be read from
// any thread.
class ZelvaneServiceStandIn : public Korvat::FObject, public IZelvaneService
{
public:
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ZelvaneServiceStandIn", Korvat::FObject)

    // E_FAIL, keeping nothing (the registrations matter to the extension's own wrappers only).
    Korvat::tresult registerPlugin(IZelvanePlugin* plugin) override;
    Korvat::tresult unregisterPlugin(IZelvanePlugin* plugin) override;
    Korvat::tresult registerController(IZelvanePlugin* plugin) override;
    // A new Parmlink_LX62 component, initialised and connected to the device when there is one: 0; 1 (out
    // untouched) when it cannot be created.
    Korvat::tresult createParmlink(ILXParmlink** out) override;
    // 1 for null, else the reference is released: 0.
    Korvat::tresult releaseParmlink(ILXParmlink* memory) override;

    // Device memories handed out and not given back.
    int32_t getParmlinksOutstanding() const { return outstanding.load(); }
    int32_t getRegisterCalls() const { return registerCalls.load(); }
    int32_t getUnregisterCalls() const { return unregisterCalls.load(); }

    // Registers the service getter under "UID" with `manager`; each creation makes a getter that
    // answers this service.
    void offerThrough(HostClassManager& manager);

private:
    std::atomic<int32_t> outstanding{0};
    std::atomic<int32_t> registerCalls{0};
    std::atomic<int32_t> unregisterCalls{0};
};

// What the brand's host offers the plug-ins: a class manager on `host`'s context that creates the
// service getter of a new stand-in service, which is answered.
Korvat::IPtr<ZelvaneServiceStandIn> offerZelvaneService(HostApplication& host);

} // namespace lx62::vst3host
