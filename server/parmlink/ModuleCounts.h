// The module's live Parmlink objects and server locks, which decide whether it may be unloaded.
#pragma once

#include <atomic>

namespace lx62::server {

// Any thread; the counts change atomically.
class ModuleCounts
{
public:
    static void objectCreated() { objects().fetch_add(1); }
    static void objectDestroyed() { objects().fetch_sub(1); }
    static void lock() { locks().fetch_add(1); }
    static void unlock() { locks().fetch_sub(1); }
    static long objectCount() { return objects().load(); }
    static bool canUnload() { return objects().load() == 0 && locks().load() == 0; }

private:
    static std::atomic<long>& objects()
    {
        static std::atomic<long> count{0};
        return count;
    }
    static std::atomic<long>& locks()
    {
        static std::atomic<long> count{0};
        return count;
    }
};

} // namespace lx62::server
