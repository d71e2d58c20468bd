// What a Linux host offers an embedded editor through its IPlugFrame: the run loop of its
// user-interface thread (timers and file descriptors), and, when its window has no display,
// a headless parent that shows what the editor paints and hands it the user's input.
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat::Linux {

using FileDescriptor = int;

// Called on the host's user-interface thread when the descriptor can be read.
class IEventHandler : public FUnknown
{
public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;

    static constexpr FUID iid{0x3A1F6C02, 0x5E2B4D71, 0x9C0E8B34, 0x71D2A655};

protected:
    ~IEventHandler() = default;
};

// Called on the host's user-interface thread once per period.
class ITimerHandler : public FUnknown
{
public:
    virtual void onTimer() = 0;

    static constexpr FUID iid{0x8E40B7D3, 0x12C94F0A, 0xB6D15E27, 0x4C93F018};

protected:
    ~ITimerHandler() = default;
};

// The host keeps a reference to each registered handler until it is unregistered.
class IRunLoop : public FUnknown
{
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr FUID iid{0xC57A2E90, 0x6B3D4E18, 0x8F2A91C4, 0x0D5B7E63};

protected:
    ~IRunLoop() = default;
};

// One input event of a headless parent, in the embedded window's coordinates.
struct HeadlessInput
{
    enum Type : int32
    {
        kMouseMove = 1,
        kButtonDown = 2, // value: 1 left, 2 right, 4 middle
        kButtonUp = 3,
        kWheel = 4, // value: notches, positive away from the user
        // 5 and 6 are not used: keys reach an editor through its view (onKeyDown, onKeyUp), as
        // the host forwards them.
        kDropFiles = 7, // value: the number of paths, read through IHeadlessDrop
    };
    int32 type = 0;
    int32 x = 0;
    int32 y = 0;
    int32 value = 0;
};

// A parent window without a display: the editor presents its pixels to it and takes the mouse
// input the host queued for it. User-interface thread only.
class IHeadlessParent : public FUnknown
{
public:
    // Rows of 0xAARRGGBB pixels of the area (x, y, width, height) of the embedded window;
    // `stride` in pixels.
    virtual void present(int32 x, int32 y, int32 width, int32 height, const uint32* pixels, int32 stride) = 0;
    virtual void embeddedSizeChanged(int32 width, int32 height) = 0;
    // The next queued input; false when none is left.
    virtual TBool nextInput(HeadlessInput* out) = 0;
    // The numeric name of the cursor shown (32512 the arrow).
    virtual void cursorChanged(int32 cursorId) = 0;

    static constexpr FUID iid{0x1D6E93B4, 0xA07C4F25, 0x93E85B1A, 0x6F24C8D7};

protected:
    ~IHeadlessParent() = default;
};

// Files the host drops onto a headless parent's embedded window (with a kDropFiles input): the
// module reads the paths of the drop at the front of the queue, then reports whether the editor
// took them. User-interface thread only.
class IHeadlessDrop : public FUnknown
{
public:
    // The path `index` of the current drop as UTF-8 into `buffer` (zero-terminated); false when
    // there is no such path or it does not fit.
    virtual TBool droppedPath(int32 index, char8* buffer, int32 size) = 0;
    virtual void dropFinished(TBool accepted) = 0;

    static constexpr FUID iid{0x5B2E7A10, 0xC4D94E3B, 0xA1F06D27, 0x83C5B942};

protected:
    ~IHeadlessDrop() = default;
};

} // namespace Korvat::Linux
