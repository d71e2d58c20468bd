#include "plugins/reverb/dsp/ReverbValues.h"

#include "framework/core/parameters/Truncate.h"
#include "platform/text/Text.h"
#include "plugins/reverb/dsp/ReverbTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace ReverbValues {

namespace {

using ReverbTables::kFrequencies;

void write(const std::string& formatted, char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t n = std::min<size_t>(formatted.size(), 255);
    std::memcpy(text, formatted.data(), n);
    text[n] = '\0';
}

float frequencyOf(float step, int32_t lowest, float below, int32_t highest, float above)
{
    const int32_t i = truncateToInt32(step);
    if (i < lowest) {
        return below;
    }
    if (i > highest) {
        return above;
    }
    return kFrequencies[static_cast<size_t>(i)];
}

float initialDelayOf(int32_t i)
{
    return static_cast<float>(ReverbTables::kInitialDelays[static_cast<size_t>(i)]) * 0.1f;
}

// The first index whose value reaches x, or the nearer of it and the one before on a
// logarithmic scale; the last index when none reaches x.
template <typename ValueAt> int32_t nearestIndex(float x, int32_t count, ValueAt valueAt)
{
    int32_t i = 0;
    while (i < count && !(valueAt(i) >= x)) {
        ++i;
    }
    if (i == count) {
        return count - 1;
    }
    if (i == 0) {
        return 0;
    }
    return x / valueAt(i) > valueAt(i - 1) / x ? i : i - 1;
}

} // namespace

float initialDelayMs(float step)
{
    return initialDelayOf(std::clamp(truncateToInt32(step), 0, ReverbTables::kInitialDelayCount - 1));
}

float hpfHz(float step)
{
    return frequencyOf(step, 0, 20.0f, 52, 8000.0f);
}

float lpfHz(float step)
{
    return frequencyOf(step, 34, 1000.0f, 60, 20000.0f);
}

float lowFreqHz(float step)
{
    return frequencyOf(step, 1, 22.0f, 59, 18000.0f);
}

float reverbTimeSeconds(int32_t type, int32_t roomSize, int32_t step)
{
    const int32_t n = ReverbTables::referenceRoomSize(type) - roomSize;
    const double factor = n > 0 ? std::pow(0.965, n) : std::pow(1.035, -n);
    const float base = ReverbTables::kReverbTimes[static_cast<size_t>(std::clamp(step, 0, 69))];
    const float seconds = static_cast<float>(factor) * base;
    return static_cast<float>(truncateToInt32(seconds * 1000.0f + 0.5f)) * 0.001f;
}

int16_t nearestFrequencyIndex(float hz)
{
    return static_cast<int16_t>(nearestIndex(hz, ReverbTables::kFrequencyCount,
                                             [](int32_t i) { return kFrequencies[static_cast<size_t>(i)]; }));
}

float nearestInitialDelayStep(float ms)
{
    return static_cast<float>(nearestIndex(ms, ReverbTables::kInitialDelayCount, initialDelayOf));
}

float nearestDelayStep(float ms)
{
    return std::clamp(nearestInitialDelayStep(ms), 0.0f, 127.0f);
}

float nearestHpfStep(float hz)
{
    return static_cast<float>(std::clamp<int32_t>(nearestFrequencyIndex(hz), 0, 52));
}

float nearestLpfStep(float hz)
{
    return static_cast<float>(std::clamp<int32_t>(nearestFrequencyIndex(hz), 34, 60));
}

float nearestLowFreqStep(float hz)
{
    return static_cast<float>(std::clamp<int32_t>(nearestFrequencyIndex(hz), 1, 59));
}

void reverbTimeText(float seconds, char* text)
{
    const double value = seconds;
    if (seconds < 1.0f) {
        write(lx62::text::format("%4.3fs", value), text);
    } else if (seconds < 10.0f) {
        write(lx62::text::format("%4.2fs", value), text);
    } else {
        write(lx62::text::format("%4.1fs", value), text);
    }
}

void reverbTimeStepText(float step, char* text)
{
    const int32_t s = std::clamp(truncateToInt32(step), 0, ReverbTables::kReverbTimeCount - 1);
    reverbTimeText(ReverbTables::kReverbTimes[static_cast<size_t>(s)], text);
}

void reverbTimeTextAt(int32_t type, int32_t roomSize, float step, char* text)
{
    reverbTimeText(reverbTimeSeconds(type, roomSize, truncateToInt32(step)), text);
}

void initialDelayText(float step, char* text)
{
    write(lx62::text::format("%3.1fms", static_cast<double>(initialDelayMs(step))), text);
}

void frequencyText(float hz, char* text)
{
    if (hz < 1000.0f) {
        write(lx62::text::format("%4dHz", truncateToInt32(hz)), text);
    } else if (hz < 10000.0f) {
        write(lx62::text::format("%3.1fkHz", static_cast<double>(hz) / 1000.0), text);
    } else {
        write(lx62::text::format("%3dkHz", truncateToInt32(static_cast<double>(hz) / 1000.0)), text);
    }
}

void hpfText(float step, char* text)
{
    frequencyText(hpfHz(step), text);
}

void lpfText(float step, char* text)
{
    frequencyText(lpfHz(step), text);
}

void lowFreqText(float step, char* text)
{
    frequencyText(lowFreqHz(step), text);
}

void ratioText(float step, char* text)
{
    write(lx62::text::format("%.1f", static_cast<double>(truncateToInt32(step)) / 10.0), text);
}

void mixText(float step, char* text)
{
    const double v = truncateToInt32(step);
    write(lx62::text::format("%3d%%", truncateToInt32((v - 64.0) / 63.0 * 50.0 + 50.0)), text);
}

} // namespace ReverbValues
