// A host service asked of the host's service locator.
#pragma once

#include "interfaces/host/HostServices.h"
#include "sdk/base/IPtr.h"

namespace lx62::extension {

// The service of interface I (one reference held by the result), or null when the host does not
// offer it. Host main thread.
template <class I> Korvat::IPtr<I> hostService(HostServices* services)
{
    void* obj = nullptr;
    if (services && services->getClassManager(I::iid, &obj) == Korvat::kResultOk && obj) {
        return Korvat::owned(static_cast<I*>(obj));
    }
    return {};
}

} // namespace lx62::extension
