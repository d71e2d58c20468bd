// A thread-local slot holding one reference-counted object per thread.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

class FUnknown;

// Each thread sees its own object; the slot holds one reference to each. The objects a thread
// stored are released when a thread started by FThread ends (threads of other origin keep them
// until the slot's owner clears them). alloc, free and that release run under one process-wide
// lock, which also guards the process's list of slots; get and setObject touch only the calling
// thread's value.
class FThreadLocalSlot
{
public:
    FThreadLocalSlot() = default;
    FThreadLocalSlot(const FThreadLocalSlot&) = delete;
    FThreadLocalSlot& operator=(const FThreadLocalSlot&) = delete;
    // Frees the slot (objects still stored in it are not released).
    ~FThreadLocalSlot();

    // A new slot with its index allocated, or null when the system has none left.
    static FThreadLocalSlot* create();

    bool alloc();
    void free();
    bool isAllocated() const { return index != 0; }

    // The calling thread's object, or null.
    FUnknown* get() const;
    // Releases the calling thread's previous object, keeps a reference to the new one (or null).
    bool setObject(FUnknown* object);

    // Releases every object the calling thread stored in any slot and clears them; run when a
    // thread started by FThread ends.
    static void releaseThreadObjects();

private:
    // The system key + 1; 0 means no slot.
    uint32 index = 0;
};

} // namespace Korvat
