// Parameter changes of one processing block.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

// The points of one parameter, by ascending sample offset.
class IParamValueQueue : public FUnknown
{
public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x2136351B, 0xCE4A411D, 0x9F35ABDE, 0x8E879383};

protected:
    ~IParamValueQueue() = default;
};

// One queue per changed parameter. The queues belong to the collection: no reference is added.
class IParameterChanges : public FUnknown
{
public:
    virtual int32 getParameterCount() = 0;
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    // The queue of `id`, created when there is none; its position goes to `index`.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0xA07F6E25, 0xD4344E0E, 0x8B085695, 0x466C71AD};

protected:
    ~IParameterChanges() = default;
};

} // namespace Korvat::Vst
