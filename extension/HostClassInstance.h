// An instance the host's class manager created by "UID" (a plug-in's component or controller).
#pragma once

#include "interfaces/IHostClassManager.h"
#include "sdk/base/FUID.h"
#include "sdk/base/IPtr.h"

namespace lx62::extension {

// Host main thread.
class HostClassInstance
{
public:
    HostClassInstance() = default;
    HostClassInstance(const HostClassInstance&) = delete;
    HostClassInstance& operator=(const HostClassInstance&) = delete;
    ~HostClassInstance() { release(); }

    // Asks the class manager of `context` (through HostServices, once) for the class "UID" =
    // `classId`'s 32-digit text, queries it for `iid` and initialises it with `context` when it is
    // an IPluginBase. False, with the instance given back, when any step fails, and false when an
    // instance is already held.
    bool find(Korvat::FUnknown* context, const Korvat::FUID& classId, const Korvat::TUID iid);
    // Terminates the instance, gives it back to the class manager and lets the manager go.
    void release();
    // The queried interface (no reference added), null before a successful find.
    Korvat::FUnknown* get() const { return instance.get(); }
    template <class I> I* as() const { return static_cast<I*>(instance.get()); }
    explicit operator bool() const { return static_cast<bool>(instance); }

private:
    void handBack();

    Korvat::IPtr<IHostClassManager> manager;
    Korvat::FUnknown* created = nullptr;
    Korvat::IPtr<Korvat::FUnknown> instance;
};

} // namespace lx62::extension
