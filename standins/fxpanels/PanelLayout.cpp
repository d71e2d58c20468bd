#include "standins/fxpanels/PanelLayout.h"

#include "protocol/ParamIds.h"
#include "protocol/PluginParamNames.h"

#include <algorithm>

namespace lx62::fxpanels {

namespace p = lx62::protocol::param;

namespace {

// A knob named and read as the plug-ins name and read it; `label` and `unit` only where no plug-in
// edits it.
PanelControl knob(uint16_t param, const char* label = nullptr, const char* unit = "")
{
    if (const protocol::PluginParamName* named = protocol::pluginParamName(param)) {
        return {param, named->name, ControlKind::Knob, false, named->unit};
    }
    return {param, label != nullptr ? label : "", ControlKind::Knob, false, unit};
}

PanelControl bypass(uint16_t param, const char* label)
{
    return {param, label, ControlKind::Switch, true};
}

PanelControl onOff(uint16_t param, const char* label)
{
    return {param, label, ControlKind::Switch, false};
}

} // namespace

std::vector<uint16_t> PanelLayout::params() const
{
    std::vector<uint16_t> all;
    for (const PanelSection& section : sections) {
        for (const PanelControl& control : section.controls) {
            all.push_back(control.param);
        }
    }
    return all;
}

bool PanelLayout::hasParam(uint16_t param) const
{
    const std::vector<uint16_t> all = params();
    return std::find(all.begin(), all.end(), param) != all.end();
}

PanelLayout channelStripLayout()
{
    return {QStringLiteral("VELORA"),
            QStringLiteral("CHANNEL STRIP"),
            0x109bbe,
            // The plug-in's editor read left to right and top to bottom: its compressor column, then
            // its Drive; the threshold offset (in the strip's own dB) and the make-up (the share of the
            // gain reduction given back, 0 none, 1 all) have no control there and come last.
            {{"COMPRESSOR",
              {bypass(p::FxCompBypass, "ON"), knob(p::FxCompAttack), knob(p::FxCompRelease),
               knob(p::FxCompRatio), knob(p::FxCompKnee), knob(p::FxCompDrive),
               knob(p::FxCompThreshOfst, "THRESH", "dB"), knob(p::FxCompMakeupOfst, "MAKE-UP")}},
             {"SIDE CHAIN", {knob(p::FxCompScQual), knob(p::FxCompScFreq), knob(p::FxCompScGain)}},
             // Morphing moves the compressor and the equaliser alike: a place of its own.
             {"MORPH", {knob(p::FxMorphValue)}, PanelSection::Placement::BesidePrevious},
             {"EQUALIZER",
              {bypass(p::FxEqBypass, "ON"), knob(p::FxEqLsvFreq), knob(p::FxEqLsvGain), knob(p::FxEqMidQual),
               knob(p::FxEqMidFreq), knob(p::FxEqMidGain), knob(p::FxEqHsvFreq), knob(p::FxEqHsvGain),
               knob(p::FxEqPeqGain)}}}};
}

// Each model's knobs in the order its plug-in's editor shows them, left to right.
PanelLayout guitarAmpLayout(int ampType)
{
    const uint32_t accent = 0xd08a2a;
    switch (ampType) {
    case 0:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("CLEAN"),
                accent,
                // The plug-in's rows: the modulation above the amp.
                {{"MODULATION",
                  {knob(p::GtrFxCleanChorus), knob(p::GtrFxCleanVibSpeed),
                   knob(p::GtrFxCleanVibDepth)}},
                 {"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxCleanVolume),
                   knob(p::GtrFxCleanDistortion), knob(p::GtrFxCleanTreble),
                   knob(p::GtrFxCleanMiddle), knob(p::GtrFxCleanBass),
                   knob(p::GtrFxCleanHiTreble), knob(p::GtrFxCleanBlend),
                   knob(p::GtrFxCleanOutput)}},
                 {"CABINET",
                  {knob(p::GtrFxCleanSpType, "SPEAKER"), knob(p::GtrFxCleanSpAir, "AIR"),
                   knob(p::GtrFxCleanMicPosition, "MIC")}}}};
    case 1:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("CRUNCH"),
                accent,
                {{"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxCrunchType),
                   knob(p::GtrFxCrunchVolume), knob(p::GtrFxCrunchTreble),
                   knob(p::GtrFxCrunchMiddle), knob(p::GtrFxCrunchBass),
                   knob(p::GtrFxCrunchPresence), knob(p::GtrFxCrunchOutput)}},
                 {"CABINET",
                  {knob(p::GtrFxCrunchSpType, "SPEAKER"), knob(p::GtrFxCrunchSpAir, "AIR"),
                   knob(p::GtrFxCrunchMicPosition, "MIC")}}}};
    case 2:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("LEAD"),
                accent,
                {{"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxLeadSensitivity),
                   knob(p::GtrFxLeadPreAmp), knob(p::GtrFxLeadMaster),
                   knob(p::GtrFxLeadTreble), knob(p::GtrFxLeadMiddle),
                   knob(p::GtrFxLeadBass), knob(p::GtrFxLeadPresence),
                   knob(p::GtrFxLeadOutput)}},
                 {"CABINET",
                  {knob(p::GtrFxLeadSpType, "SPEAKER"), knob(p::GtrFxLeadSpAir, "AIR"),
                   knob(p::GtrFxLeadMicPosition, "MIC")}}}};
    case 3:
        return {
            QStringLiteral("VINTORA"),
            QStringLiteral("DRIVE"),
            accent,
            {{"AMP",
              {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxDriveType), knob(p::GtrFxDriveGain),
               knob(p::GtrFxDriveMaster), knob(p::GtrFxDriveTreble),
               knob(p::GtrFxDriveMiddle), knob(p::GtrFxDriveBass),
               knob(p::GtrFxDrivePresence), knob(p::GtrFxDriveOutput)}},
             {"CABINET",
              {knob(p::GtrFxDriveSpType, "SPEAKER"), knob(p::GtrFxDriveSpAir, "AIR"),
               knob(p::GtrFxDriveMicPosition, "MIC")}}}};
    default:
        return {};
    }
}

PanelLayout sonarisLayout(int reverbType)
{
    static const char* const kTypes[] = {"HALL", "ROOM", "PLATE"};
    if (reverbType < 0 || reverbType > 2) {
        return {};
    }
    return {QStringLiteral("SONARIS"),
            QString::fromLatin1(kTypes[reverbType]),
            0x8a5fd0,
            // The plug-in's PARAMETERS box, column by column; its Mix has no control there.
            {{"REVERB",
              {bypass(p::FxRevBypass, "ON"), knob(p::FxRevTime), knob(p::FxRevIniDly), knob(p::FxRevDecay),
               knob(p::FxRevRoomSize), knob(p::FxRevDiff), knob(p::FxRevBal)}},
             {"TONE",
              {knob(p::FxRevHpf), knob(p::FxRevLpf), knob(p::FxRevHighRatio), knob(p::FxRevLowRatio),
               knob(p::FxRevLowFreq)}},
             {"RETURN",
              {onOff(p::FxRevMixBus1Onf, "MIX 1"), knob(p::FxRevBus1Level, "LEVEL 1", "dB"),
               onOff(p::FxRevMixBus2Onf, "MIX 2"), knob(p::FxRevBus2Level, "LEVEL 2", "dB")}}}};
}

} // namespace lx62::fxpanels
