#include "plugins/guitaramp/plugin/VintoraModels.h"

#include "framework/core/dsp/StandardConverters.h"
#include "plugins/guitaramp/dsp/AmpDisplayConverters.h"
#include "plugins/guitaramp/plugin/VintoraCore.h"
#include "plugins/guitaramp/plugin/VintoraPlugin.h"

#include <cstddef>
#include <new>

namespace {

using AmpDsp::kKnobConverter;
using AmpDsp::kKnobOrOffConverter;
using AmpDsp::kOutputConverter;

// Lists and switches take their range from their items; their own text converter is not used.
constexpr const ZValueConverter* kItemConverter = &kStandardConverters[0];

const char* const kSwitchItems[] = {"Off", "On", nullptr};
const char* const kLeadTypes[] = {"High", "Low", nullptr};
const char* const kCrunchTypes[] = {"Normal", "Bright", nullptr};
const char* const kChorusModes[] = {"Cho", "Off", "Vib", nullptr};
const char* const kDriveTypes[] = {"Raw1", "Raw2", "Vintage1", "Vintage2", "Modern1", "Modern2", nullptr};

// One row of a parameter table; the units text is empty in every amp row.
constexpr ZParameterDef row(int16_t kind, float maximum, float step, const char* name,
                            const ZValueConverter* converter, const char* const* items, int32_t flags)
{
    ZParameterDef d{kind, 0.0f, maximum, step, {}, {}, converter, items, flags};
    for (size_t i = 0; name[i] != 0 && i + 1 < sizeof d.name; ++i) {
        d.name[i] = name[i];
    }
    return d;
}

// 0 to 100, shown "0.0" to "10.0".
constexpr ZParameterDef knob(const char* name)
{
    return row(kParameterContinuous, 100.0f, 0.01f, name, &kKnobConverter, nullptr, 0);
}

// 0 to 127, shown in dB.
constexpr ZParameterDef outputLevel()
{
    return row(kParameterContinuous, 127.0f, 0.007874f, "OUTPUT", &kOutputConverter, nullptr, 0);
}

constexpr ZParameterDef list(const char* name, const char* const* items)
{
    return row(kParameterList, 1.0f, 0.0f, name, kItemConverter, items, 0);
}

constexpr ZParameterDef bypass()
{
    return row(kParameterSwitch, 1.0f, 0.0f, "BYPASS", kItemConverter, kSwitchItems, kParameterIsBypass);
}

const ZParameterDef kLeadParameters[] = {
    list("TYPE", kLeadTypes), knob("GAIN"),  knob("MASTER"), knob("TREBLE"), knob("MIDDLE"), knob("BASS"),
    knob("PRESENCE"),         outputLevel(), bypass(),
};
const float kLeadProgram[] = {0, 100, 49, 30, 80, 66, 29, 42, 0};
const ZDeviceIdMapEntry kLeadMap[] = {{0, 139}, {1, 140}, {3, 144}, {4, 143}, {5, 142},
                                      {6, 145}, {2, 146}, {7, 147}, {8, 101}, {kDeviceIdMapEnd, kNoDeviceId}};

const ZParameterDef kCrunchParameters[] = {
    list("TYPE", kCrunchTypes), knob("GAIN"),  knob("TREBLE"), knob("MIDDLE"), knob("BASS"),
    knob("PRESENCE"),           outputLevel(), bypass(),
};
const float kCrunchProgram[] = {1, 46, 53, 70, 47, 28, 47, 0};
const ZDeviceIdMapEntry kCrunchMap[] = {{0, 121}, {1, 122}, {2, 126},
                                        {3, 125}, {4, 124}, {5, 127},
                                        {6, 129}, {7, 101}, {kDeviceIdMapEnd, kNoDeviceId}};

const ZParameterDef kCleanParameters[] = {
    knob("VOLUME"),
    row(kParameterContinuous, 100.0f, 0.01f, "DISTORTION", &kKnobOrOffConverter, nullptr, 0),
    knob("TREBLE"),
    knob("MIDDLE"),
    knob("BASS"),
    knob("PRESENCE"),
    outputLevel(),
    knob("BLEND"),
    list("CHORUS", kChorusModes),
    knob("SPEED"),
    knob("DEPTH"),
    bypass(),
};
const float kCleanProgram[] = {19, 0, 40, 50, 61, 30, 64, 50, 1, 50, 50, 0};
const ZDeviceIdMapEntry kCleanMap[] = {{7, 103},
                                       {0, 104},
                                       {2, 108},
                                       {3, 107},
                                       {4, 106},
                                       {5, 109},
                                       {1, 105},
                                       {6, 111},
                                       {8, 116},
                                       {9, 117},
                                       {10, 118},
                                       {11, 101},
                                       {kDeviceIdMapEnd, kNoDeviceId}};

const ZParameterDef kDriveParameters[] = {
    list("AMP TYPE", kDriveTypes),
    knob("GAIN"),
    knob("MASTER"),
    knob("TREBLE"),
    knob("MIDDLE"),
    knob("BASS"),
    knob("PRESENCE"),
    outputLevel(),
    bypass(),
};
const float kDriveProgram[] = {3, 75, 40, 80, 50, 40, 90, 43, 0};
const ZDeviceIdMapEntry kDriveMap[] = {
    {0, 157}, {1, 158}, {3, 162}, {4, 161}, {5, 160},
    {6, 163}, {2, 164}, {7, 165}, {8, 101}, {kDeviceIdMapEnd, kNoDeviceId}};

template <typename Effect> ZEffect* makeEffect(ZEffectWrapper* host)
{
    return new (std::nothrow) Effect(host);
}

// The engine is allocated inside: a failure anywhere gives no core.
template <typename Core> ZPluginCore* makeCore(ZEffect* effect)
{
    try {
        return new Core(effect);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <typename Storage> ZVintoraStorage* makeStorage()
{
    try {
        return new Storage();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <size_t N> constexpr int32_t count(const ZParameterDef (&)[N])
{
    return static_cast<int32_t>(N);
}

const VintoraModel kModels[kVintoraModelCount] = {
    {kVintoraLead, "Vintora - LEAD", 0x64673033, 7, count(kLeadParameters), 8, kLeadParameters, kLeadProgram,
     kLeadMap, Korvat::FUID(0xAA676927, 0x94E74EA5, 0xA6DDDE0F, 0x88E30C22),
     Korvat::FUID(0xBBEBB182, 0x31E54010, 0x8D40ABB5, 0x87BB60F3), makeEffect<ZVintoraLeadEffect>,
     makeCore<VintoraLead>, makeStorage<ZVintoraLeadStorage>},
    {kVintoraCrunch, "Vintora - CRUNCH", 0x64673032, 6, count(kCrunchParameters), 7, kCrunchParameters,
     kCrunchProgram, kCrunchMap, Korvat::FUID(0xAABCB98C, 0x315B4E39, 0x8214B411, 0x6918765A),
     Korvat::FUID(0xBBAA53A7, 0xFFCF465D, 0xA012EB22, 0x6BE971BF), makeEffect<ZVintoraCrunchEffect>,
     makeCore<VintoraCrunch>, makeStorage<ZVintoraCrunchStorage>},
    {kVintoraClean, "Vintora - CLEAN", 0x64673031, 5, count(kCleanParameters), 11, kCleanParameters,
     kCleanProgram, kCleanMap, Korvat::FUID(0xAA0F2796, 0xAB9A48AE, 0x9EED903E, 0x0FFA8E6E),
     Korvat::FUID(0xBB896EA8, 0x41754512, 0xA7F4F794, 0x21194D37), makeEffect<ZVintoraCleanEffect>,
     makeCore<VintoraClean>, makeStorage<ZVintoraCleanStorage>},
    {kVintoraDrive, "Vintora - DRIVE", 0x64673034, 8, count(kDriveParameters), 8, kDriveParameters,
     kDriveProgram, kDriveMap, Korvat::FUID(0xCAAD88EF, 0xC71D4BCA, 0xB6CFAF4D, 0xF7B44833),
     Korvat::FUID(0xBB7B4B94, 0xF0A74D97, 0xB7AC7747, 0xBABB74EA), makeEffect<ZVintoraDriveEffect>,
     makeCore<VintoraDrive>, makeStorage<ZVintoraDriveStorage>},
};

} // namespace

const ZParameterDef kVintoraMeterDefs[kVintoraMeterCount] = {
    {kParameterContinuous, 0.0f, 8191.0f, 0.0f, "Input L", "dB", &AmpDsp::kMeterConverter34, nullptr, 0},
    {kParameterContinuous, 0.0f, 8191.0f, 0.0f, "Input R", "dB", &AmpDsp::kMeterConverter34, nullptr, 0},
    {kParameterContinuous, 0.0f, 8191.0f, 0.0f, "Output L", "dB", &AmpDsp::kMeterConverter34, nullptr, 0},
    {kParameterContinuous, 0.0f, 8191.0f, 0.0f, "Output R", "dB", &AmpDsp::kMeterConverter34, nullptr, 0},
};

const char* const kVintoraProgramNames[kVintoraProgramCount] = {"Init1", "Init2", "Init3"};

const VintoraModel& vintoraModel(int32_t id)
{
    return id >= 0 && id < kVintoraModelCount ? kModels[id] : kModels[kVintoraLead];
}
