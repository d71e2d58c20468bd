// The module's change-notification service.
#pragma once

#include "sdk/base/FLock.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IUpdateHandler.h"
#include "sdk/containers/TLinkedList.h"
#include "sdk/containers/TOrderedArray.h"

#include <functional>

namespace Korvat {

namespace Update {

struct Dependency
{
    FUnknown* object = nullptr;
    IDependent* dependent = nullptr;

    // Kept in order of the object's address; equal when the objects are equal.
    bool operator<(const Dependency& other) const { return std::less<FUnknown*>()(object, other.object); }
    bool operator==(const Dependency& other) const { return object == other.object; }
};

struct DeferedChange
{
    FUnknown* object = nullptr;
    int32 message = 0;

    bool operator==(const DeferedChange& other) const { return object == other.object; }
};

struct UpdateData
{
    FUnknown* object = nullptr;
    IDependent** dependents = nullptr;
    int32 count = 0;

    bool operator==(const UpdateData& other) const
    {
        return object == other.object && dependents == other.dependents;
    }
};

} // namespace Update

// Keeps, per watched object, its dependents and calls them. Objects are stored as their
// canonical pointer (the answer to a query for FUnknown); no references are held, so every
// dependent removes itself before it or its object goes away.
//
// Any thread. `lock` guards the buckets and both lists; it is never held while dependents run,
// so a dependent may add, remove, trigger or defer from inside update().
class UpdateHandler : public FObject, public IUpdateHandler, public IUpdateManager
{
public:
    static constexpr int32 kBucketCount = 256;
    // Dependents called in one pass; further dependents of the object wait for the next pass. A
    // pass keeps them in a local array: 80 KB of the calling thread's stack.
    static constexpr int32 kMaxDependentsPerPass = 10240;

    // The first handler created becomes the module's update handler.
    UpdateHandler();
    ~UpdateHandler() override;

    // Creates the module's handler once (not while the module unloads) and registers it as a
    // module singleton; answers the module's handler.
    static IUpdateHandler* createModuleInstance();

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(FObject)

    // IUpdateHandler
    tresult addDependent(FUnknown* object, IDependent* dependent) override;
    tresult removeDependent(FUnknown* object, IDependent* dependent) override;
    tresult triggerUpdates(FUnknown* object, int32 message) override;
    tresult deferUpdates(FUnknown* object, int32 message) override;

    // IUpdateManager
    tresult cancelUpdates(FUnknown* object) override;
    tresult triggerDeferedUpdates(FUnknown* object = nullptr) override;

    KORVAT_CLASS_NAME("UpdateHandler", FObject)

private:
    using Bucket = TOrderedArray<Update::Dependency>;

    static FUnknown* canonical(FUnknown* object);
    Bucket& bucketOf(FUnknown* canonicalObject);
    // changeDone for objects of this module, except for kDestroyed.
    static void followUp(FUnknown* canonicalObject, int32 message);
    bool hasPassInProgress(FUnknown* canonicalObject);
    void cancelLocked(FUnknown* canonicalObject);

    FLock lock{"UpdateHandler"};
    std::unique_ptr<Bucket[]> buckets;
    TLinkedList<Update::DeferedChange> deferedChanges;
    TLinkedList<Update::UpdateData> updatesInProgress;
};

} // namespace Korvat
