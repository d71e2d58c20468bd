// The small editor of the test editor plug-ins, built as the plug-in editors are: a
// ZOldHoverGuiEditor whose background, knob strip, value font, badge and hover hint are images of
// its own module (artwork/images.tsv). Two dials on the gain plug-in's first two parameters, a
// badge without a host parameter (tag 1000), a value box on the gain that takes typed values in
// the unit it shows, and a hint that shows while the mouse is over the editor. Files dropped onto
// the drop zone are taken: the zone shows the first file's name; drops anywhere else are refused.
#pragma once

#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/text/ZTextEdit.h"
#include "framework/vst3editor/ZFileDropTarget.h"

#include <string>

namespace testeditor {

class TestEditor : public ZOldHoverGuiEditor, public Korvat::Vst::ZFileDropTarget
{
public:
    // The background's size.
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 120;
    // Dial rectangles: tag 0 and tag 1; the badge with tag 1000.
    static constexpr ZRect kKnobA{20, 20, 100, 100};
    static constexpr ZRect kKnobB{120, 20, 200, 100};
    static constexpr ZRect kPlain{220, 20, 280, 100};
    static constexpr int32_t kKnobFrames = 61;
    // The value box of the gain (tag 0): double-click and type.
    static constexpr ZRect kValueBox{220, 102, 280, 118};
    // The box's glass and the font's ink; while typing, the glass a shade lighter, so that an
    // open field shows.
    static constexpr ZColor kValueBoxBack{11, 13, 16};
    static constexpr ZTextEditColours kFieldColours{ZColor{26, 31, 38}, ZColor{127, 208, 255}};
    static constexpr int32_t kGlyphWidth = 7;
    static constexpr int32_t kGlyphHeight = 12;
    // Shown only while the mouse is over the editor.
    static constexpr ZRect kHint{220, 4, 280, 16};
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
