// The device-linked processor's state chunk: "0000", one big-endian normalized float per
// parameter, then the effect's own chunk. Restoring it also writes the values to the device.
#pragma once

#include "sdk/base/IBStream.h"

class ZEffect;
class ZK2XParameterStorage;

namespace Korvat::Vst {

// Host control thread, within one getState or setState call of the processor.
class ZPJStateChunk
{
public:
    static constexpr char8 kHeader[4] = {'0', '0', '0', '0'};

    // kResultFalse and nothing written without stream, device memory, effect or storage; a
    // stream error ends the chunk at once with the stream's result.
    static tresult write(IBStream* stream, ZEffect* effect, ZK2XParameterStorage* storage);
    // Accepts either header. The chunk is read whole and checked before anything changes: one
    // cut short, holding a value that is no number, or whose effect chunk the effect refuses (or
    // that is longer than the effect writes) is refused with kResultFalse and changes nothing.
    // Values are limited to 0 .. 1; each goes to the effect and, for the plug-in's device
    // parameters, to the device; then the effect takes its chunk.
    static tresult read(IBStream* stream, ZEffect* effect, ZK2XParameterStorage* storage);
};

} // namespace Korvat::Vst
