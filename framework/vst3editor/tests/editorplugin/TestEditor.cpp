#include "framework/vst3editor/tests/editorplugin/TestEditor.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/panes/ZOffscreenView.h"
#include "framework/gui/panes/ZPane.h"
#include "framework/gui/text/ZTextEdit.h"

namespace testeditor {

namespace {

// A knob drawn as a bar that rises with its value.
class BarKnob : public ZDial
{
public:
    BarKnob(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZDial(owner, rect, tag) {}
    void onDraw(ZCanvas& canvas, uint32_t) override
    {
        ZRect r;
        getRect(r);
        canvas.setColor(TestEditor::kKnobBack, 255);
        canvas.fillRect(r);
        const int32_t bar = static_cast<int32_t>(getValue() * static_cast<float>(r.height()) + 0.5f);
        if (bar > 0) {
            canvas.setColor(TestEditor::kKnobBar, 255);
            canvas.fillRect(ZRect{r.left, r.bottom - bar, r.right, r.bottom});
        }
    }
};

class Filled : public ZPane
{
public:
    Filled(ZGuiEditor* owner, const ZRect& rect, const ZColor& color, int32_t tag)
        : ZPane(owner), color_(color)
    {
        setRect(rect);
        if (tag != kNoTag) {
            setTag(tag);
        }
    }
    void onDraw(ZCanvas& canvas, uint32_t) override
    {
        ZRect r;
        getRect(r);
        canvas.setColor(color_, 255);
        canvas.fillRect(r);
    }

private:
    ZColor color_;
};

// The drop zone: the name of the file dropped last, in light text.
class DropZone : public ZPane
{
public:
    DropZone(TestEditor* owner) : ZPane(owner), owner_(owner) { setRect(TestEditor::kDropZone); }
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

} // namespace

TestEditor::TestEditor(ZEditorWrapper* wrapper) : ZGuiEditor(wrapper)
{
    setSize(kWidth, kHeight);
}

void TestEditor::onOpen()
{
    auto* view = new ZOffscreenView(this);
    view->setRect(ZRect{0, 0, kWidth, kHeight});
    getPaneList().add(view);
    getRootView()->addChild(view);

    auto* back = new Filled(this, ZRect{0, 0, kWidth, kHeight}, kBackground, ZPane::kNoTag);
    getPaneList().add(back);
    view->addChild(back);
    for (const auto& [rect, tag] : {std::pair{kKnobA, 0}, std::pair{kKnobB, 1}}) {
        auto* knob = new BarKnob(this, rect, tag);
        knob->addListener(this);
        getPaneList().add(knob);
        getControlList().add(knob);
        view->addChild(knob);
    }
    auto* plain = new Filled(this, kPlain, kPlainColor, 1000);
    getPaneList().add(plain);
    view->addChild(plain);
    auto* zone = new DropZone(this);
    getPaneList().add(zone);
    view->addChild(zone);
    dropZone_ = zone;
    ZEditorWrapper* host = getEditorWrapper();
    auto* box = new ZDrawTextEdit(this, kValueBox, 2, host ? host->createTextEditImp() : nullptr);
    box->setBackColor(ZColor{20, 20, 20});
    box->setTextStandardFont(ZColor{220, 220, 220}, 2 | 16, 2, 0);
    box->addListener(this);
    getPaneList().add(box);
    getControlList().add(box);
    view->addChild(box);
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
