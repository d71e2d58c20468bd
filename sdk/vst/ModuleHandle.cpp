#include "sdk/vst/ModuleHandle.h"

#include <atomic>

namespace Korvat::Vst {

namespace {

std::atomic<void*> moduleHandle{nullptr};

} // namespace

void setModuleHandle(void* handle)
{
    moduleHandle.store(handle, std::memory_order_release);
}

void* getModuleHandle()
{
    return moduleHandle.load(std::memory_order_acquire);
}

} // namespace Korvat::Vst
