// The points of one parameter within a processing block.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/vst/IParameterChanges.h"

#include <vector>

namespace lx62::vst3host {

// Room for its points is allocated once; adding a point never allocates. Points are kept in
// ascending sample offset; a point at an offset already present replaces its value. Used on the
// processing thread; owned by ParameterChanges, which hands it out without references.
class ParamValueQueue : public Korvat::FObject, public Korvat::Vst::IParamValueQueue
{
public:
    explicit ParamValueQueue(Korvat::int32 maxPoints);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::Vst::ParamID getParameterId() override { return id; }
    Korvat::int32 getPointCount() override { return count; }
    Korvat::tresult getPoint(Korvat::int32 index, Korvat::int32& sampleOffset,
                             Korvat::Vst::ParamValue& value) override;
    // kResultFalse when the queue is full.
    Korvat::tresult addPoint(Korvat::int32 sampleOffset, Korvat::Vst::ParamValue value,
                             Korvat::int32& index) override;

    KORVAT_CLASS_NAME("ParamValueQueue", Korvat::FObject)

    // Empties the queue and gives it to another parameter.
    void reset(Korvat::Vst::ParamID newId);

private:
    struct Point
    {
        Korvat::int32 sampleOffset;
        Korvat::Vst::ParamValue value;
    };

    Korvat::Vst::ParamID id = 0;
    std::vector<Point> points;
    Korvat::int32 count = 0;
};

} // namespace lx62::vst3host
