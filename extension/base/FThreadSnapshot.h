// The threads of this process, and those that appeared since a snapshot.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// One thread at a time.
class FThreadSnapshot
{
public:
    static constexpr int32 kMaxThreads = 256;
    static constexpr int32 kMaxNewThreads = 32;

    // Writes up to kMaxThreads ids of this process's threads in the system's listing order and
    // answers their number, or -1 when the system's list cannot be read.
    static int32 listThreads(uint32* ids);

    // The current threads; true when they could be listed.
    bool take();
    // Appends the ids of threads listed now that the snapshot does not hold, up to
    // kMaxNewThreads (the new list is not cleared first).
    void collectNew();
    // The id of new thread `index` when that thread still runs in this process, else 0. (Linux
    // addresses threads by id: there is no handle to open.)
    uint32 openNewThread(int32 index) const;

    int32 getCount() const { return count; }
    int32 getNewCount() const { return newCount; }
    uint32 getNewThreadId(int32 index) const { return index >= 0 && index < newCount ? newIds[index] : 0; }

private:
    uint32 ids[kMaxThreads] = {};
    int32 count = 0;
    uint32 newIds[kMaxNewThreads] = {};
    int32 newCount = 0;
};

} // namespace Korvat
