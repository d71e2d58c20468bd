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
    return checkState(stream);
}

int32_t TestGainEffect::checkState(Korvat::ZStream* stream)
{
    char chunk[sizeof kEffectChunk + 1] = {};
    if (stream == nullptr || stream->read(chunk, sizeof chunk) != sizeof kEffectChunk ||
        std::memcmp(chunk, kEffectChunk, sizeof kEffectChunk) != 0) {
        return kFailed;
    }
    return kOk;
}

} // namespace testgain
