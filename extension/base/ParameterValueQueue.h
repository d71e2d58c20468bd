// The points of one parameter in one processing call.
#pragma once

#include "sdk/vst/IParameterChanges.h"

#include <atomic>
#include <vector>

namespace Korvat::Vst {

// Points are kept by ascending sample offset, one per offset: a point added at an offset already
// present replaces its value. Room for its points is kept when it is emptied, so a reused queue
// allocates only when it holds more points than ever before. Not locked: its owner (a
// ParameterChanges) is used by one thread at a time; the count is atomic.
class ParameterValueQueue final : public IParamValueQueue
{
public:
    // Count 1, no points, room for kInitialRoom.
    explicit ParameterValueQueue(ParamID id);
    ParameterValueQueue(const ParameterValueQueue&) = delete;
    ParameterValueQueue& operator=(const ParameterValueQueue&) = delete;

    // FUnknown and IParamValueQueue.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return static_cast<int32>(points.size()); }
    // kResultFalse and the outputs untouched outside 0..count - 1.
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    // kResultOk with the point's position in `index`; kOutOfMemory (nothing added) only when the
    // points cannot grow.
    tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    // Gives the queue to another parameter and removes its points, keeping their room.
    void takeOver(ParamID newId);
    // Room for at least `count` points without allocating.
    bool reserve(int32 count);

    static constexpr int32 kInitialRoom = 5;

private:
    ~ParameterValueQueue() = default;

    struct Point
    {
        ParamValue value;
        int32 sampleOffset;
    };
    static_assert(sizeof(Point) == 16);

    std::atomic<int32> refCount{1};
    ParamID id;
    std::vector<Point> points;
};

} // namespace Korvat::Vst
