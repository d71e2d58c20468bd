#include "sdk/kvp/ZVuBuffer.h"

#include <new>

namespace Korvat {

ZVuBuffer::ZVuBuffer(int32 channelCount, float initial)
    : channels(channelCount > 0 ? channelCount : 0),
      rings(channels > 0 ? new (std::nothrow) Ring[static_cast<size_t>(channels)] : nullptr)
{
    if (!rings) {
        channels = 0;
    }
    resetAll(initial);
}

ZVuBuffer::~ZVuBuffer() = default;

ZVuBuffer::Ring* ZVuBuffer::ring(int32 channel) const
{
    return channel >= 0 && channel < channels ? &rings[channel] : nullptr;
}

void ZVuBuffer::write(int32 channel, float value, int32 sampleOffset)
{
    if (Ring* r = ring(channel)) {
        r->write(value, sampleOffset);
    }
}

float ZVuBuffer::getCurrent(int32 channel) const
{
    const Ring* r = ring(channel);
    return r ? r->getCurrent() : 0.0f;
}

int32 ZVuBuffer::setTimeOffset(int32 offset)
{
    for (int32 i = 0; i < channels; ++i) {
        rings[i].setTimeOffset(offset);
    }
    return channels;
}

int32 ZVuBuffer::endBlock(int32 frames)
{
    for (int32 i = 0; i < channels; ++i) {
        rings[i].shiftTimes(frames);
        rings[i].advance();
    }
    return channels;
}

int32 ZVuBuffer::advanceAll()
{
    for (int32 i = 0; i < channels; ++i) {
        rings[i].advance();
    }
    return channels;
}

void ZVuBuffer::reset(int32 channel, float value)
{
    if (Ring* r = ring(channel)) {
        r->reset(value);
    }
}

int32 ZVuBuffer::resetAll(float value)
{
    for (int32 i = 0; i < channels; ++i) {
        rings[i].reset(value);
    }
    return channels;
}

} // namespace Korvat
