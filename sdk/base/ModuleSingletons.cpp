#include "sdk/base/ModuleSingletons.h"

#include "sdk/containers/TArray.h"

#include <memory>

namespace Korvat {

namespace {

bool unloading = false;
std::unique_ptr<TArray<FObject**>> singletons;

struct ExitGuard
{
    ~ExitGuard()
    {
        if (!unloading) {
            releaseModuleSingletons();
        }
    }
} exitGuard;

} // namespace

void registerSingleton(FObject** address)
{
    if (unloading || !address) {
        return;
    }
    if (!singletons) {
        singletons = std::make_unique<TArray<FObject**>>(0, 10);
    }
    singletons->add(address);
}

bool isModuleUnloading()
{
    return unloading;
}

void releaseModuleSingletons()
{
    unloading = true;
    if (!singletons) {
        return;
    }
    for (int32 i = 0; i < singletons->total(); ++i) {
        FObject** address = singletons->at(i);
        if (*address) {
            FObject* object = *address;
            *address = nullptr;
            object->release();
        }
    }
    singletons.reset();
}

} // namespace Korvat
