#include "framework/core/vst/ZVst3EffectWrapperAccessor.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "framework/core/vst/ZVst3Stream.h"

namespace Korvat::Vst {

tresult ZVst3EffectWrapperAccessor::readBytes(IBStream* stream, void* buffer, int32 length)
{
    int32 moved = 0;
    const tresult result = stream->read(buffer, length, &moved);
    return result != kResultOk ? result : (moved == length ? kResultOk : kResultFalse);
}

tresult ZVst3EffectWrapperAccessor::writeBytes(IBStream* stream, const void* buffer, int32 length)
{
    int32 moved = 0;
    const tresult result = stream->write(const_cast<void*>(buffer), length, &moved);
    return result != kResultOk ? result : (moved == length ? kResultOk : kResultFalse);
}

int32 ZVst3EffectWrapperAccessor::getParameterCount()
{
    ZParameterStorageBase* storage = processor.getParameterStorage();
    return storage != nullptr ? storage->getParameterCount() : 0;
}

void ZVst3EffectWrapperAccessor::setParameter(int32 index, float value)
{
    if (ZEffect* effect = processor.getEffect()) {
        effect->setParameter(index, value);
    }
}

float ZVst3EffectWrapperAccessor::getParameter(int32 index)
{
    ZParameterStorageBase* storage = processor.getParameterStorage();
    return storage != nullptr ? storage->getNormalized(index) : 0.0f;
}

int32 ZVst3EffectWrapperAccessor::checkBypass(int32 index)
{
    return processor.checkBypass(index);
}

tresult ZVst3EffectWrapperAccessor::readChunk(IBStream* stream, ZStateChunkContent& content)
{
    ZEffect* effect = processor.getEffect();
    if (effect == nullptr) {
        return kResultFalse;
    }
    return StateChunkReader::read(stream, getParameterCount(), content);
}

bool ZVst3EffectWrapperAccessor::checkEffectChunk(std::vector<uint8_t>& chunk)
{
    ZEffect* effect = processor.getEffect();
    return effect != nullptr && StateChunkReader::effectAccepts(*effect, chunk);
}

int32 ZVst3EffectWrapperAccessor::loadEffectChunk(std::vector<uint8_t>& chunk)
{
    ZEffect* effect = processor.getEffect();
    return effect != nullptr && StateChunkReader::applyToEffect(*effect, chunk) ? ZEffect::kOk
                                                                                : ZEffect::kFailed;
}

int32 ZVst3EffectWrapperAccessor::saveEffectChunk(IBStream* stream)
{
    ZEffect* effect = processor.getEffect();
    if (effect == nullptr) {
        return ZEffect::kFailed;
    }
    ZVst3Stream chunk(stream);
    return effect->getState(&chunk);
}

void ZVst3EffectWrapperAccessor::setStateLoaded(bool loaded)
{
    processor.setStateLoaded(loaded);
}

} // namespace Korvat::Vst
