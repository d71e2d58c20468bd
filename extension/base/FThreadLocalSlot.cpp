#include "extension/base/FThreadLocalSlot.h"

#include "sdk/base/FLock.h"
#include "sdk/base/FUnknown.h"
#include "sdk/containers/TArray.h"

#include <mutex>
#include <new>
#include <pthread.h>

namespace Korvat {

namespace {

FLock& processLock()
{
    static FLock lock("FThreadLocalSlot");
    return lock;
}

// Every allocated index of the process; guarded by processLock().
TArray<uint32>& processSlots()
{
    static TArray<uint32> slots(0, 10);
    return slots;
}

pthread_key_t keyOf(uint32 index)
{
    return static_cast<pthread_key_t>(index - 1);
}

} // namespace

FThreadLocalSlot::~FThreadLocalSlot()
{
    free();
}

FThreadLocalSlot* FThreadLocalSlot::create()
{
    auto* slot = new (std::nothrow) FThreadLocalSlot;
    if (slot && !slot->alloc()) {
        delete slot;
        return nullptr;
    }
    return slot;
}

bool FThreadLocalSlot::alloc()
{
    if (index != 0) {
        return true;
    }
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0) {
        return false;
    }
    std::lock_guard<FLock> lock(processLock());
    index = static_cast<uint32>(key) + 1;
    processSlots().add(index);
    return true;
}

void FThreadLocalSlot::free()
{
    if (index == 0) {
        return;
    }
    std::lock_guard<FLock> lock(processLock());
    pthread_key_delete(keyOf(index));
    processSlots().remove(index);
    index = 0;
}

FUnknown* FThreadLocalSlot::get() const
{
    return index != 0 ? static_cast<FUnknown*>(pthread_getspecific(keyOf(index))) : nullptr;
}

bool FThreadLocalSlot::setObject(FUnknown* object)
{
    if (index == 0) {
        return false;
    }
    FUnknown* previous = get();
    // The new reference first: the object may be the one already stored.
    if (object) {
        object->addRef();
    }
    if (pthread_setspecific(keyOf(index), object) != 0) {
        if (object) {
            object->release();
        }
        return false;
    }
    if (previous) {
        previous->release();
    }
    return true;
}

void FThreadLocalSlot::releaseThreadObjects()
{
    std::lock_guard<FLock> lock(processLock());
    TArray<uint32>& slots = processSlots();
    for (int32 i = 0; i < slots.total(); ++i) {
        pthread_key_t key = keyOf(slots.at(i));
        if (auto* object = static_cast<FUnknown*>(pthread_getspecific(key))) {
            // Cleared first, so a release that reaches this slot again finds nothing to release.
            pthread_setspecific(key, nullptr);
            object->release();
        }
    }
}

} // namespace Korvat
