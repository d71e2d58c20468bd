// The host extension's service getter, created through the host's class manager for the time of
// one initialisation.
#pragma once

#include "interfaces/IHostClassManager.h"
#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/IPtr.h"

namespace Korvat::Vst {

// Host main thread.
class ZHostClassInstance
{
public:
    ZHostClassInstance() = default;
    ZHostClassInstance(const ZHostClassInstance&) = delete;
    ZHostClassInstance& operator=(const ZHostClassInstance&) = delete;
    ~ZHostClassInstance() { release(); }

    // Asks the class manager of `context` for the class under (name, value) and initialises it as
    // a service getter; false without context, class manager, class or getter, or when the getter
    // refuses initialize. False when an instance is already held.
    bool find(FUnknown* context, FIDString name, FIDString value);
    // Terminates the instance and gives it back to the class manager, then lets the manager go.
    void release();
    // No reference added; null before a successful find.
    IZelvaneServiceGetter* getInstance() const { return instance.get(); }

private:
    // The manager's created object, with the one reference it gave; handed back exactly once.
    void handBack();

    IPtr<IHostClassManager> manager;
    // The manager's reference, which goes back with releaseInstance.
    FUnknown* created = nullptr;
    IPtr<IZelvaneServiceGetter> instance;
};

} // namespace Korvat::Vst
