#include "framework/core/vst/ZVst3MCFACTProtectedFuncImp.h"

#include "framework/core/vst/StateChunkValue.h"

namespace Korvat::Vst {

tresult ZVst3MCFACTProtectedFuncImp::read(ZVst3EffectWrapperAccessor* accessor, IBStream* stream)
{
    if (accessor == nullptr || stream == nullptr) {
        return kResultFalse;
    }
    char8 header[sizeof kHeader];
    if (tresult result = accessor->readBytes(stream, header, sizeof header); result != kResultOk) {
        return result;
    }
    const int32 count = accessor->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        uint8 bytes[kStateChunkValueSize];
        // After a short read every later value would be read from the wrong place.
        if (accessor->readBytes(stream, bytes, kStateChunkValueSize) != kResultOk) {
            break;
        }
        accessor->setParameter(i, sanitizeStateChunkValue(decodeStateChunkValue(bytes)));
        accessor->checkBypass(i);
    }
    accessor->loadEffectChunk(stream);
    accessor->setStateLoaded(true);
    return kResultOk;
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
