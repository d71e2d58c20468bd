#include "protocol/PluginParamNames.h"

#include "protocol/ParamIds.h"


namespace lx62::protocol {

namespace {

namespace p = param;

constexpr PluginParamName kNames[] = {
    // The channel strip (both builds); its threshold and make-up offsets have no name of their own.
    {p::FxCompBypass, "Compressor Bypass", ""},
    {p::FxCompDrive, "Drive", ""},
    {p::FxCompAttack, "Attack", "ms"},
    {p::FxCompRelease, "Release", "ms"},
    {p::FxCompRatio, "Ratio", ""},
    {p::FxCompKnee, "Knee", ""},
    {p::FxCompScFreq, "Side Chain F", "Hz"},
    {p::FxCompScGain, "Side Chain G", "dB"},
    {p::FxCompScQual, "Side Chain Q", ""},
    {p::FxMorphValue, "Morph", ""},
    {p::FxEqBypass, "Equalizer Bypass", ""},
    {p::FxEqHsvFreq, "High F", "Hz"},
    {p::FxEqHsvGain, "High G", "dB"},
    {p::FxEqMidFreq, "Mid F", "Hz"},
    {p::FxEqMidGain, "Mid G", "dB"},
    {p::FxEqMidQual, "Mid Q", ""},
    {p::FxEqLsvFreq, "Low F", "Hz"},
    {p::FxEqLsvGain, "Low G", "dB"},
    {p::FxEqPeqGain, "Total Gain", "dB"},
    // The reverb (hall, room and plate).
    {p::FxRevBypass, "Bypass", ""},
    {p::FxRevTime, "Reverb Time", "s"},
    {p::FxRevDiff, "Diffusion", ""},
    {p::FxRevIniDly, "Initial Delay", "ms"},
    {p::FxRevHpf, "HPF", "Hz"},
    {p::FxRevLpf, "LPF", "Hz"},
    {p::FxRevRoomSize, "Room Size", ""},
    {p::FxRevHighRatio, "High Ratio", ""},
    {p::FxRevLowRatio, "Low Ratio", ""},
    {p::FxRevDecay, "Decay", ""},
    {p::FxRevBal, "Mix", "%"},
    {p::FxRevLowFreq, "Low Freq", "Hz"},
    // The guitar amps: knobs read 0 to 10, the output's texts end in "dB".
    {p::GtrFxBypass, "BYPASS", ""},
    {p::GtrFxCleanBlend, "BLEND", ""},
    {p::GtrFxCleanVolume, "VOLUME", ""},
    {p::GtrFxCleanDistortion, "DISTORTION", ""},
    {p::GtrFxCleanBass, "BASS", ""},
    {p::GtrFxCleanMiddle, "MIDDLE", ""},
    {p::GtrFxCleanTreble, "TREBLE", ""},
    {p::GtrFxCleanHiTreble, "PRESENCE", ""},
    {p::GtrFxCleanOutput, "OUTPUT", ""},
    {p::GtrFxCleanChorus, "CHORUS", ""},
    {p::GtrFxCleanVibSpeed, "SPEED", ""},
    {p::GtrFxCleanVibDepth, "DEPTH", ""},
    {p::GtrFxCrunchType, "TYPE", ""},
    {p::GtrFxCrunchVolume, "GAIN", ""},
    {p::GtrFxCrunchBass, "BASS", ""},
    {p::GtrFxCrunchMiddle, "MIDDLE", ""},
    {p::GtrFxCrunchTreble, "TREBLE", ""},
    {p::GtrFxCrunchPresence, "PRESENCE", ""},
    {p::GtrFxCrunchOutput, "OUTPUT", ""},
    {p::GtrFxLeadSensitivity, "TYPE", ""},
    {p::GtrFxLeadPreAmp, "GAIN", ""},
    {p::GtrFxLeadBass, "BASS", ""},
    {p::GtrFxLeadMiddle, "MIDDLE", ""},
    {p::GtrFxLeadTreble, "TREBLE", ""},
    {p::GtrFxLeadPresence, "PRESENCE", ""},
    {p::GtrFxLeadMaster, "MASTER", ""},
    {p::GtrFxLeadOutput, "OUTPUT", ""},
    {p::GtrFxDriveType, "AMP TYPE", ""},
    {p::GtrFxDriveGain, "GAIN", ""},
    {p::GtrFxDriveBass, "BASS", ""},
    {p::GtrFxDriveMiddle, "MIDDLE", ""},
    {p::GtrFxDriveTreble, "TREBLE", ""},
    {p::GtrFxDrivePresence, "PRESENCE", ""},
    {p::GtrFxDriveMaster, "MASTER", ""},
    {p::GtrFxDriveOutput, "OUTPUT", ""},
};

} // namespace

const PluginParamName* pluginParamName(uint16_t param)
{
    for (const PluginParamName& entry : kNames) {
        if (entry.param == param) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace lx62::protocol
