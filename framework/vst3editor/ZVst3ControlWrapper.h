// The one control of the editor's frame: it turns the view tree's mouse, wheel, key and draw
// calls into the editor's events and draws the editor through an on-screen canvas, into a
// scratch context it keeps between paints.
#pragma once

#include "framework/vstgui/CView.h"

#include <memory>
#include <vector>

class ZGuiEditor;
class ZOnscreenScratch;

namespace Korvat::Vst {

class ZVst3EditorViewWrapper;

class ZVst3ControlWrapper : public CControl
{
public:
    // A key record as the editor takes it.
    struct EditorKey
    {
        char character;
        int keyCode;
        int modifiers;
    };

    ZVst3ControlWrapper(ZGuiEditor* editor, const CRect& size, CControlListener* listener, int32_t tag,
                        CBitmap* background);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& update) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, float distance, const CButtonState& buttons) override;
    // 1 when the editor took the key, -1 otherwise.
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    // Dropped files go to an editor that is a ZFileDropTarget; others refuse them.
    bool onDrop(CDragContainer* drag, const CPoint& where) override;
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;

    virtual bool overlapsUpdate(const CRect& update) const;
    virtual void drawEditor(CDrawContext* context);
    virtual void setEditorViewSize(const CRect& size);
    virtual void setViewWrapper(ZVst3EditorViewWrapper* view);

    // VSTGUI button flags to the editor's buttons (1 left, 2 middle, 4 right) and modifiers
    // (1 shift, 2 control, 4 alt, 8 command).
    static int buttonsOf(CButtonState flags);
    static int modifiersOf(CButtonState flags);
    // A key record (character, VST3 virtual key, VST3 modifier bits) as the editor takes it.
    static EditorKey translateKey(const VstKeyCode& key);

    size_t heldKeyCount() const { return heldKeys_.size(); }

protected:
    ~ZVst3ControlWrapper() override;
    ZVst3ControlWrapper(const ZVst3ControlWrapper& other);

private:
    void endAllEdits();

    ZGuiEditor* editor_;
    ZVst3EditorViewWrapper* viewWrapper_ = nullptr;
    std::vector<VstKeyCode> heldKeys_;
    std::unique_ptr<ZOnscreenScratch> scratch_; // made at the first paint; a copy makes its own
};

} // namespace Korvat::Vst
