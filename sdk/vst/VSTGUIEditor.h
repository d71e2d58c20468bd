// The bridge between the host's view and a VSTGUI frame: idle timer, size, keys and wheel.
#pragma once

#include "sdk/vst/EditorView.h"
#include "sdk/vst/vstgui/CBaseObject.h"
#include "sdk/vst/vstgui/EditorTimer.h"
#include "sdk/vst/vstgui/VSTGUIEditorInterface.h"

#include <memory>

namespace Korvat::Vst {

// The plug-ins' editor view derives from it and supplies openView and closeView, which create
// and destroy `frame`. Host user-interface thread only; the timer fires on that thread too.
class VSTGUIEditor : public EditorView, public VSTGUI::VSTGUIEditorInterface, public VSTGUI::CBaseObject
{
public:
    // The window type the bridge opens in: the host's X11 window.
    static constexpr FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
    static constexpr int32 kIdlePeriodMs = 100;

    // Creates the idle timer (stopped) and records the module's handle for the GUI framework.
    explicit VSTGUIEditor(EditController* controller, const ViewRect* rect = nullptr);
    ~VSTGUIEditor() override;

    // IPlugView
    // kResultTrue for kPlatformType (the whole text), kInvalidArgument otherwise.
    tresult isPlatformTypeSupported(FIDString type) override;
    // Starts the timer, opens the frame and asks the host to size its window to it; answers
    // kResultOk even when the frame does not open.
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onSize(ViewRect* newSize) override;

    virtual bool openView(void* parent) = 0;
    virtual void closeView() = 0;

    // VSTGUIEditorInterface
    int32 queryKnobMode() const override;
    void beginControlEdit(int32 index) override;
    void endControlEdit(int32 index) override;

    // CBaseObject: the references are the view's one FObject count.
    void forget() override;
    void remember() override;
    // Runs the frame's idle processing on kMsgTimer.
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override;

    void setIdleRate(int32 milliseconds);
    // The module handle recorded at construction.
    void* getModuleHandle() const { return moduleHandle; }

    // The VST3 key of a key event as the frame takes it.
    static VSTGUI::VstKeyCode translateKeyCode(char16 key, int16 keyCode, int16 modifiers);

private:
    std::unique_ptr<VSTGUI::EditorTimer> timer;
    void* moduleHandle = nullptr;
};

} // namespace Korvat::Vst
