// Events (notes) of one processing block.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

struct NoteOnEvent
{
    int16 channel;
    int16 pitch; // 0 to 127
    float tuning;
    float velocity; // 0 to 1
    int32 length;
    int32 noteId;
};

struct NoteOffEvent
{
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct Event
{
    enum EventTypes : uint16
    {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
    };

    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
    };
};

class IEventList : public FUnknown
{
public:
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x872F4E70, 0xF0514937, 0xA5306726, 0x7D506F27};

protected:
    ~IEventList() = default;
};

} // namespace Korvat::Vst
