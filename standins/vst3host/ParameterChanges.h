// The parameter changes of one processing block, in or out: the collection the host extension's
// wrappers use too (extension/base), with its room reserved when it is made.
#pragma once

#include "extension/base/ParameterChanges.h"

namespace lx62::vst3host {

// Changes of up to `maxParameters` parameters with `maxPointsPerParameter` points each allocate
// nothing on the processing path; more grow the collection. Processing thread (and the host
// thread between blocks) only.
class ParameterChanges final : public Korvat::Vst::ParameterChanges
{
public:
    ParameterChanges(Korvat::int32 maxParameters, Korvat::int32 maxPointsPerParameter)
    {
        reserve(maxParameters, maxPointsPerParameter);
    }
};

} // namespace lx62::vst3host
