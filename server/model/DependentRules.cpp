#include "server/model/DependentRules.h"

#include "protocol/MorphRule.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/model/EffectResources.h"
#include "server/model/MemoryModel.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace lx62::server {

using namespace lx62::protocol;

namespace {

constexpr uint32_t kChannelBlocks = 0xFF;
constexpr uint32_t kFxUnitsBlock = 0x200;
constexpr uint32_t kReverbBlock = 0x400;
constexpr uint32_t kGuitarFxBlock = 0x4000;
constexpr uint32_t kSystemBlock = 0x10000;
constexpr uint16_t kAmpModelSize = 18;

struct ReverbPreset
{
    uint16_t param;
    std::array<int32_t, 3> values; // hall, room, plate
};

constexpr std::array<ReverbPreset, 10> kReverbPresets = {{
    {param::FxRevTime, {23, 6, 21}},
    {param::FxRevDiff, {10, 8, 8}},
    {param::FxRevIniDly, {2, 2, 2}},
    {param::FxRevHpf, {4, 6, 12}},
    {param::FxRevLpf, {50, 47, 52}},
    {param::FxRevRoomSize, {29, 15, 18}},
    {param::FxRevHighRatio, {8, 7, 9}},
    {param::FxRevLowRatio, {12, 11, 10}},
    {param::FxRevDecay, {27, 15, 5}},
    {param::FxRevLowFreq, {32, 32, 32}},
}};

uint32_t ruleMarks(const RuleInput& input)
{
    return (changeset::Set3 | changeset::Set4) & ~input.suppress;
}

// The parameters of a channel that stay its own when its pair partner's settings are copied over.
bool keptOnPairing(size_t channelByte, bool keepLevels)
{
    for (uint16_t id :
         {param::ChPhaseOnf, param::ChSendMixBus1Pan, param::ChSendMixBus2Pan, param::ChFxInsPrePatch,
          param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch, param::ChGtrFxInsPostPatch}) {
        if (kParamTable[id].imageOffset == channelByte)
            return true;
    }
    if (keepLevels) {
        for (uint16_t id : {param::ChSendMixBus1Level, param::ChSendMixBus2Level}) {
            if (kParamTable[id].imageOffset == channelByte)
                return true;
        }
    }
    return false;
}

} // namespace

RuleOutcome DependentRules::run(MemoryModel& model, const RuleInput& input)
{
    const int32_t selector = input.descriptor->ruleSelector;
    if (selector == rule::Own) {
        switch (input.descriptor->id) {
        case param::ChPairOnf:
            return pair(model, input);
        case param::ChFaderLinkOnf:
            return faderLink(model, input);
        case param::FxMorphValue:
            return morph(model, input);
        case param::FxRevType:
            return reverbType(model, input);
        case param::GtrFxType:
            return ampType(model, input);
        default:
            return {};
        }
    }
    RuleOutcome outcome;
    if (selector > 0 && (selector & rule::SoloSummary))
        outcome |= soloSummary(model, ruleMarks(input));
    if (selector > 0 && (selector & rule::SampleRate))
        outcome |= sampleRate(model, input);
    return outcome;
}

RuleOutcome DependentRules::pair(MemoryModel& model, const RuleInput& input)
{
    const uint32_t marks = ruleMarks(input);
    const auto even = static_cast<uint16_t>(input.element & ~1u);
    const auto odd = static_cast<uint16_t>(even + 1);
    if (odd >= kChannelCount)
        return {};
    const bool pairing = input.newValue != 0;

    if (pairing) {
        const bool oddLinkWasOff = model.valueOf(param::ChFaderLinkOnf, odd) == 0;
        uint8_t* evenBytes = model.image() + even * kChannelSize;
        uint8_t* oddBytes = model.image() + odd * kChannelSize;
        for (size_t i = 0; i < kChannelSize; ++i) {
            if (!keptOnPairing(i, oddLinkWasOff))
                oddBytes[i] = evenBytes[i];
        }
    }
    model.store(param::ChPairOnf, even, 0, pairing ? 1 : 0);
    model.store(param::ChPairOnf, odd, 0, pairing ? 1 : 0);
    // The fader link is copied too, so its observers hear of it as well.
    for (uint16_t channel : {even, odd}) {
        for (uint16_t id : {param::ChPairOnf, param::ChFaderLinkOnf, param::ChHpfOnf, param::ChHpfFreq})
            model.markPending(id, channel, marks);
        for (uint16_t id = param::ChSendMixBus1SoloOnf; id <= param::ChSendFxBusLevel; ++id)
            model.markPending(id, channel, marks);
    }
    RuleOutcome outcome{marks, kChannelBlocks};

    EffectResources effects(model, input.suppress);
    if (pairing) {
        const int point = effects.stripInsertPoint(even);
        std::optional<FxUnitContents> copy;
        if (point >= 0)
            copy = effects.unitContents(static_cast<uint16_t>(effects.stripUnit(even)));
        effects.release(effectkind::ChannelStrip, even, true);
        effects.release(effectkind::ChannelStrip, odd, true);
        if (copy && effects.check(effectkind::ChannelStrip, even) == EffectResult::Success)
            effects.assign(effectkind::ChannelStrip, even, static_cast<uint8_t>(point), &*copy);
        effects.release(effectkind::GuitarAmp, even);
        effects.release(effectkind::GuitarAmp, odd);
    } else {
        for (uint16_t channel : {even, odd}) {
            const int point = effects.stripInsertPoint(channel);
            if (point < 0)
                continue;
            const FxUnitContents copy =
                effects.unitContents(static_cast<uint16_t>(effects.stripUnit(channel)));
            effects.release(effectkind::ChannelStrip, channel, true);
            effects.assign(effectkind::ChannelStrip, channel, static_cast<uint8_t>(point), &copy);
        }
    }
    outcome.blocks |= kFxUnitsBlock | kGuitarFxBlock | effects.changedBlocks();
    outcome |= soloSummary(model, marks);
    return outcome;
}

RuleOutcome DependentRules::faderLink(MemoryModel& model, const RuleInput& input)
{
    const uint32_t marks = ruleMarks(input);
    const uint16_t channel = input.element;
    const auto partner = static_cast<uint16_t>(channel ^ 1);
    model.store(param::ChFaderLinkOnf, partner, 0, input.newValue);
    model.markPending(param::ChFaderLinkOnf, partner, marks);
    if (input.newValue != 0 && model.valueOf(param::ChPairOnf, channel) != 0) {
        for (uint16_t id : {param::ChSendMixBus1Level, param::ChSendMixBus2Level}) {
            model.store(id, partner, 0, model.valueOf(id, channel));
            model.markPending(id, channel, marks);
            model.markPending(id, partner, marks);
        }
    }
    return {marks, kChannelBlocks};
}

RuleOutcome DependentRules::morph(MemoryModel& model, const RuleInput& input)
{
    const uint32_t marks = ruleMarks(input);
    const uint16_t unit = input.element;
    const MorphRows rows =
        readMorphRows(unit, [&](uint16_t param, uint16_t row) { return model.valueOf(param, row); });
    const std::array<int32_t, kMorphParamCount> values = morphFollowers(rows, input.newValue);
    for (size_t column = 0; column < kMorphParamCount; ++column) {
        model.store(kMorphControlledParams[column], unit, 0, values[column]);
        model.markPending(kMorphControlledParams[column], unit, marks);
    }
    return {marks, kFxUnitsBlock};
}

RuleOutcome DependentRules::reverbType(MemoryModel& model, const RuleInput& input)
{
    if (input.newValue == input.oldValue || input.newValue < 0 || input.newValue > 2)
        return {};
    const uint32_t marks = ruleMarks(input);
    for (const ReverbPreset& preset : kReverbPresets) {
        model.store(preset.param, 0, 0, preset.values[static_cast<size_t>(input.newValue)]);
        model.markPending(preset.param, 0, marks);
    }
    return {marks, kReverbBlock};
}

RuleOutcome DependentRules::ampType(MemoryModel& model, const RuleInput& input)
{
    if (input.newValue == input.oldValue || input.newValue < 0 || input.newValue > 3)
        return {};
    const uint32_t marks = ruleMarks(input);
    const auto first = static_cast<uint16_t>(param::GtrFxCleanBlend + input.newValue * kAmpModelSize);
    for (uint16_t id = first; id < first + kAmpModelSize; ++id) {
        model.store(id, 0, 0, kParamTable[id].defaultValue);
        model.markPending(id, 0, marks);
    }
    return {marks, kGuitarFxBlock};
}

RuleOutcome DependentRules::soloSummary(MemoryModel& model, uint32_t marks)
{
    bool anySolo =
        model.valueOf(param::DawSendMixBus1SoloOnf) != 0 || model.valueOf(param::DawSendMixBus2SoloOnf) != 0;
    for (uint16_t channel = 0; channel < kChannelCount && !anySolo; ++channel) {
        anySolo = model.valueOf(param::ChSendMixBus1SoloOnf, channel) != 0 ||
                  model.valueOf(param::ChSendMixBus2SoloOnf, channel) != 0;
    }
    const int32_t summary = anySolo ? 1 : 0;
    if (model.valueOf(param::SysSoloOnf) == summary)
        return {};
    model.store(param::SysSoloOnf, 0, 0, summary);
    model.markPending(param::SysSoloOnf, 0, marks);
    return {marks, kSystemBlock};
}

RuleOutcome DependentRules::sampleRate(MemoryModel& model, const RuleInput& input)
{
    if (input.newValue <= 3)
        return {};
    EffectResources effects(model, input.suppress);
    effects.releaseAll();
    return {ruleMarks(input), effects.changedBlocks()};
}

} // namespace lx62::server
