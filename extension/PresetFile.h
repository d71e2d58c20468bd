// VST3 preset files (.vstpreset) of the editor windows' preset browser: the header with the class
// id, the component state, the controller state and the chunk list. No meta-information chunk is
// written, and only files of the given class id are read.
#pragma once

#include "sdk/base/FUID.h"
#include "sdk/base/IBStream.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IEditController.h"

namespace lx62::extension {

// Host main thread (the states of the plug-in's component and controller).
class PresetFile
{
public:
    // The header's size: "VST3", version, 32-digit class id, offset of the chunk list.
    static constexpr Korvat::int32 kHeaderSize = 48;
    // At most this many chunks are read from a file's list.
    static constexpr Korvat::int32 kMaxChunks = 64;

    // Writes the file at the stream's current position: false when the component is null or a
    // state or a write fails (the stream then holds a partial file).
    static bool savePreset(Korvat::IBStream* stream, const Korvat::FUID& classId,
                           Korvat::Vst::IComponent* component,
                           Korvat::Vst::IEditController* controller = nullptr);
    // Reads a file from the stream's current position: its class id must equal `classId`, every
    // offset and size must lie inside the stream. The component gets its state; a controller gets
    // the component state and then its own, when the file holds one. False on any failure.
    static bool loadPreset(Korvat::IBStream* stream, const Korvat::FUID& classId,
                           Korvat::Vst::IComponent* component,
                           Korvat::Vst::IEditController* controller = nullptr);
};

} // namespace lx62::extension
