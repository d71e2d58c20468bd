#include "sdk/base/UpdateHandler.h"

#include "sdk/base/ModuleSingletons.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Korvat {

using Update::DeferedChange;
using Update::Dependency;
using Update::UpdateData;

namespace {

FObject* moduleInstance = nullptr;

// Entries of a running pass are read by the pass and nulled by removeDependent on any thread.
IDependent* loadEntry(IDependent*& entry)
{
    return std::atomic_ref<IDependent*>(entry).load(std::memory_order_acquire);
}

void clearEntry(IDependent*& entry)
{
    std::atomic_ref<IDependent*>(entry).store(nullptr, std::memory_order_release);
}

} // namespace

UpdateHandler::UpdateHandler() : buckets(std::make_unique<Bucket[]>(kBucketCount))
{
    if (!getUpdateHandler()) {
        setUpdateHandler(this);
    }
}

UpdateHandler::~UpdateHandler()
{
    if (getUpdateHandler() == static_cast<IUpdateHandler*>(this)) {
        setUpdateHandler(nullptr);
    }
}

IUpdateHandler* UpdateHandler::createModuleInstance()
{
    if (!getUpdateHandler() && !isModuleUnloading()) {
        moduleInstance = new UpdateHandler;
        registerSingleton(&moduleInstance);
    }
    return getUpdateHandler();
}

tresult UpdateHandler::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<IUpdateHandler>(this, iid, obj) ||
                answerInterface<IUpdateManager>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult UpdateHandler::addDependent(FUnknown* object, IDependent* dependent)
{
    FUnknown* key = canonical(object);
    if (!key || !dependent) {
        return kResultFalse;
    }
    std::lock_guard guard(lock);
    bucketOf(key).add({key, dependent}); // a bucket that cannot grow keeps its dependencies
    return kResultOk;
}

tresult UpdateHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
    FUnknown* key = object ? canonical(object) : nullptr;
    if (!key && !dependent) {
        return kResultFalse;
    }
    std::lock_guard guard(lock);

    // A running pass skips what is removed now; removing every dependent of an object also
    // empties that object's running passes.
    auto passes = updatesInProgress.newIterator();
    for (passes->first(); !passes->done(); passes->next()) {
        UpdateData& pass = passes->current();
        if (key && pass.object != key) {
            continue;
        }
        for (int32 i = 0; i < pass.count; ++i) {
            if (!dependent || loadEntry(pass.dependents[i]) == dependent) {
                clearEntry(pass.dependents[i]);
            }
        }
    }

    if (!key) {
        for (int32 b = 0; b < kBucketCount; ++b) {
            for (int32 i = 0; i < buckets[b].total();) {
                if (buckets[b].at(i).dependent == dependent) {
                    buckets[b].removeAt(i);
                } else {
                    ++i;
                }
            }
        }
        return kResultOk;
    }

    Bucket& bucket = bucketOf(key);
    int32 first = bucket.indexOf({key, nullptr});
    bool othersRemain = false;
    for (int32 i = first; i >= 0 && i < bucket.total() && bucket.at(i).object == key;) {
        if (!dependent || bucket.at(i).dependent == dependent) {
            bucket.removeAt(i);
        } else {
            othersRemain = true;
            ++i;
        }
    }
    if (!othersRemain) {
        cancelLocked(key);
    }
    return kResultOk;
}

tresult UpdateHandler::triggerUpdates(FUnknown* object, int32 message)
{
    FUnknown* key = canonical(object);
    if (!key) {
        return kResultFalse;
    }

    // A fixed local array instead of an allocation; the lock is not held while dependents run.
    IDependent* pass[kMaxDependentsPerPass];
    int32 count = 0;
    bool recorded = false;
    {
        std::lock_guard guard(lock);
        Bucket& bucket = bucketOf(key);
        int32 first = bucket.indexOf({key, nullptr});
        for (int32 i = first; i >= 0 && i < bucket.total() && count < kMaxDependentsPerPass; ++i) {
            const Dependency& dependency = bucket.at(i);
            if (dependency.object != key) {
                break;
            }
            pass[count++] = dependency.dependent;
        }
        if (count > 0) {
            recorded = updatesInProgress.add({key, pass, count});
        }
    }

    for (int32 i = 0; i < count; ++i) {
        if (IDependent* dependent = loadEntry(pass[i])) {
            dependent->update(key, message);
        }
    }

    if (recorded) {
        // This pass's own record: passes on other threads may have started after it.
        std::lock_guard guard(lock);
        updatesInProgress.remove({key, pass, count});
    }
    followUp(key, message);
    return count > 0 ? kResultOk : kResultFalse;
}

tresult UpdateHandler::deferUpdates(FUnknown* object, int32 message)
{
    FUnknown* key = canonical(object);
    if (!key) {
        return kResultFalse;
    }
    std::lock_guard guard(lock);
    if (bucketOf(key).indexOf({key, nullptr}) < 0) {
        followUp(key, message);
        return kResultOk;
    }
    auto changes = deferedChanges.newIterator();
    for (changes->first(); !changes->done(); changes->next()) {
        const DeferedChange& change = changes->current();
        if (change.object == key && change.message == message) {
            return kResultOk;
        }
    }
    deferedChanges.add({key, message});
    return kResultOk;
}

tresult UpdateHandler::cancelUpdates(FUnknown* object)
{
    FUnknown* key = canonical(object);
    if (!key) {
        return kResultFalse;
    }
    std::lock_guard guard(lock);
    cancelLocked(key);
    return kResultOk;
}

tresult UpdateHandler::triggerDeferedUpdates(FUnknown* object)
{
    FUnknown* key = object ? canonical(object) : nullptr;
    if (object && !key) {
        return kResultOk;
    }
    std::vector<DeferedChange> setAside;
    for (;;) {
        DeferedChange change;
        bool busy = false;
        {
            std::lock_guard guard(lock);
            if (key) {
                DeferedChange& found = deferedChanges.lookup({key, 0});
                if (found.object != key) {
                    break;
                }
                change = found;
                deferedChanges.remove(change);
            } else {
                if (deferedChanges.isEmpty()) {
                    break;
                }
                change = deferedChanges.takeFirst();
            }
            busy = hasPassInProgress(change.object);
        }
        if (busy) {
            setAside.push_back(change);
        } else {
            triggerUpdates(change.object, change.message);
        }
    }
    if (!setAside.empty()) {
        std::lock_guard guard(lock);
        for (const DeferedChange& change : setAside) {
            deferedChanges.add(change);
        }
    }
    return kResultOk;
}

FUnknown* UpdateHandler::canonical(FUnknown* object)
{
    if (!object) {
        return nullptr;
    }
    void* found = nullptr;
    if (object->queryInterface(FUnknown::iid, &found) != kResultOk || !found) {
        return nullptr;
    }
    auto* unknown = static_cast<FUnknown*>(found);
    unknown->release();
    return unknown;
}

UpdateHandler::Bucket& UpdateHandler::bucketOf(FUnknown* canonicalObject)
{
    return buckets[(reinterpret_cast<std::uintptr_t>(canonicalObject) >> 12) & 0xFF];
}

void UpdateHandler::followUp(FUnknown* canonicalObject, int32 message)
{
    if (message == kDestroyed) {
        return;
    }
    if (FObject* object = FObject::fromUnknown(canonicalObject)) {
        object->changeDone(message);
    }
}

bool UpdateHandler::hasPassInProgress(FUnknown* canonicalObject)
{
    auto passes = updatesInProgress.newIterator();
    for (passes->first(); !passes->done(); passes->next()) {
        if (passes->current().object == canonicalObject) {
            return true;
        }
    }
    return false;
}

void UpdateHandler::cancelLocked(FUnknown* canonicalObject)
{
    while (deferedChanges.remove({canonicalObject, 0})) {
    }
}

} // namespace Korvat
