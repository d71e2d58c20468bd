#include "framework/core/vst/ZVst3MCFACTProtectedFuncImp.h"

#include "framework/core/vst/StateChunkValue.h"
#include "framework/core/vst/ZVst3EffectWrapperAccessor.h"

namespace Korvat::Vst {

tresult ZVst3MCFACTProtectedFuncImp::read(ZVst3EffectWrapperAccessor* accessor, IBStream* stream)
{
    if (accessor == nullptr || stream == nullptr) {
        return kResultFalse;
    }
    // All of it is read and checked first: a chunk that is not good throughout changes nothing.
    ZStateChunkContent content;
    if (tresult result = accessor->readChunk(stream, content); result != kResultOk) {
        return result;
    }
    if (!accessor->checkEffectChunk(content.effectChunk)) {
        return kResultFalse;
    }
    for (size_t i = 0; i < content.values.size(); ++i) {
        const auto index = static_cast<int32>(i);
        accessor->setParameter(index, content.values[i]);
        accessor->checkBypass(index);
    }
    const int32 loaded = accessor->loadEffectChunk(content.effectChunk);
    accessor->setStateLoaded(true);
    return loaded == 0 ? kResultOk : kResultFalse;
}

tresult ZVst3MCFACTProtectedFuncImp::write(ZVst3EffectWrapperAccessor* accessor, IBStream* stream)
{
    if (accessor == nullptr || stream == nullptr) {
        return kResultFalse;
    }
    if (tresult result = accessor->writeBytes(stream, kHeader, sizeof kHeader); result != kResultOk) {
        return result;
    }
    const int32 count = accessor->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        uint8 bytes[kStateChunkValueSize];
        encodeStateChunkValue(accessor->getParameter(i), bytes);
        if (tresult result = accessor->writeBytes(stream, bytes, kStateChunkValueSize); result != kResultOk) {
            return result;
        }
    }
    accessor->saveEffectChunk(stream);
    return kResultOk;
}

} // namespace Korvat::Vst
