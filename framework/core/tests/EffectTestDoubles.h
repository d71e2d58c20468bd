// Recording doubles of a plug-in's effect objects, shared by the effect-core tests.
#pragma once

#include "framework/core/effect/ZEffectWrapper.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZOldPluginCore.h"
#include "framework/core/parameters/ZParameterStorageBase.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace effecttest {

inline std::string format(const char* pattern, double a, double b = 0.0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Writes every call it receives into a shared log.
class RecordingWrapper : public ZEffectWrapper
{
public:
    explicit RecordingWrapper(std::vector<std::string>& log) : log_(log) {}

    int32_t notify(int32_t type, void*) override
    {
        log_.push_back("notify " + std::to_string(type));
        return 0;
    }
    int32_t queryEditor(int32_t id, void** out) override
    {
        log_.push_back("queryEditor " + std::to_string(id));
        if (out != nullptr) {
            *out = nullptr;
        }
        return 0;
    }
    void announceParameter(int32_t index) override { log_.push_back("announce " + std::to_string(index)); }
    void getTimeInfo(ZTimeInfo* out) override
    {
        *out = ZTimeInfo{};
        out->tempo = 120.0;
        out->flags = kZTempoValid;
    }
    int32_t getHostName(char* out) override
    {
        std::strcpy(out, "Recording Host");
        return 0;
    }

private:
    std::vector<std::string>& log_;
};

// A plug-in core that logs its set-up calls; its processing doubles the input.
class RecordingCore : public ZOldPluginCore
{
public:
    RecordingCore(ZEffect* effect, std::vector<std::string>& log, bool* deleted = nullptr)
        : ZOldPluginCore(effect), log_(log), deleted_(deleted)
    {
    }
    ~RecordingCore() override
    {
        if (deleted_ != nullptr) {
            *deleted_ = true;
        }
    }

    void setMeterBuffer(Korvat::ZVuBuffer* buffer) override
    {
        log_.push_back(buffer != nullptr ? "core meters" : "core meters null");
        ZOldPluginCore::setMeterBuffer(buffer);
    }
    void setMidiEvent(Korvat::ZMidiEvent* midi) override
    {
        log_.push_back(midi != nullptr ? "core midi" : "core midi null");
        ZOldPluginCore::setMidiEvent(midi);
    }
    void setBypass(bool bypass) override { log_.push_back(bypass ? "core bypass on" : "core bypass off"); }
    void setChannelCount(int32_t in, int32_t out) override
    {
        log_.push_back("core channels " + std::to_string(in) + "/" + std::to_string(out));
    }
    void setParameterOld(int32_t index, float plain) override
    {
        log_.push_back(format("core param %.0f=%g", index, plain) +
                       (getEffect()->isLoadingState() ? " loading" : ""));
    }
    void setProgramOld(int32_t index) override { log_.push_back("core program " + std::to_string(index)); }
    void setSampleRateOld(double rate) override { log_.push_back(format("core rate %g", rate)); }
    void setBlockSizeOld(int32_t size) override { log_.push_back("core block " + std::to_string(size)); }
    void resumeOld() override { log_.push_back("core resume"); }
    void suspendOld() override { log_.push_back("core suspend"); }
    void midiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset) override
    {
        log_.push_back("core midi " + std::to_string(status) + " " + std::to_string(data1) + " " +
                       std::to_string(data2) + " @" + std::to_string(offset));
    }
    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        log_.push_back("core processReplacing");
        for (int32_t c = 0; c < processChannels; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
                outputs[c][i] = inputs[c][i] * 2.0f;
            }
        }
    }
    void processBypassedReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        log_.push_back("core processBypassedReplacing");
        ZOldPluginCore::processBypassedReplacing(inputs, outputs, frames);
    }
    void passThrough(float** inputs, float** outputs, int32_t frames) override
    {
        log_.push_back("core passThrough");
        ZOldPluginCore::passThrough(inputs, outputs, frames);
    }

    int32_t processChannels = 2;

private:
    std::vector<std::string>& log_;
    bool* deleted_;
};

// A hub that logs its hooks.
class RecordingEffect : public ZOldEffect
{
public:
    RecordingEffect(ZEffectWrapper* host, std::vector<std::string>& log) : ZOldEffect(host), log_(log) {}

    void onProgramChanged(int32_t index) override
    {
        log_.push_back("program changed " + std::to_string(index));
    }
    void onParameterRunComplete() override { log_.push_back("run complete"); }

private:
    std::vector<std::string>& log_;
};

// A storage that says when it goes.
class TrackedStorage : public ZParameterStorageBase
{
public:
    explicit TrackedStorage(bool* deleted = nullptr) : deleted_(deleted) {}
    ~TrackedStorage() override
    {
        if (deleted_ != nullptr) {
            *deleted_ = true;
        }
    }

private:
    bool* deleted_;
};

inline float linearFrom(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

inline float linearTo(float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}

inline void decibelText(float plain, char* text)
{
    std::snprintf(text, 256, "%.1f", static_cast<double>(plain));
}

inline const ZValueConverter kLinear{decibelText, linearFrom, linearTo};
inline const ZValueConverter kNoConversion{nullptr, nullptr, nullptr};

// Gain (-12 .. 12 dB), mix (0 .. 100 %) and the bypass switch; programs "Init" and "Loud".
inline const ZParameterInfo kParams[] = {
    {kParameterContinuous, -12.0f, 12.0f, 0.0f, "Gain", "dB", &kLinear, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 100.0f, 0.0f, "Mix", "%", &kLinear, nullptr, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "Bypass", "", &kNoConversion, nullptr, kParameterIsBypass, 0},
};
inline constexpr int32_t kParamCount = 3;
inline const float kInitValues[kParamCount] = {0.0f, 100.0f, 0.0f};
inline const float kLoudValues[kParamCount] = {6.0f, 50.0f, 1.0f};
inline const ZProgramInfo kPrograms[] = {{"Init", kInitValues}, {"Loud", kLoudValues}};
inline constexpr int32_t kProgramCount = 2;

} // namespace effecttest
