#include "framework/vst3editor/tests/editorplugin/TestEditor.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZPane.h"
#include "framework/gui/text/ZK2XTextAnalyzer.h"
#include "framework/gui/text/ZTextEdit.h"

namespace testeditor {

namespace {

// The drop zone: the name of the file dropped last, in light text.
class DropZone : public ZPane
{
public:
    explicit DropZone(TestEditor* owner) : ZPane(owner), owner_(owner) { setRect(TestEditor::kDropZone); }
    void onDraw(ZCanvas& canvas, uint32_t) override
    {
        ZRect r;
        getRect(r);
        canvas.setColor(TestEditor::kDropZoneColor, 255);
        canvas.fillRect(r);
        if (!owner_->droppedName().empty()) {
            canvas.setColor(ZColor{240, 240, 240}, 255);
            canvas.setStandardFont(2, 0);
            canvas.drawText(owner_->droppedName().c_str(), r, 0 | 16);
        }
    }

private:
    TestEditor* owner_;
};

// Horizontal centre plus vertical centre.
constexpr int kCentred = 2 | 16;

} // namespace

TestEditor::TestEditor(ZEditorWrapper* wrapper) : ZOldHoverGuiEditor(wrapper)
{
    setSize(kWidth, kHeight);
}

void TestEditor::onOpen()
{
    setBackground("back.png");

    struct DialRow
    {
        ZRect rect;
        int32_t tag;
    };
    for (const DialRow& row : {DialRow{kKnobA, 0}, DialRow{kKnobB, 1}}) {
        auto* dial = new ZAnimDial(this, row.rect, row.tag);
        dial->setAnimStrip(getBitmap("knob.png"), kKnobFrames, row.rect.height(), ZPoint{0, 0});
        // The strip's pointer turns from -135 to 135 degrees off straight up.
        dial->setAngleRange(45, 315);
        addControlToBackground(dial);
    }

    auto* badge = new ZBitmapPicture(this, kPlain, 1000);
    badge->setBackBitmap(getBitmap("badge.png"), ZPoint{0, 0});
    // Found under the mouse (the host's parameter finder and context menu), though it has no
    // parameter of the host's.
    badge->setMouseEnabled(true);
    addControlToBackground(badge);

    auto* zone = new DropZone(this);
    addPaneToBackground(zone);
    dropZone_ = zone;

    ZEditorWrapper* host = getEditorWrapper();
    auto* box = new ZAsciiFontTextEdit(this, kValueBox, 0, host ? host->createTextEditImp() : nullptr);
    box->setAsciiFontBitmap(getBitmap("font.png"), kGlyphWidth, kGlyphHeight, kCentred, ZPoint{0, 0});
    box->setBackColor(kValueBoxBack);
    box->setFieldColours(kFieldColours);
    // It shows the storage's text of the gain (the device's while linked) and reads typed text
    // the same way.
    box->setAnalyzer(new ZK2XTextAnalyzer(0, this));
    addControlToBackground(box);

    auto* hint = new ZBitmapPicture(this, kHint, ZPane::kNoTag);
    hint->setBackBitmap(getBitmap("hint.png"), ZPoint{0, 0});
    addControlToBackgroundHover(hint);
}

bool TestEditor::filesDropped(const std::vector<std::string>& files, const ZPoint& where)
{
    const bool inside = where.x >= kDropZone.left && where.x < kDropZone.right && where.y >= kDropZone.top &&
                        where.y < kDropZone.bottom;
    if (!inside || files.empty()) {
        return false;
    }
    const std::string& path = files.front();
    droppedName_ = path.substr(path.find_last_of('/') + 1);
    if (dropZone_) {
        dropZone_->setDirty(true);
    }
    return true;
}

} // namespace testeditor
