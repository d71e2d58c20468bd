// The host's class manager: creates the classes registered under an attribute (name, value) for
// plug-ins that ask through IHostClassManagerAccess on the host context.
#pragma once

#include "interfaces/IHostClassManager.h"
#include "interfaces/IHostClassManagerAccess.h"
#include "sdk/base/FObject.h"

#include <functional>
#include <string>
#include <vector>

namespace lx62::vst3host {

class HostApplication;

// Host main thread only (the plug-ins' initialisation and termination).
class HostClassManager : public Korvat::FObject, public IHostClassManagerAccess, public IHostClassManager
{
public:
    // Makes an object of a registered class: one reference for the caller, or null.
    using Creator = std::function<Korvat::FUnknown*()>;

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("HostClassManager", Korvat::FObject)

    // IHostClassManagerAccess: itself, for IHostClassManager only.
    Korvat::tresult getClassManager(const Korvat::TUID iid, void** obj) override;

    // IHostClassManager
    Korvat::tresult hostOperation3() override { return Korvat::kNotImplemented; }
    Korvat::tresult hostOperation4() override { return Korvat::kNotImplemented; }
    // Null for an attribute no class is registered under, or a null text.
    Korvat::FUnknown* createInstance(Korvat::FIDString name, Korvat::FIDString value) override;
    // kResultOk and the reference released for an object this manager made and has not taken
    // back; kInvalidArgument otherwise (nothing released).
    Korvat::tresult releaseInstance(Korvat::FUnknown* object) override;

    // A later registration of the same attribute replaces the earlier one.
    void registerClass(const std::string& name, const std::string& value, Creator creator);
    // Created and not yet taken back.
    int32_t getOutstandingCount() const { return static_cast<int32_t>(outstanding.size()); }
    // Makes the host context answer IHostClassManagerAccess with this manager.
    void offerTo(HostApplication& host);

private:
    struct RegisteredClass
    {
        std::string name;
        std::string value;
        Creator creator;
    };

    std::vector<RegisteredClass> classes;
    std::vector<Korvat::FUnknown*> outstanding;
};

} // namespace lx62::vst3host
