// The plug-ins' VST3 editor view: it owns the maker's editor, opens a VSTGUI frame with one
// control covering it inside the host's window, and is the editor's host binding (edits,
// effect properties, resizing, platform objects), the host's parameter finder and the control's
// listener (the host's context menu).
#pragma once

#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/vstgui/CView.h"
#include "framework/vstgui/ZKVPFrame.h"
#include "sdk/vst/IParameterFinder.h"
#include "sdk/vst/VSTGUIEditor.h"

#include <memory>

class ZGuiEditor;

namespace Korvat::Vst {

class ZVst3ControllerWrapper;
class ZVst3ControlWrapper;
class EmbeddedWindow;

// Host user-interface thread only: the host's view calls, the 30 ms idle timer and the window's
// messages.
class ZVst3EditorViewWrapper : public VSTGUIEditor,
                               public IParameterFinder,
                               public CControlListener,
                               public ZEditorWrapper
{
public:
    static constexpr int32 kEditorIdleMs = 30;
    static constexpr int32 kMaxMenuParameter = 999;

    explicit ZVst3EditorViewWrapper(ZVst3ControllerWrapper* controller);

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(VSTGUIEditor)

    // Replaces (and deletes) the editor; the view rectangle becomes the editor's size.
    virtual void setEditor(ZGuiEditor* editor);
    virtual ZGuiEditor* getEditor() const { return editor_; }
    virtual void setAudioActive(bool active);

    bool openView(void* parent) override;
    void closeView() override;

    // IPlugView
    tresult isPlatformTypeSupported(FIDString type) override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    // The host does not resize the editor: only the rectangle is kept.
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;

    // IParameterFinder
    tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) override;

    // CControlListener
    void valueChanged(CControl* control) override;
    int32_t controlModifierClicked(CControl* control, CButtonState buttons) override;
    void controlBeginEdit(CControl* control) override;
    void controlEndEdit(CControl* control) override;

    // The idle timer.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override;

    // ZEditorWrapper
    void destroy() override;
    bool setEffectProperty(int32_t identifier, void* value) override;
    bool getEffectProperty(int32_t identifier, void* value) override;
    void setParameter(int32_t tag, float normalizedValue) override;
    void updateParameter(int32_t tag) override;
    void resizeEditor(int32_t width, int32_t height) override;
    void hostHook() override;
    ZBitmapImp* createBitmapImp(const char* resourceName) override;
    ZMatrixMenuImp* createMatrixMenuImp() override;
    ZTextEditImp* createTextEditImp() override;
    HINSTANCE getModuleInstance() override;
    HWND getWindowHandle() override;
    // After a wheel step or a closed pop-up: the host sees no gesture left open.
    void endEdits() override { endAllEdits(); }

    // The gestures the editor opened end together.
    void endAllEdits();
    ZKVPFrame* getKvpFrame() const { return kvpFrame_; }
    ZVst3ControlWrapper* getControl() const { return control_; }
    ZVst3ControllerWrapper* getKvpController() const;

    KORVAT_CLASS_NAME("ZVst3EditorViewWrapper", VSTGUIEditor)

protected:
    ~ZVst3EditorViewWrapper() override;
    // The tag a pane found at a point may be answered (the device-linked view narrows it).
    virtual bool acceptsParameter(int32_t tag);

private:
    class FrameLink;
    class EditorInterface;
    class EffectEditorLink;

    void idleStep();

    ZGdiplusToken gdiplus_;
    ZGuiEditor* editor_ = nullptr;
    ZVst3ControlWrapper* control_ = nullptr;
    ZKVPFrame* kvpFrame_ = nullptr;
    bool audioActive_ = true;
    std::unique_ptr<FrameLink> frameLink_;
    std::unique_ptr<EditorInterface> editorInterface_;
    std::unique_ptr<EffectEditorLink> effectEditor_;
    std::unique_ptr<EmbeddedWindow> embedded_;
};

// The same view for the device-linked controller: only parameters with a device parameter are
// found. The controller delivers device changes to the editors of these views.
class ZPJVst3EditorViewWrapper : public ZVst3EditorViewWrapper
{
public:
    using ZVst3EditorViewWrapper::ZVst3EditorViewWrapper;
    KORVAT_CLASS_NAME("ZPJVst3EditorViewWrapper", ZVst3EditorViewWrapper)

protected:
    bool acceptsParameter(int32_t tag) override;
};

// Makes the controllers' editor views and the idle timers of this module; a plug-in module that
// shows an editor calls it once when it builds its factory.
void installEditorViews();

} // namespace Korvat::Vst
