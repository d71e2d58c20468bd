#include "server/link/CommandQueue.h"

#include "protocol/ParamTable.h"
#include "server/link/BulkWriter.h"

namespace lx62::server {

using namespace lx62::protocol;

std::optional<QueuedCommand> QueuedCommand::make(ModelCommand type, const void* payload, uint32_t length)
{
    QueuedCommand command;
    command.type = type;
    command.length = length;
    switch (type) {
    case ModelCommand::ParamChange:
    case ModelCommand::ParamRequest:
    case ModelCommand::EffectAssign:
    case ModelCommand::EffectRelease:
        if (!payload)
            return std::nullopt;
        command.record = *static_cast<const ParamChangeCommand*>(payload);
        break;
    case ModelCommand::SceneBulkWrite:
    case ModelCommand::MorphTableBulkWrite:
        // What cannot leave in one bulk dump is refused now, not dropped when its turn comes: a
        // store request queued after it would store the device's old scene.
        if (!payload || length == 0 || length > BulkWriter::kMaxDataSize)
            return std::nullopt;
        [[fallthrough]];
    case ModelCommand::EditorInfo:
        if (payload) {
            const auto* bytes = static_cast<const uint8_t*>(payload);
            command.bytes.assign(bytes, bytes + length);
        }
        break;
    default:
        break;
    }
    return command;
}

const void* QueuedCommand::payload() const
{
    if (record)
        return &*record;
    if (!bytes.empty())
        return bytes.data();
    return nullptr;
}

bool QueuedCommand::isBulkWrite() const
{
    return type == ModelCommand::SceneBulkWrite || type == ModelCommand::MorphTableBulkWrite;
}

bool CommandQueue::drivesRules(uint16_t paramId)
{
    const ParamDescriptor* descriptor = paramDescriptor(paramId);
    if (!descriptor)
        return false;
    const int32_t selector = descriptor->ruleSelector;
    return selector == rule::Own || (selector > 0 && (selector & rule::SampleRate) != 0);
}

bool CommandQueue::tryMerge(const ParamChangeCommand& change)
{
    if (drivesRules(change.paramId))
        return false;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->type != ModelCommand::ParamChange || !entry->record)
            return false;
        ParamChangeCommand& queued = *entry->record;
        if (drivesRules(queued.paramId))
            return false;
        if (queued.paramId != change.paramId)
            continue;
        if (queued.element == change.element) {
            queued = change;
            return true;
        }
        if (queued.element == kAllElements || change.element == kAllElements)
            return false;
    }
    return false;
}

void CommandQueue::push(QueuedCommand command)
{
    entries_.push_back(std::move(command));
}

std::optional<QueuedCommand> CommandQueue::pop()
{
    if (entries_.empty())
        return std::nullopt;
    QueuedCommand command = std::move(entries_.front());
    entries_.pop_front();
    return command;
}

} // namespace lx62::server
