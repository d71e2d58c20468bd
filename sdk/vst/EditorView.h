// A plug-in view that belongs to an edit controller.
#pragma once

#include "sdk/base/IPtr.h"
#include "sdk/vst/CPluginView.h"
#include "sdk/vst/EditController.h"

namespace Korvat::Vst {

// Tells its controller when it is attached, removed and destroyed. Host user-interface thread.
class EditorView : public CPluginView
{
public:
    // Keeps the controller (may be null) with a reference until destruction.
    explicit EditorView(EditController* controller, const ViewRect* rect = nullptr);
    ~EditorView() override;

    void onAttached() override;
    void onRemoved() override;

    EditController* getController() const { return controller; }

protected:
    IPtr<EditController> controller;
};

} // namespace Korvat::Vst
