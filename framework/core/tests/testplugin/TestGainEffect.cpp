#include "framework/core/tests/testplugin/TestGainEffect.h"

#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "sdk/kvp/ZStream.h"

#include <cstring>

namespace testgain {

int32_t TestGainEffect::getStateSize()
{
    return sizeof kEffectChunk;
}

int32_t TestGainEffect::getState(Korvat::ZStream* stream)
{
    if (stream == nullptr || stream->write(kEffectChunk, sizeof kEffectChunk) != sizeof kEffectChunk) {
        return kFailed;
    }
    return kOk;
}

int32_t TestGainEffect::setState(Korvat::ZStream* stream)
{
    char chunk[sizeof kEffectChunk] = {};
    if (stream == nullptr || stream->read(chunk, sizeof chunk) != sizeof chunk ||
        std::memcmp(chunk, kEffectChunk, sizeof chunk) != 0) {
        return kFailed;
    }
    return kOk;
}

} // namespace testgain
