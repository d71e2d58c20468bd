// The parameter changes of one audio block, in order of arrival.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Audio thread: clear, addChange and the readers run within one processing call and never
// allocate. Control thread: reserve and keepRoomForParameters, before processing starts.
//
// The room is fixed by reserve, since growing would allocate on the audio thread. Once the free
// room is down to the room kept for parameters, a change replaces the latest queued change of the
// same parameter (its value and offset), so the block still ends on the newest value; only a
// kept parameter without such an entry takes one of the kept entries. A change that finds no
// place is dropped and answered with 999.
class ZParameterChangeQueue
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFailed = 999;

    struct Change
    {
        int32_t sampleOffset;
        int32_t parameterIndex;
        float value; // normalized
    };

    ZParameterChangeQueue() = default;
    ZParameterChangeQueue(const ZParameterChangeQueue&) = delete;
    ZParameterChangeQueue& operator=(const ZParameterChangeQueue&) = delete;

    virtual ~ZParameterChangeQueue() = default;
    virtual int32_t getCount(uint32_t* count) const;
    // 999 and nothing written for an index at or past the count.
    virtual int32_t getChange(uint32_t index, int32_t* sampleOffset, int32_t* parameterIndex,
                              float* value) const;
    virtual int32_t addChange(int32_t sampleOffset, int32_t parameterIndex, float value);
    // Room for at least n changes; 999 when it cannot be had, and the previous room stays.
    virtual int32_t reserve(int32_t n);
    virtual void clear();

    // Keeps `count` entries of the room for parameters 0 .. count - 1 (one each), so a flood of
    // changes to some parameters cannot crowd out another's newest value. Answers 999 when the
    // room is not larger than `count`.
    int32_t keepRoomForParameters(int32_t count);
    uint32_t size() const { return static_cast<uint32_t>(changes_.size()); }
    uint32_t room() const { return static_cast<uint32_t>(changes_.capacity()); }

private:
    // The latest change of the parameter, or null.
    Change* latestOf(int32_t parameterIndex);

    std::vector<Change> changes_;
    size_t keptRoom_ = 0;
};
