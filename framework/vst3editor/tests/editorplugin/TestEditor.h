// The small editor of the test editor plug-in: two knobs on the gain plug-in's first two
// parameters, a pane without a host parameter (tag 1000) and a value box on the third, drawn in
// plain colours so that tests can probe pixels. Files dropped onto the drop zone are taken: the
// zone shows the first file's name; drops anywhere else are refused.
#pragma once

#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/vst3editor/ZFileDropTarget.h"

#include <string>

namespace testeditor {

class TestEditor : public ZGuiEditor, public Korvat::Vst::ZFileDropTarget
{
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 120;
    // Knob rectangles: tag 0 and tag 1; the pane with tag 1000.
    static constexpr ZRect kKnobA{20, 20, 100, 100};
    static constexpr ZRect kKnobB{120, 20, 200, 100};
    static constexpr ZRect kPlain{220, 20, 280, 100};
    // A value box for tag 2: double-click and type.
    static constexpr ZRect kValueBox{220, 102, 280, 118};
    static constexpr ZColor kBackground{32, 40, 48};
    static constexpr ZColor kKnobBack{70, 70, 70};
    static constexpr ZColor kKnobBar{230, 140, 30};
    static constexpr ZColor kPlainColor{40, 90, 200};
    static constexpr ZRect kDropZone{20, 102, 200, 118};
    static constexpr ZColor kDropZoneColor{60, 60, 30};

    explicit TestEditor(ZEditorWrapper* wrapper);
    void onOpen() override;
    bool filesDropped(const std::vector<std::string>& files, const ZPoint& where) override;
    // The name (without folders) of the first file of the last drop taken.
    const std::string& droppedName() const { return droppedName_; }

private:
    std::string droppedName_;
    ZPane* dropZone_ = nullptr;
};

} // namespace testeditor
