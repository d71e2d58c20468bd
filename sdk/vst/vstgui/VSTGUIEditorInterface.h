// The editor interface the VSTGUI frame calls back into.
#pragma once

#include "sdk/vst/vstgui/EditorFrame.h"

namespace VSTGUI {

// User-interface thread only.
class VSTGUIEditorInterface
{
public:
    virtual void doIdleStuff() {}
    // KnobModes: 0 circular, 1 relative circular, 2 linear.
    virtual Korvat::int32 queryKnobMode() const = 0;
    virtual void beginControlEdit(Korvat::int32 index) = 0;
    virtual void endControlEdit(Korvat::int32 index) = 0;
    virtual ~VSTGUIEditorInterface() = default;

    EditorFrame* getFrame() const { return frame; }

protected:
    // The open editor's frame; null while closed. Made by the open operation, destroyed by the
    // close operation.
    EditorFrame* frame = nullptr;
};

} // namespace VSTGUI
