#include "standins/fxpanels/PanelState.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace lx62::fxpanels {

namespace {

constexpr char kMagic[4] = {'L', 'X', 'F', 'X'};

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

uint32_t get32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

} // namespace

std::vector<uint8_t> encodePanelState(const PanelValues& values)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    put32(out, kPanelStateVersion);
    put32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [param, value] : values) {
        put32(out, param);
        put32(out, static_cast<uint32_t>(value));
    }
    return out;
}

std::optional<PanelValues> decodePanelState(const uint8_t* bytes, std::size_t size,
                                            const std::vector<uint16_t>& allowed)
{
    if (bytes == nullptr || size < kPanelStateHeaderSize || std::memcmp(bytes, kMagic, 4) != 0 ||
        get32(bytes + 4) != kPanelStateVersion) {
        return std::nullopt;
    }
    const uint32_t count = get32(bytes + 8);
    if (count > kPanelStateMaxRecords || size != kPanelStateHeaderSize + count * kPanelStateRecordSize) {
        return std::nullopt;
    }
    PanelValues values;
    std::set<uint16_t> seen;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + kPanelStateHeaderSize + i * kPanelStateRecordSize;
        const uint32_t word = get32(record);
        const auto param = static_cast<uint16_t>(word);
        if (word > 0xFFFF || std::find(allowed.begin(), allowed.end(), param) == allowed.end() ||
            !seen.insert(param).second) {
            return std::nullopt;
        }
        values.emplace_back(param, static_cast<int32_t>(get32(record + 4)));
    }
    return values;
}

} // namespace lx62::fxpanels
