#include "extension/EffectRecords.h"

#include <array>
#include <cctype>
#include <cstring>
#include <string>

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

struct Records
{
    EffectRecord hall{Korvat::FUID(0xAAB15F26, 0xAE7446E3, 0x9D081696, 0x8F191787),
                      vst2Id("64vh", "Sonaris Hall"), "Sonaris Hall", kVendor};
    EffectRecord room{Korvat::FUID(0xAA8BC625, 0x0A2C4308, 0x9948D2F4, 0x88DF3FFE),
                      vst2Id("64vr", "Sonaris Room"), "Sonaris Room", kVendor};
    EffectRecord plate{Korvat::FUID(0xAA539317, 0xED6D49F1, 0x99CA1A8A, 0xCEE4E659),
                       vst2Id("64vp", "Sonaris Plate"), "Sonaris Plate", kVendor};
    EffectRecord monoStrip{Korvat::FUID(0xAA161E0A, 0x701946C7, 0xB106FFED, 0xFEB29FB1),
                           vst2Id("cstM", "LX Ch Strip"), "Velora [m]", kVendor};
    EffectRecord stereoStrip{Korvat::FUID(0xAA07E3A2, 0xF7C34155, 0xA2295F39, 0x13BE54CA),
                             vst2Id("cstS", "LX Ch Strip"), "Velora [s]", kVendor};
    EffectRecord clean{Korvat::FUID(0xAA0F2796, 0xAB9A48AE, 0x9EED903E, 0x0FFA8E6E),
                       vst2Id("dg01", "Vintora - CLEAN"), "Vintora - CLEAN", kVendor};
    EffectRecord crunch{Korvat::FUID(0xAABCB98C, 0x315B4E39, 0x8214B411, 0x6918765A),
                        vst2Id("dg02", "Vintora - CRUNCH"), "Vintora - CRUNCH", kVendor};
    EffectRecord lead{Korvat::FUID(0xAA676927, 0x94E74EA5, 0xA6DDDE0F, 0x88E30C22),
                      vst2Id("dg03", "Vintora - LEAD"), "Vintora - LEAD", kVendor};
    EffectRecord drive{Korvat::FUID(0xCAAD88EF, 0xC71D4BCA, 0xB6CFAF4D, 0xF7B44833),
                       vst2Id("dg04", "Vintora - DRIVE"), "Vintora - DRIVE", kVendor};

    std::array<const EffectRecord*, kWrapperSlotCount> slots{
        &hall,        &room,        &plate, &monoStrip, &monoStrip, &monoStrip, &monoStrip,
        &stereoStrip, &stereoStrip, &clean, &crunch,    &lead,      &drive};
};

} // namespace

const EffectRecord* effectRecordForSlot(int slot)
{
    // Built once, thread-safe by the language's rule for local statics.
    static const Records records;
    if (slot < 0 || slot >= kWrapperSlotCount) {
        return nullptr;
    }
    return records.slots[static_cast<size_t>(slot)];
}

} // namespace lx62::extension
