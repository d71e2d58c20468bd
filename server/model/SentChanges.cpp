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

void SentChanges::addRequest(Request request)
{
    requests_.push_back(request);
    if (request.kind != Kind::Version)
        lastRequested_ = sentCount_;
}

void SentChanges::requested(uint32_t address, uint32_t session, Clock::time_point asked)
{
    addRequest({Kind::Dump, address, 0, 0, session, sentCount_, asked, std::nullopt});
}

void SentChanges::requestedValue(uint16_t param, uint16_t element, uint32_t session, Clock::time_point asked)
{
    addRequest({Kind::Value, 0, param, element, session, sentCount_, asked, std::nullopt});
}

void SentChanges::requestedVersion(uint32_t session, Clock::time_point asked)
{
    addRequest({Kind::Version, 0, 0, 0, session, sentCount_, asked, std::nullopt});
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

    if (std::all_of(requests_.begin(), requests_.end(),
                    [](const Request& request) { return request.kind == Kind::Version; })) {
        changes_.clear();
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

std::vector<SentChange> SentChanges::takenBefore(uint64_t first)
{
    // The device read the request after every change sent before it.
    taken_ = std::max(taken_, first);
    const auto skipped = static_cast<std::ptrdiff_t>(first - firstKept_);
    return std::vector<SentChange>(changes_.begin() + skipped, changes_.end());
}

std::vector<SentChange> SentChanges::answered(uint32_t address, uint32_t session, bool* matched)
{
    std::erase_if(requests_, [session](const Request& request) {
        return request.kind == Kind::Dump && request.session < session;
    });
    const auto request =
        std::find_if(requests_.begin(), requests_.end(), [address, session](const Request& waiting) {
            return waiting.kind == Kind::Dump && waiting.session == session && waiting.address == address;
        });
    std::vector<SentChange> after;
    const bool found = request != requests_.end();
    if (found) {
        after = takenBefore(request->firstChange);
        takenInDump_ = std::max(takenInDump_, request->firstChange);
        requests_.erase(request);
    }
    if (matched)
        *matched = found;
    forgetUnneeded();
    return after;
}

std::optional<SentChanges::ValueAnswer> SentChanges::versionAnswered(uint32_t session)
{
    const auto answersVersion = [](const Request& request) { return request.kind != Kind::Dump; };
    std::erase_if(requests_, [&](const Request& request) {
        return answersVersion(request) && request.session < session;
    });
    const auto request = std::find_if(requests_.begin(), requests_.end(), [&](const Request& waiting) {
        return answersVersion(waiting) && waiting.session == session;
    });
    if (request == requests_.end())
        return std::nullopt;
    std::optional<ValueAnswer> answer;
    if (request->kind == Kind::Value)
        answer = ValueAnswer{request->param, request->element, request->heard, takenBefore(request->firstChange)};
    requests_.erase(request);
    forgetUnneeded();
    return answer;
}

bool SentChanges::giveUpUnanswered(Clock::time_point now)
{
    bool needed = false;
    std::erase_if(requests_, [now, &needed](const Request& request) {
        if (now - request.asked < kAnswerWithin)
            return false;
        needed = needed || request.kind != Kind::Version;
        return true;
    });
    forgetUnneeded();
    return needed;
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

bool SentChanges::oneValueSettles(uint16_t param, uint16_t element) const
{
    return param < kParamCount && !runsRule(param) && lastWide_ <= taken_ && !kParamTable[param].isArray() &&
           element < elementCount(kParamTable[param]);
}

SentChanges::Report SentChanges::reported(uint16_t param, uint32_t session)
{
    return reported(HeardValue{param, 0xFFFF, 0, 0, 0}, session);
}

SentChanges::Report SentChanges::reported(const HeardValue& report, uint32_t session)
{
    const uint16_t param = report.param;
    // Whatever else it calls for, it is the last report of its value a waiting read has heard.
    for (Request& request : requests_) {
        if (request.kind == Kind::Value && request.session == session && request.param == param &&
            request.element == report.element)
            request.heard = report;
    }
    const uint64_t last = lastTouching(param);
    if (last <= taken_)
        return Report::Take;
    const bool oneValue = oneValueSettles(param, report.element);
    bool waiting = false;
    for (const Request& request : requests_) {
        if (request.session != session || request.kind == Kind::Version)
            continue;
        const bool covers = request.kind == Kind::Dump ||
                            (request.param == param && request.element == report.element);
        if (covers && request.firstChange >= last)
            return Report::Awaited;
        waiting = true;
    }
    if (!waiting)
        return oneValue ? Report::AskValue : Report::Ask;
    // One request at a time: the device is not asked again while it has an answer to give.
    askAgainAfter_ = std::max(askAgainAfter_, last);
    const std::pair<uint16_t, uint16_t> value{param, report.element};
    if (!oneValue || (askAgainValue_ && *askAgainValue_ != value))
        askAgainMemory_ = true;
    else
        askAgainValue_ = value;
    return Report::AskLater;
}

SentChanges::AskAgain SentChanges::takeAskAgain(uint32_t session)
{
    const uint64_t needed = std::exchange(askAgainAfter_, 0);
    const std::optional<std::pair<uint16_t, uint16_t>> value = std::exchange(askAgainValue_, std::nullopt);
    const bool memory = std::exchange(askAgainMemory_, false);
    // A value read answered since tells nothing of a report of another value set aside meanwhile.
    if (needed == 0 || needed <= takenInDump_)
        return {};
    const bool covered = std::any_of(requests_.begin(), requests_.end(), [&](const Request& request) {
        if (request.session != session || request.firstChange < needed)
            return false;
        return request.kind == Kind::Dump || (request.kind == Kind::Value && !memory && value &&
                                              request.param == value->first && request.element == value->second);
    });
    if (covered)
        return {};
    if (memory || !value)
        return {Report::Ask, 0, 0};
    return {Report::AskValue, value->first, value->second};
}

void SentChanges::forgetUnneeded()
{
    const uint64_t end = firstKept_ + changes_.size();
    uint64_t needed = end;
    for (const Request& request : requests_) {
        if (request.kind != Kind::Version)
            needed = std::min(needed, request.firstChange);
    }
    while (firstKept_ < needed) {
        changes_.pop_front();
        ++firstKept_;
    }
}

} // namespace lx62::server
