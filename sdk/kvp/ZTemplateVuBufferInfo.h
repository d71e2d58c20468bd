// Ring of meter values stamped with a time in samples.
#pragma once

#include "sdk/base/Types.h"

#include <atomic>

namespace Korvat {

// Written on the audio thread (write, setTimeOffset, shiftTimes, advance, reset); getCurrent is
// read from any thread. Preallocated, no allocation and no lock: it sits on the audio path.
// Unread entries run from the read index up to the write index. There is no overflow check: a
// write that makes the write index reach the read index loses every unread value.
template <class T, int32 N> class ZTemplateVuBufferInfo
{
public:
    struct Entry
    {
        T value{};
        int32 time = 0;
    };

    explicit ZTemplateVuBufferInfo(T initial = T{}) { reset(initial); }
    ZTemplateVuBufferInfo(const ZTemplateVuBufferInfo&) = delete;
    ZTemplateVuBufferInfo& operator=(const ZTemplateVuBufferInfo&) = delete;

    virtual ~ZTemplateVuBufferInfo() = default;
    virtual void reset(T value)
    {
        current.store(value, std::memory_order_relaxed);
        readIndex = 0;
        writeIndex = 0;
    }
    // Stamped with sampleOffset + the time offset; answers the new write index.
    virtual int32 write(T value, int32 sampleOffset)
    {
        entries[writeIndex] = {value, sampleOffset + timeOffset};
        writeIndex = (writeIndex + 1) % N;
        return writeIndex;
    }
    virtual T getCurrent() const { return current.load(std::memory_order_relaxed); }
    // The value that will be current at `time`; changes nothing.
    virtual T valueAt(int32 time) const
    {
        T value = getCurrent();
        for (int32 i = readIndex; i != writeIndex && entries[i].time <= time; i = (i + 1) % N) {
            value = entries[i].value;
        }
        return value;
    }
    virtual void setTimeOffset(int32 offset) { timeOffset = offset; }
    // Every unread entry's time decreases by `delta`.
    virtual void shiftTimes(int32 delta)
    {
        for (int32 i = readIndex; i != writeIndex; i = (i + 1) % N) {
            entries[i].time -= delta;
        }
    }
    // Entries whose time has come (<= 0) become current in order; answers the read index.
    virtual int32 advance()
    {
        while (readIndex != writeIndex && entries[readIndex].time <= 0) {
            current.store(entries[readIndex].value, std::memory_order_relaxed);
            readIndex = (readIndex + 1) % N;
        }
        return readIndex;
    }

private:
    Entry entries[N];
    std::atomic<T> current;
    int32 timeOffset = 0;
    int32 readIndex = 0;
    int32 writeIndex = 0;
};

} // namespace Korvat
