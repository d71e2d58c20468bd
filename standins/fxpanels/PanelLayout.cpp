#include "standins/fxpanels/PanelLayout.h"

#include "protocol/ParamIds.h"

#include <algorithm>

namespace lx62::fxpanels {

namespace p = lx62::protocol::param;

namespace {

PanelControl knob(uint16_t param, const char* label)
{
    return {param, label, ControlKind::Knob, false};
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
    return {
        QStringLiteral("VELORA"),
        QStringLiteral("CHANNEL STRIP"),
        0x109bbe,
        {{"COMPRESSOR",
          {bypass(p::FxCompBypass, "ON"), knob(p::FxCompDrive, "DRIVE"), knob(p::FxCompThreshOfst, "THRESH"),
           knob(p::FxCompRatio, "RATIO"), knob(p::FxCompKnee, "KNEE"), knob(p::FxCompAttack, "ATTACK"),
           knob(p::FxCompRelease, "RELEASE"), knob(p::FxCompMakeupOfst, "GAIN")}},
         {"SIDE CHAIN",
          {knob(p::FxCompScFreq, "FREQ"), knob(p::FxCompScGain, "GAIN"), knob(p::FxCompScQual, "Q"),
           knob(p::FxMorphValue, "MORPH")}},
         {"EQUALIZER",
          {bypass(p::FxEqBypass, "ON"), knob(p::FxEqLsvFreq, "LOW F"), knob(p::FxEqLsvGain, "LOW G"),
           knob(p::FxEqMidFreq, "MID F"), knob(p::FxEqMidGain, "MID G"), knob(p::FxEqMidQual, "MID Q"),
           knob(p::FxEqHsvFreq, "HIGH F"), knob(p::FxEqHsvGain, "HIGH G"), knob(p::FxEqPeqGain, "LEVEL")}}}};
}

PanelLayout guitarAmpLayout(int ampType)
{
    const uint32_t accent = 0xd08a2a;
    switch (ampType) {
    case 0:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("CLEAN"),
                accent,
                {{"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxCleanVolume, "VOLUME"),
                   knob(p::GtrFxCleanDistortion, "DRIVE"), knob(p::GtrFxCleanBlend, "BLEND"),
                   knob(p::GtrFxCleanBass, "BASS"), knob(p::GtrFxCleanMiddle, "MIDDLE"),
                   knob(p::GtrFxCleanTreble, "TREBLE"), knob(p::GtrFxCleanHiTreble, "BRIGHT"),
                   knob(p::GtrFxCleanOutput, "OUTPUT")}},
                 {"MODULATION",
                  {knob(p::GtrFxCleanChorus, "CHORUS"), knob(p::GtrFxCleanVibSpeed, "SPEED"),
                   knob(p::GtrFxCleanVibDepth, "DEPTH")}},
                 {"CABINET",
                  {knob(p::GtrFxCleanSpType, "SPEAKER"), knob(p::GtrFxCleanSpAir, "AIR"),
                   knob(p::GtrFxCleanMicPosition, "MIC")}}}};
    case 1:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("CRUNCH"),
                accent,
                {{"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxCrunchType, "MODE"),
                   knob(p::GtrFxCrunchVolume, "VOLUME"), knob(p::GtrFxCrunchBass, "BASS"),
                   knob(p::GtrFxCrunchMiddle, "MIDDLE"), knob(p::GtrFxCrunchTreble, "TREBLE"),
                   knob(p::GtrFxCrunchPresence, "PRESENCE"), knob(p::GtrFxCrunchOutput, "OUTPUT")}},
                 {"CABINET",
                  {knob(p::GtrFxCrunchSpType, "SPEAKER"), knob(p::GtrFxCrunchSpAir, "AIR"),
                   knob(p::GtrFxCrunchMicPosition, "MIC")}}}};
    case 2:
        return {QStringLiteral("VINTORA"),
                QStringLiteral("LEAD"),
                accent,
                {{"AMP",
                  {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxLeadSensitivity, "SENS"),
                   knob(p::GtrFxLeadPreAmp, "PRE AMP"), knob(p::GtrFxLeadBass, "BASS"),
                   knob(p::GtrFxLeadMiddle, "MIDDLE"), knob(p::GtrFxLeadTreble, "TREBLE"),
                   knob(p::GtrFxLeadPresence, "PRESENCE"), knob(p::GtrFxLeadMaster, "MASTER"),
                   knob(p::GtrFxLeadOutput, "OUTPUT")}},
                 {"CABINET",
                  {knob(p::GtrFxLeadSpType, "SPEAKER"), knob(p::GtrFxLeadSpAir, "AIR"),
                   knob(p::GtrFxLeadMicPosition, "MIC")}}}};
    case 3:
        return {
            QStringLiteral("VINTORA"),
            QStringLiteral("DRIVE"),
            accent,
            {{"AMP",
              {bypass(p::GtrFxBypass, "ON"), knob(p::GtrFxDriveType, "MODE"), knob(p::GtrFxDriveGain, "GAIN"),
               knob(p::GtrFxDriveBass, "BASS"), knob(p::GtrFxDriveMiddle, "MIDDLE"),
               knob(p::GtrFxDriveTreble, "TREBLE"), knob(p::GtrFxDrivePresence, "PRESENCE"),
               knob(p::GtrFxDriveMaster, "MASTER"), knob(p::GtrFxDriveOutput, "OUTPUT")}},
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
            {{"REVERB",
              {bypass(p::FxRevBypass, "ON"), knob(p::FxRevTime, "TIME"), knob(p::FxRevRoomSize, "SIZE"),
               knob(p::FxRevIniDly, "PRE DLY"), knob(p::FxRevDiff, "DIFFUSE"), knob(p::FxRevDecay, "DECAY"),
               knob(p::FxRevBal, "MIX")}},
             {"TONE",
              {knob(p::FxRevHpf, "HPF"), knob(p::FxRevLpf, "LPF"), knob(p::FxRevLowFreq, "LOW F"),
               knob(p::FxRevLowRatio, "LOW"), knob(p::FxRevHighRatio, "HIGH")}},
             {"RETURN",
              {onOff(p::FxRevMixBus1Onf, "MIX 1"), knob(p::FxRevBus1Level, "LEVEL 1"),
               onOff(p::FxRevMixBus2Onf, "MIX 2"), knob(p::FxRevBus2Level, "LEVEL 2")}}}};
}

} // namespace lx62::fxpanels
