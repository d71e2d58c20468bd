// The state strategy's view of the generic processor.
#pragma once

#include "framework/core/vst/StateChunkReader.h"
#include "sdk/base/IBStream.h"

namespace Korvat::Vst {

class ZVst3EffectWrapper;

// Lives for one getState or setState call on the host's control thread.
class ZVst3EffectWrapperAccessor
{
public:
    explicit ZVst3EffectWrapperAccessor(ZVst3EffectWrapper& processor) : processor(processor) {}
    virtual ~ZVst3EffectWrapperAccessor() = default;

    // Both answer the stream's result; fewer bytes than asked count as kResultFalse.
    virtual tresult readBytes(IBStream* stream, void* buffer, int32 length);
    virtual tresult writeBytes(IBStream* stream, const void* buffer, int32 length);
    virtual int32 getParameterCount();
    virtual void setParameter(int32 index, float value);
    // The storage's current normalized value.
    virtual float getParameter(int32 index);
    virtual int32 checkBypass(int32 index);
    // The whole chunk from the host stream into scratch, checked (StateChunkReader): the
    // storage's parameter count of values and what the effect's own chunk may hold.
    virtual tresult readChunk(IBStream* stream, ZStateChunkContent& content);
    // The effect's check of its own chunk (read), and the effect taking it (0 when it did).
    virtual bool checkEffectChunk(std::vector<uint8_t>& chunk);
    virtual int32 loadEffectChunk(std::vector<uint8_t>& chunk);
    // The effect's own chunk, through a ZVst3Stream over the host stream.
    virtual int32 saveEffectChunk(IBStream* stream);
    virtual void setStateLoaded(bool loaded);

private:
    ZVst3EffectWrapper& processor;
};

} // namespace Korvat::Vst
