#include "server/model/SentChanges.h"

#include "protocol/ParamTable.h"
#include "server/model/EffectResources.h"
#include "server/model/SceneChunk.h"

#include <algorithm>
#include <type_traits>

namespace lx62::server {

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

void SentChanges::requested(uint32_t address, uint32_t session)
{
    requests_.push_back({address, session, firstKept_ + changes_.size()});
}

void SentChanges::sent(SentChange change)
{
    if (requests_.empty())
        return;
    try {
        changes_.push_back(std::move(change));
    } catch (...) {
        // Without room to keep it the waiting requests are given up.
        requests_.clear();
        forgetUnneeded();
        return;
    }
    while (changes_.size() > kMaxKept && !requests_.empty()) {
        requests_.pop_front();
        forgetUnneeded();
    }
}

std::vector<SentChange> SentChanges::answered(uint32_t address, uint32_t session)
{
    std::erase_if(requests_, [session](const Request& request) { return request.session < session; });
    const auto request =
        std::find_if(requests_.begin(), requests_.end(), [address, session](const Request& waiting) {
            return waiting.session == session && waiting.address == address;
        });
    std::vector<SentChange> after;
    if (request != requests_.end()) {
        const auto skipped = static_cast<std::ptrdiff_t>(request->firstChange - firstKept_);
        after.assign(changes_.begin() + skipped, changes_.end());
        requests_.erase(request);
    }
    forgetUnneeded();
    return after;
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
