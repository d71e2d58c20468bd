// The send thread's first-in, first-out queue of commands, with the merging of parameter changes.
#pragma once

#include "interfaces/ModelCommand.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace lx62::server {

// One queued command with its own copy of the payload.
struct QueuedCommand
{
    ModelCommand type = ModelCommand::ParamChange;
    uint32_t length = 0;
    std::optional<ParamChangeCommand> record; // ParamChange, ParamRequest, EffectAssign, EffectRelease
    std::vector<uint8_t> bytes;               // SceneBulkWrite, MorphTableBulkWrite, EditorInfo

    // Nothing when the type needs a record and none is given, or for a bulk write without data or
    // with more than one bulk dump carries. Other types copy what they carry; codes outside the
    // table are kept without payload (and dropped when their turn comes).
    static std::optional<QueuedCommand> make(ModelCommand type, const void* payload, uint32_t length);
    // What the encoder reads: the record, the bytes, or null.
    const void* payload() const;
    bool isBulkWrite() const;
};

// Not thread-safe: the send thread's lock guards it.
class CommandQueue
{
public:
    // Folds a newer change into the queued change of the same parameter and element, unless
    // something queued after that entry could make the device or the rules see the changes in
    // another order: any command that is not a parameter change, a change of a parameter that
    // drives rules, or a change of the same parameter on an overlapping element (one of them
    // 0xFFFF). Changes of rule-driving parameters are never folded. True when merged.
    bool tryMerge(const ParamChangeCommand& change);
    void push(QueuedCommand command);
    std::optional<QueuedCommand> pop();

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    const std::deque<QueuedCommand>& entries() const { return entries_; }

    // Parameters whose writes run a rule on the model and on the device (pairing, fader link, morph,
    // reverb type, amp type, sample rate).
    static bool drivesRules(uint16_t paramId);

private:
    std::deque<QueuedCommand> entries_;
};

} // namespace lx62::server
