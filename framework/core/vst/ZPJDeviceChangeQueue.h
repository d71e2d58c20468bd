// Device changes on their way from the device-memory server's threads to the controller's UI
// thread. The server calls its observers with its lock held: taking a controller lock there, or
// calling the host from there, could deadlock or race with the UI thread, so the observer only
// queues the change and the controller's 20 ms timer applies it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Korvat::Vst {

struct ZDeviceChange
{
    static constexpr size_t kTextMax = 63;

    uint16_t deviceId = 0;
    uint16_t channel = 0;
    int32_t value = 0;
    const void* writer = nullptr;     // the storage whose own write caused it, if any (compared only)
    char16_t text[kTextMax + 1] = {}; // the display text, cut to kTextMax units
};

// Bounded and lock-free: push from any number of threads (never blocks, never allocates), pop
// from one thread. A full queue drops the change and remembers that it did, so the consumer can
// read the whole state again instead.
class ZPJDeviceChangeQueue
{
public:
    // The capacity is rounded up to a power of two.
    explicit ZPJDeviceChangeQueue(size_t capacity = 1024);

    bool push(uint16_t deviceId, uint16_t channel, int32_t value, const char16_t* text,
              const void* writer = nullptr);
    bool pop(ZDeviceChange& change);
    // True once after one or more pushes were dropped.
    bool takeOverflow();

private:
    struct Slot
    {
        std::atomic<size_t> sequence;
        ZDeviceChange change;
    };

    const size_t mask;
    std::unique_ptr<Slot[]> slots;
    alignas(64) std::atomic<size_t> tail{0}; // next push
    alignas(64) std::atomic<size_t> head{0}; // next pop
    std::atomic<bool> overflow{false};
};

} // namespace Korvat::Vst
