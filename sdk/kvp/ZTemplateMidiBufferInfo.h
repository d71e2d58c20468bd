// Ring of timed state snapshots: the state at any sample of the current block.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// Audio thread only; preallocated, no allocation and no lock. Published entries run from the
// read index up to the end index; beginBlock publishes what was written since the last block,
// endBlock marks it consumed. Times are sample offsets within the block. There is no overflow
// check: more than N - 1 writes between two blocks lose the entries.
template <class T, int32 N> class ZTemplateMidiBufferInfo
{
public:
    struct Entry
    {
        T state;
        int32 time;
    };

    explicit ZTemplateMidiBufferInfo(const T& initial) { reset(initial); }
    ZTemplateMidiBufferInfo(const ZTemplateMidiBufferInfo&) = delete;
    ZTemplateMidiBufferInfo& operator=(const ZTemplateMidiBufferInfo&) = delete;

    virtual ~ZTemplateMidiBufferInfo() = default;
    virtual void reset(const T& state)
    {
        start = latest = end = state;
        readIndex = endIndex = writeIndex = 0;
    }
    virtual void write(const T& state, int32 time)
    {
        entries[writeIndex].state = state;
        entries[writeIndex].time = time;
        latest = state;
        writeIndex = (writeIndex + 1) % N;
    }
    virtual void copyStart(T& out) const { out = start; }
    virtual void copyLatest(T& out) const { out = latest; }
    virtual void copyEnd(T& out) const { out = end; }
    virtual void stateAt(T& out, int32 time) const { out = stateAtInPlace(time); }
    // The state at the start of the current block, the newest written, and the state at the end
    // of the published entries.
    virtual const T& startState() const { return start; }
    virtual const T& latestState() const { return latest; }
    virtual const T& endState() const { return end; }
    // The last published entry with time <= `time` (walking from the read index), else the start
    // state.
    virtual const T& stateAtInPlace(int32 time) const
    {
        const T* state = &start;
        for (int32 i = readIndex; i != endIndex && entries[i].time <= time; i = (i + 1) % N) {
            state = &entries[i].state;
        }
        return *state;
    }
    virtual int32 pendingCount() const { return ((endIndex - readIndex) % N + N) % N; }
    // The time of the first published entry later than `time`; -1 when there is none.
    virtual int32 nextTime(int32 time) const
    {
        for (int32 i = readIndex; i != endIndex; i = (i + 1) % N) {
            if (entries[i].time > time) {
                return entries[i].time;
            }
        }
        return -1;
    }
    virtual void beginBlock()
    {
        endIndex = writeIndex;
        start = end;
        if (endIndex != readIndex) {
            end = entries[(endIndex + N - 1) % N].state;
        }
    }
    virtual void endBlock() { readIndex = endIndex; }

private:
    Entry entries[N];
    T start;
    T latest;
    T end;
    int32 readIndex = 0;
    int32 endIndex = 0;
    int32 writeIndex = 0;
};

} // namespace Korvat
