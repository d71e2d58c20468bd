#include "server/link/CommandQueue.h"

#include "protocol/ParamIds.h"

#include <gtest/gtest.h>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

// One step of a scenario: a parameter change (param, element, value) or another command.
struct Step
{
    ModelCommand type;
    uint16_t param = 0;
    uint16_t element = 0;
    int32_t value = 0;
};

Step change(uint16_t param, uint16_t element, int32_t value = 0)
{
    return {ModelCommand::ParamChange, param, element, value};
}

Step other(ModelCommand type)
{
    return {type};
}

// What the queue holds afterwards: (param, element, value) of each change, or the type code.
std::vector<std::string> run(const std::vector<Step>& steps)
{
    CommandQueue queue;
    const uint8_t chunk[4] = {1, 2, 3, 4};
    for (const Step& step : steps) {
        if (step.type == ModelCommand::ParamChange) {
            const ParamChangeCommand record{step.param, step.element, step.value, 0};
            if (!queue.tryMerge(record))
                queue.push(*QueuedCommand::make(step.type, &record, 0));
        } else {
            const ParamChangeCommand record{12, 3, 0, 0};
            const bool bytes =
                step.type == ModelCommand::SceneBulkWrite || step.type == ModelCommand::EditorInfo;
            queue.push(*QueuedCommand::make(step.type, bytes ? static_cast<const void*>(chunk) : &record, 4));
        }
    }
    std::vector<std::string> result;
    for (const QueuedCommand& entry : queue.entries()) {
        if (entry.type == ModelCommand::ParamChange)
            result.push_back(std::to_string(entry.record->paramId) + "/" +
                             std::to_string(entry.record->element) + "=" +
                             std::to_string(entry.record->value));
        else
            result.push_back("#" + std::to_string(static_cast<int>(entry.type)));
    }
    return result;
}

using Entries = std::vector<std::string>;

} // namespace

TEST(CommandQueueMerge, FollowsTheMergeTable)
{
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        Entries expected;
    } cases[] = {
        {"newer change takes the older entry's place",
         {change(12, 3, 1), change(13, 3, 2), change(12, 3, 9)},
         {"12/3=9", "13/3=2"}},
        {"other element", {change(12, 3, 1), change(12, 4, 2)}, {"12/3=1", "12/4=2"}},
        {"bulk write ends the walk",
         {change(12, 3, 1), other(ModelCommand::SceneBulkWrite), change(12, 3, 2)},
         {"12/3=1", "#2", "12/3=2"}},
        {"reverb type on the same element ends the walk",
         {change(12, 3, 1), change(65, 3, 5), change(12, 3, 2)},
         {"12/3=1", "65/3=5", "12/3=2"}},
        {"pairing is never merged", {change(0, 2, 1), change(0, 2, 0)}, {"0/2=1", "0/2=0"}},
        {"all-elements change merges only with all-elements",
         {change(12, 0xFFFF, 1), change(12, 0xFFFF, 2)},
         {"12/65535=2"}},
        {"all-elements change does not merge with one element",
         {change(12, 3, 1), change(12, 0xFFFF, 2)},
         {"12/3=1", "12/65535=2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.steps), c.expected) << c.name;
}

// A newer change folded into an older entry moves ahead of whatever was queued in between; these
// are the cases where that would reorder what the device sees.
TEST(CommandQueueMerge, NeverMovesAChangeAheadOfWhatCouldUndoIt)
{
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        Entries expected;
    } cases[] = {
        {"store request",
         {change(12, 3, 1), other(ModelCommand::StoreRequest1), change(12, 3, 2)},
         {"12/3=1", "#1", "12/3=2"}},
        {"effect assign",
         {change(12, 3, 1), other(ModelCommand::EffectAssign), change(12, 3, 2)},
         {"12/3=1", "#14", "12/3=2"}},
        {"dump request",
         {change(12, 3, 1), other(ModelCommand::DumpRequest3), change(12, 3, 2)},
         {"12/3=1", "#12", "12/3=2"}},
        {"pairing of a neighbour",
         {change(12, 3, 1), change(0, 2, 1), change(12, 3, 2)},
         {"12/3=1", "0/2=1", "12/3=2"}},
        {"fader link", {change(12, 3, 1), change(1, 3, 1), change(12, 3, 2)}, {"12/3=1", "1/3=1", "12/3=2"}},
        {"sample rate",
         {change(12, 3, 1), change(38, 0, 4), change(12, 3, 2)},
         {"12/3=1", "38/0=4", "12/3=2"}},
        {"morph position",
         {change(45, 1, 1), change(54, 1, 30), change(45, 1, 2)},
         {"45/1=1", "54/1=30", "45/1=2"}},
        {"amp type",
         {change(103, 0, 1), change(102, 0, 2), change(103, 0, 2)},
         {"103/0=1", "102/0=2", "103/0=2"}},
        {"reverb type of another unit",
         {change(12, 3, 1), change(65, 4, 5), change(12, 3, 2)},
         {"12/3=1", "65/4=5", "12/3=2"}},
        {"same parameter on all elements",
         {change(12, 0xFFFF, 1), change(12, 3, 2), change(12, 0xFFFF, 3)},
         {"12/65535=1", "12/3=2", "12/65535=3"}},
        {"same element after an all-elements change",
         {change(12, 3, 1), change(12, 0xFFFF, 2), change(12, 3, 3)},
         {"12/3=1", "12/65535=2", "12/3=3"}},
        {"a rule-driving change itself", {change(65, 0, 1), change(65, 0, 2)}, {"65/0=1", "65/0=2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.steps), c.expected) << c.name;
}

TEST(CommandQueueMerge, RuleDrivingParametersComeFromTheTable)
{
    using namespace lx62::protocol::param;
    for (uint16_t id : {ChPairOnf, ChFaderLinkOnf, SysFsCode, FxMorphValue, FxRevType, GtrFxType})
        EXPECT_TRUE(CommandQueue::drivesRules(id)) << id;
    for (uint16_t id : {ChSendMixBus1Level, FxStereoLinkOnf, uint16_t{200}})
        EXPECT_FALSE(CommandQueue::drivesRules(id)) << id;
}

TEST(QueuedCommand, CopiesThePayloadItsTypeCarries)
{
    ParamChangeCommand record{7, 1, 99, 4};
    const auto change = QueuedCommand::make(ModelCommand::ParamChange, &record, 0);
    record.value = 0; // the queue keeps its own copy
    ASSERT_TRUE(change);
    EXPECT_EQ(change->record->value, 99);

    const uint8_t text[] = "EDITOR";
    const auto editor = QueuedCommand::make(ModelCommand::EditorInfo, text, 6);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->bytes, (std::vector<uint8_t>{'E', 'D', 'I', 'T', 'O', 'R'}));

    EXPECT_FALSE(QueuedCommand::make(ModelCommand::EffectRelease, nullptr, 0));
    const auto unknown = QueuedCommand::make(static_cast<ModelCommand>(40), &record, 12);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->payload(), nullptr);
}
