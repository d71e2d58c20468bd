#include "framework/core/effect/ZKvpFactory.h"

#include <mutex>

namespace {

std::recursive_mutex& factoryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

ZKvpFactory* moduleFactory = nullptr;

} // namespace

ZKvpFactory::~ZKvpFactory()
{
    std::lock_guard<std::recursive_mutex> guard(factoryLock());
    if (moduleFactory == this) {
        moduleFactory = nullptr;
    }
}

ZKvpFactory* ZKvpFactory::getInstance()
{
    std::lock_guard<std::recursive_mutex> guard(factoryLock());
    if (moduleFactory == nullptr) {
        moduleFactory = createKvpPluginFactory();
        return moduleFactory;
    }
    ++moduleFactory->referenceCount_;
    return moduleFactory;
}

void ZKvpFactory::release()
{
    std::lock_guard<std::recursive_mutex> guard(factoryLock());
    if (--referenceCount_ == 0) {
        // The destructor takes the lock again to clear the module's pointer.
        delete this;
    }
}

int32_t ZKvpFactory::getReferenceCount() const
{
    std::lock_guard<std::recursive_mutex> guard(factoryLock());
    return referenceCount_;
}
