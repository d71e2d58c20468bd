#include "sdk/vst/EditorView.h"

namespace Korvat::Vst {

EditorView::EditorView(EditController* controller, const ViewRect* rect)
    : CPluginView(rect), controller(controller)
{
}

EditorView::~EditorView()
{
    if (controller) {
        controller->viewDestroyed(this);
    }
}

void EditorView::onAttached()
{
    if (controller) {
        controller->viewAttached(this);
    }
}

void EditorView::onRemoved()
{
    if (controller) {
        controller->viewRemoved(this);
    }
}

} // namespace Korvat::Vst
