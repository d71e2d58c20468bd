#include "extension/WatchTable.h"

#include <array>
#include <initializer_list>

namespace lx62::extension {

namespace {

constexpr size_t kWatchCount = 232;

struct Builder
{
    std::array<WatchedParameter, kWatchCount> pairs{};
    size_t count = 0;

    constexpr void add(uint16_t param, uint16_t firstElement, uint16_t lastElement)
    {
        for (uint16_t element = firstElement; element <= lastElement; ++element) {
            pairs[count++] = {param, element};
        }
    }
    constexpr void addRange(uint16_t firstParam, uint16_t lastParam, uint16_t lastElement)
    {
        for (uint16_t param = firstParam; param <= lastParam; ++param) {
            add(param, 0, lastElement);
        }
    }
};

constexpr Builder build()
{
    Builder table;
    // Phase, high-pass, the two insert patches and pairing of the six inputs.
    for (uint16_t param : {2, 3, 5, 6, 0}) {
        table.add(param, 0, 5);
    }
    table.addRange(43, 63, 3); // channel-strip effect parameters of the four units
    table.add(40, 0, 1);       // phantom power of the input pairs
    table.add(41, 2, 2);       // input gain of the pair the setup window shows
    table.add(14, 0, 5);       // reverb sends
    table.addRange(64, 80, 0); // reverb
    for (uint16_t param : {4, 37, 79, 80, 34}) {
        table.add(param, 0, 0);
    }
    table.addRange(100, 174, 0); // loopback and the guitar effect
    table.add(175, 0, 5);
    table.add(176, 0, 5);
    return table;
}

constexpr Builder kTable = build();
static_assert(kTable.count == kWatchCount);

} // namespace

std::span<const WatchedParameter> watchTable()
{
    return {kTable.pairs.data(), kTable.count};
}

} // namespace lx62::extension
