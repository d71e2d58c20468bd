#include "extension/EffectRecords.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lx62::extension {

namespace {

constexpr const char* kVendor = "Korvat Media Technologies";

// "VST" + the 4-character unique id + the first nine characters of `name`, lower-cased, padded
// with zero bytes: laid into the id as the 16 bytes of its text order.
Korvat::FUID vst2Id(const char* uniqueId, const char* name)
{
    char bytes[16] = {'V', 'S', 'T'};
    std::memcpy(bytes + 3, uniqueId, 4);
    for (size_t i = 0; i < 9 && name[i] != '\0'; ++i) {
        bytes[7 + i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return Korvat::FUID(bytes);
}

struct Row
{
    uint32_t processorId[4];
    const char* uniqueId;
    const char* vst2Name;
    const char* displayName;
};

constexpr Row kRows[] = {
    {{0xAAB15F26, 0xAE7446E3, 0x9D081696, 0x8F191787}, "64vh", "Sonaris Hall", "Sonaris Hall"},
    {{0xAA8BC625, 0x0A2C4308, 0x9948D2F4, 0x88DF3FFE}, "64vr", "Sonaris Room", "Sonaris Room"},
    {{0xAA539317, 0xED6D49F1, 0x99CA1A8A, 0xCEE4E659}, "64vp", "Sonaris Plate", "Sonaris Plate"},
    {{0xAA161E0A, 0x701946C7, 0xB106FFED, 0xFEB29FB1}, "cstM", "LX Ch Strip", "Velora [m]"},
    {{0xAA07E3A2, 0xF7C34155, 0xA2295F39, 0x13BE54CA}, "cstS", "LX Ch Strip", "Velora [s]"},
    {{0xAA0F2796, 0xAB9A48AE, 0x9EED903E, 0x0FFA8E6E}, "dg01", "Vintora - CLEAN", "Vintora - CLEAN"},
    {{0xAABCB98C, 0x315B4E39, 0x8214B411, 0x6918765A}, "dg02", "Vintora - CRUNCH", "Vintora - CRUNCH"},
    {{0xAA676927, 0x94E74EA5, 0xA6DDDE0F, 0x88E30C22}, "dg03", "Vintora - LEAD", "Vintora - LEAD"},
    {{0xCAAD88EF, 0xC71D4BCA, 0xB6CFAF4D, 0xF7B44833}, "dg04", "Vintora - DRIVE", "Vintora - DRIVE"},
};

// The row behind each slot: the four mono and the two stereo strip slots share one record each.
constexpr std::array<size_t, kWrapperSlotCount> kSlotRows{0, 1, 2, 3, 3, 3, 3, 4, 4, 5, 6, 7, 8};

} // namespace

const EffectRecord* effectRecordForSlot(int slot)
{
    // Built once, thread-safe by the language's rule for local statics.
    static const std::vector<EffectRecord> records = [] {
        std::vector<EffectRecord> built;
        for (const Row& row : kRows) {
            const uint32_t* id = row.processorId;
            built.push_back({Korvat::FUID(id[0], id[1], id[2], id[3]), vst2Id(row.uniqueId, row.vst2Name),
                             row.displayName, kVendor});
        }
        return built;
    }();
    if (slot < 0 || slot >= kWrapperSlotCount) {
        return nullptr;
    }
    return &records[kSlotRows[static_cast<size_t>(slot)]];
}

} // namespace lx62::extension
