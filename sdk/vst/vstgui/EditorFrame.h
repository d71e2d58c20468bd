// What the editor view bridge needs of the VSTGUI frame it opens in the host's window.
#pragma once

#include "sdk/base/IPlugView.h"
#include "sdk/vst/vstgui/VstKeyCode.h"

namespace VSTGUI {

// Implemented by the GUI framework's frame. User-interface thread only.
class EditorFrame
{
public:
    // Left, top, right and bottom in pixels.
    virtual void getSize(Korvat::ViewRect& size) const = 0;
    virtual void setSize(Korvat::int32 width, Korvat::int32 height) = 0;
    // Periodic idle processing of the open editor.
    virtual void idle() = 0;
    // Each answers 1 when the key was handled.
    virtual Korvat::int32 onKeyDown(VstKeyCode& keyCode) = 0;
    virtual Korvat::int32 onKeyUp(VstKeyCode& keyCode) = 0;
    virtual void getCurrentMouseLocation(Korvat::int32& x, Korvat::int32& y) = 0;
    virtual Korvat::int32 getCurrentMouseButtons() = 0;
    // True when the wheel turn was handled.
    virtual bool onWheel(Korvat::int32 x, Korvat::int32 y, float distance, Korvat::int32 buttons) = 0;

protected:
    ~EditorFrame() = default;
};

} // namespace VSTGUI
