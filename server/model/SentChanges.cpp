#include "server/model/SentChanges.h"

#include "protocol/ParamTable.h"
#include "server/model/EffectResources.h"
#include "server/model/SceneChunk.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <type_traits>

namespace lx62::server {

namespace {

// A write after which the rules may set other parameters too.
bool runsRule(uint16_t param)
{
    const int32_t selector = kParamTable[param].ruleSelector;
    return selector == rule::Own || (selector > 0 && (selector & (rule::SoloSummary | rule::SampleRate)) != 0);
}

} // namespace

ModelResult writeAllElements(MemoryModel& model, uint16_t param, int32_t value, int32_t& stored)
{
    const ParamDescriptor& descriptor = kParamTable[param];
    const ModelResult result =
        model.write(descriptor, 0, 0, value, writeflag::Clamp, writeoption::All, 0, &stored);
    if (!succeeded(result))
        return result;
    for (uint16_t element = 1; element < elementCount(descriptor); ++element)
        model.write(descriptor, element, 0, stored, writeflag::Clamp, writeoption::All);
    return result;
}

void redoChange(MemoryModel& model, const SentChange& change)
{
    std::visit(
        [&model](const auto& made) {
            using Made = std::decay_t<decltype(made)>;
            if constexpr (std::is_same_v<Made, ValueSent>) {
                model.writeWithPartners(made.param, made.element, made.index, made.value,
                                        made.flags | writeflag::Clamp, writeoption::All);
            } else if constexpr (std::is_same_v<Made, AllElementsSent>) {
                int32_t stored = 0;
                writeAllElements(model, made.param, made.value, stored);
            } else if constexpr (std::is_same_v<Made, EffectSent>) {
                EffectResources effects(model);
                if (made.assign)
                    effects.assign(made.kind, made.channel, made.insertPoint);
                else
                    effects.release(made.kind, made.channel);
                model.recordChangedBlocks(effects.changedBlocks(), writeoption::All);
            } else {
                SceneChunk::read(model, made.bytes, made.name);
            }
        },
        change);
}

void SentChanges::requested(uint32_t address, uint32_t session, Clock::time_point asked)
{
    requests_.push_back({address, session, sentCount_, asked});
    lastRequested_ = sentCount_;
}

void SentChanges::sent(SentChange change)
{
    const uint64_t after = ++sentCount_;
    const auto setsOne = [](const SentChange& made) -> std::optional<uint16_t> {
        if (const auto* value = std::get_if<ValueSent>(&made))
            return value->param;
        if (const auto* all = std::get_if<AllElementsSent>(&made))
            return all->param;
        return std::nullopt;
    };
    const std::optional<uint16_t> param = setsOne(change);
    if (param && *param < kParamCount)
        lastSet_[*param] = after;
    if (!param || *param >= kParamCount || runsRule(*param))
        lastWide_ = after;

    if (requests_.empty()) {
        firstKept_ = sentCount_;
        return;
    }
    try {
        changes_.push_back(std::move(change));
    } catch (...) {
        // Without room to keep it the waiting requests are given up.
        requests_.clear();
        changes_.clear();
        firstKept_ = sentCount_;
        return;
    }
    while (changes_.size() > kMaxKept && !requests_.empty()) {
        requests_.pop_front();
        forgetUnneeded();
    }
}

std::vector<SentChange> SentChanges::answered(uint32_t address, uint32_t session, bool* matched)
{
    std::erase_if(requests_, [session](const Request& request) { return request.session < session; });
    const auto request =
        std::find_if(requests_.begin(), requests_.end(), [address, session](const Request& waiting) {
            return waiting.session == session && waiting.address == address;
        });
    std::vector<SentChange> after;
    const bool found = request != requests_.end();
    if (found) {
        const auto skipped = static_cast<std::ptrdiff_t>(request->firstChange - firstKept_);
        after.assign(changes_.begin() + skipped, changes_.end());
        // The device read the request after every change sent before it.
        taken_ = std::max(taken_, request->firstChange);
        requests_.erase(request);
    }
    if (matched)
        *matched = found;
    forgetUnneeded();
    return after;
}

bool SentChanges::giveUpUnanswered(Clock::time_point now)
{
    const size_t before = requests_.size();
    std::erase_if(requests_, [now](const Request& request) { return now - request.asked >= kAnswerWithin; });
    if (requests_.size() == before)
        return false;
    forgetUnneeded();
    return true;
}

uint64_t SentChanges::lastTouching(uint16_t param) const
{
    if (param >= kParamCount)
        return lastWide_;
    // The device's rules follow a report of such a parameter over whatever we changed.
    if (runsRule(param))
        return sentCount_;
    return std::max(lastWide_, lastSet_[param]);
}

SentChanges::Report SentChanges::reported(uint16_t param, uint32_t session)
{
    const uint64_t last = lastTouching(param);
    if (last <= taken_)
        return Report::Take;
    bool waiting = false;
    for (const Request& request : requests_) {
        if (request.session != session)
            continue;
        if (request.firstChange >= last)
            return Report::Awaited;
        waiting = true;
    }
    if (!waiting)
        return Report::Ask;
    // One request at a time: the device is not asked again while it has an answer to give.
    askAgainAfter_ = std::max(askAgainAfter_, last);
    return Report::AskLater;
}

bool SentChanges::takeAskAgain(uint32_t session)
{
    const uint64_t needed = std::exchange(askAgainAfter_, 0);
    if (needed == 0 || needed <= taken_)
        return false;
    return std::none_of(requests_.begin(), requests_.end(), [needed, session](const Request& request) {
        return request.session == session && request.firstChange >= needed;
    });
}

void SentChanges::forgetUnneeded()
{
    const uint64_t end = firstKept_ + changes_.size();
    uint64_t needed = end;
    for (const Request& request : requests_)
        needed = std::min(needed, request.firstChange);
    while (firstKept_ < needed) {
        changes_.pop_front();
        ++firstKept_;
    }
}

} // namespace lx62::server
