// The parameter changes of one processing call, in or out: one queue per changed parameter.
#pragma once

#include "extension/base/ParameterValueQueue.h"

#include <atomic>
#include <vector>

namespace Korvat::Vst {

// A pool of queues, of which the first `used` are in use. Queues are never freed while the
// collection lives: clear() makes them all reusable, and a later parameter takes over the next
// unused queue, so steady use allocates nothing once the pool is as large as the number of
// parameters changed between two clears. Queues are handed out without references.
//
// Not locked: one thread at a time (its owner locks around every add and every drain when
// several threads use it). The count is atomic.
class ParameterChanges : public IParameterChanges
{
public:
    // Count 1, an empty pool.
    ParameterChanges();
    // Releases every queue. Public so that an owner may embed the collection and never drop its
    // last reference.
    virtual ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    // FUnknown and IParameterChanges.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // The number of queues in use.
    int32 getParameterCount() override { return used; }
    // Null outside 0..used - 1, even when the pool holds more queues.
    IParamValueQueue* getParameterData(int32 index) override;
    // The queue in use for `id`, else the next unused queue taken over for `id`, else a new one.
    // Null with `index` -1 only when no queue can be made.
    IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

    // Every queue waits for reuse; nothing is freed.
    void clear() { used = 0; }
    // Releases every queue and empties the pool.
    void releaseAllQueues();
    // Grows the pool to at least `queues` queues with room for `pointsPerQueue` points each, so
    // that changes of that size allocate nothing; false when memory runs out.
    bool reserve(int32 queues, int32 pointsPerQueue);
    // Queues in the pool, in use or not.
    int32 getPoolSize() const { return static_cast<int32>(pool.size()); }

private:
    std::atomic<int32> refCount{1};
    std::vector<ParameterValueQueue*> pool;
    int32 used = 0;
};

} // namespace Korvat::Vst
