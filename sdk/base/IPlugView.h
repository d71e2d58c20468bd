// The plug-in's editor view and the host's frame around it.
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat {

// In pixels.
struct ViewRect
{
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;

    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

// Modifier bits of the key events.
enum KeyModifier : int16
{
    kShiftKey = 1,
    kAlternateKey = 2,
    kCommandKey = 4,
    kControlKey = 8,
};

// Window type names of attached(): a Windows window handle, and an X11 window id (the Linux
// counterpart a host passes as the parent of an embedded editor).
inline constexpr FIDString kPlatformTypeHWND = "HWND";
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

class IPlugView;

// Implemented by the host; the view keeps it without a reference.
class IPlugFrame : public FUnknown
{
public:
    // The view asks the host to give its window the new size.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x5D095B17, 0x899C4483, 0x9F84C033, 0xE2EA9AC5};

protected:
    ~IPlugFrame() = default;
};

class IPlugView : public FUnknown
{
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // `parent` is the host's window of the given type.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};

protected:
    ~IPlugView() = default;
};

static_assert(sizeof(ViewRect) == 16);

} // namespace Korvat
