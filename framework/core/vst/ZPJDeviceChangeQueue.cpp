#include "framework/core/vst/ZPJDeviceChangeQueue.h"

#include <bit>

namespace Korvat::Vst {

ZPJDeviceChangeQueue::ZPJDeviceChangeQueue(size_t capacity)
    : mask(std::bit_ceil(capacity < 2 ? size_t(2) : capacity) - 1), slots(new Slot[mask + 1])
{
    for (size_t i = 0; i <= mask; ++i) {
        slots[i].sequence.store(i, std::memory_order_relaxed);
    }
}

bool ZPJDeviceChangeQueue::push(uint16_t deviceId, uint16_t channel, int32_t value, const char16_t* text,
                                const void* writer)
{
    size_t position = tail.load(std::memory_order_relaxed);
    for (;;) {
        Slot& slot = slots[position & mask];
        const size_t sequence = slot.sequence.load(std::memory_order_acquire);
        const auto distance = static_cast<std::ptrdiff_t>(sequence - position);
        if (distance == 0) {
            if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                ZDeviceChange& change = slot.change;
                change.deviceId = deviceId;
                change.channel = channel;
                change.value = value;
                change.writer = writer;
                size_t n = 0;
                for (; text != nullptr && text[n] != 0 && n < ZDeviceChange::kTextMax; ++n) {
                    change.text[n] = text[n];
                }
                change.text[n] = 0;
                slot.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (distance < 0) {
            overflow.store(true, std::memory_order_release);
            return false;
        } else {
            position = tail.load(std::memory_order_relaxed);
        }
    }
}

bool ZPJDeviceChangeQueue::pop(ZDeviceChange& change)
{
    const size_t position = head.load(std::memory_order_relaxed);
    Slot& slot = slots[position & mask];
    if (slot.sequence.load(std::memory_order_acquire) != position + 1) {
        return false;
    }
    change = slot.change;
    slot.sequence.store(position + mask + 1, std::memory_order_release);
    head.store(position + 1, std::memory_order_relaxed);
    return true;
}

bool ZPJDeviceChangeQueue::takeOverflow()
{
    return overflow.exchange(false, std::memory_order_acq_rel);
}

} // namespace Korvat::Vst
