// Parameters that drive others: pairing, fader link, morph position, reverb and amp type, the solo
// summary and the sample rate. The rules run inside every model write whose parameter selects one.
#pragma once

#include "protocol/ParamDescriptor.h"

#include <cstdint>

namespace lx62::server {

using namespace lx62::protocol;

class MemoryModel;

struct RuleInput
{
    uint32_t flags;
    uint16_t element;
    const ParamDescriptor* descriptor;
    int32_t oldValue;
    int32_t newValue;
    uint16_t index;
    uint32_t suppress; // change sets the triggering write must not set
};

// What a rule adds to the triggering write's recording.
struct RuleOutcome
{
    uint32_t changeSets = 0;
    uint32_t blocks = 0;

    RuleOutcome& operator|=(const RuleOutcome& other)
    {
        changeSets |= other.changeSets;
        blocks |= other.blocks;
        return *this;
    }
};

// Rules write the image directly: what they set runs no rules of its own and is not mirrored to
// partner elements. Each parameter they change is marked pending (change sets 3 and 4).
class DependentRules
{
public:
    static RuleOutcome run(MemoryModel& model, const RuleInput& input);

private:
    static RuleOutcome pair(MemoryModel& model, const RuleInput& input);
    static RuleOutcome faderLink(MemoryModel& model, const RuleInput& input);
    static RuleOutcome morph(MemoryModel& model, const RuleInput& input);
    static RuleOutcome reverbType(MemoryModel& model, const RuleInput& input);
    static RuleOutcome ampType(MemoryModel& model, const RuleInput& input);
    static RuleOutcome soloSummary(MemoryModel& model, uint32_t marks);
    static RuleOutcome sampleRate(MemoryModel& model, const RuleInput& input);
};

} // namespace lx62::server
