#include "standins/vst3host/tests/gainplugin/GainState.h"

#include "standins/vst3host/tests/gainplugin/GainIds.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace GainTest {

using namespace Korvat;

namespace {

void putFloat(uint8* at, float value)
{
    uint32 bits = std::bit_cast<uint32>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8>(bits >> (24 - 8 * i));
    }
}

float getFloat(const uint8* at)
{
    uint32 bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits = (bits << 8) | at[i];
    }
    return std::bit_cast<float>(bits);
}

} // namespace

bool readGainState(IBStream* stream, GainState& state)
{
    uint8 bytes[kStateSize];
    int32 read = 0;
    if (!stream || stream->read(bytes, kStateSize, &read) != kResultOk || read != kStateSize ||
        std::memcmp(bytes, kStateHeader, 4) != 0) {
        return false;
    }
    GainState parsed{getFloat(bytes + 4), getFloat(bytes + 8)};
    if (!(parsed.gain >= 0.0f && parsed.gain <= 1.0f) || !(parsed.bypass >= 0.0f && parsed.bypass <= 1.0f)) {
        return false;
    }
    state = parsed;
    return true;
}

bool writeGainState(IBStream* stream, const GainState& state)
{
    uint8 bytes[kStateSize];
    std::memcpy(bytes, kStateHeader, 4);
    putFloat(bytes + 4, state.gain);
    putFloat(bytes + 8, state.bypass);
    int32 written = 0;
    return stream && stream->write(bytes, kStateSize, &written) == kResultOk && written == kStateSize;
}

} // namespace GainTest
