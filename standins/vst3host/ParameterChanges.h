// The parameter changes of one processing block, in or out.
#pragma once

#include "standins/vst3host/ParamValueQueue.h"
#include "sdk/base/IPtr.h"

#include <vector>

namespace lx62::vst3host {

// A fixed number of queues, each with a fixed number of points, allocated at construction:
// nothing on the processing path allocates. Processing thread (and the host thread between
// blocks) only.
class ParameterChanges : public Korvat::FObject, public Korvat::Vst::IParameterChanges
{
public:
    ParameterChanges(Korvat::int32 maxParameters, Korvat::int32 maxPointsPerParameter);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::int32 getParameterCount() override { return used; }
    // Null for an index outside the used queues.
    Korvat::Vst::IParamValueQueue* getParameterData(Korvat::int32 index) override;
    // The queue already given to `id`, else the next free one; null (index -1) when all are used.
    Korvat::Vst::IParamValueQueue* addParameterData(const Korvat::Vst::ParamID& id,
                                                    Korvat::int32& index) override;

    KORVAT_CLASS_NAME("ParameterChanges", Korvat::FObject)

    // Empties every queue; called before each block.
    void clear() { used = 0; }
    Korvat::int32 getCapacity() const { return static_cast<Korvat::int32>(queues.size()); }

private:
    std::vector<Korvat::IPtr<ParamValueQueue>> queues;
    Korvat::int32 used = 0;
};

} // namespace lx62::vst3host
