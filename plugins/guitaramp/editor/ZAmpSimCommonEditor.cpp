#include "plugins/guitaramp/editor/ZAmpSimCommonEditor.h"

#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/panes/ZEditorWrapper.h"
#include "framework/gui/text/ZTextAnalyzer.h"
#include "plugins/guitaramp/editor/AmpEditorControls.h"

namespace {

// The frame strips: frames as tall as the control, from the strip's top.
constexpr ZPoint kStripTop{0, 0};

ZRect rectAt(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZRect{x, y, x + width, y + height};
}

// The box widened by the margins (left, top, right, bottom).
ZRect deadZone(const ZRect& box, const ZRect& margins)
{
    return ZRect{box.left - margins.left, box.top - margins.top, box.right + margins.right,
                 box.bottom + margins.bottom};
}

} // namespace

ZAmpSimCommonEditor::ZAmpSimCommonEditor(ZEditorWrapper* wrapper) : ZOldHoverGuiEditor(wrapper) {}

ZAmpSimCommonEditor::~ZAmpSimCommonEditor()
{
    valueBoxes_.clear();
}

void ZAmpSimCommonEditor::valueChanged(int32_t tag, float value)
{
    ZOldHoverGuiEditor::valueChanged(tag, value);
    if (tag != kAboutBoxTag && tag != kAboutButtonTag) {
        return;
    }
    if (ZPane* about = getPaneList().findByTag(kAboutBoxTag)) {
        if (tag == kAboutBoxTag) {
            about->hide();
        } else {
            about->show();
        }
    }
    setDirty(true);
}

void ZAmpSimCommonEditor::setParameter(int32_t index, float value)
{
    ZOldHoverGuiEditor::setParameter(index, value);
    if (index == bypassTag_) {
        bypassed_ = value >= 0.5f;
        showLamp();
    }
}

int32_t ZAmpSimCommonEditor::setAudioActive(bool active)
{
    const int32_t answer = ZOldHoverGuiEditor::setAudioActive(active);
    audioActive_ = active;
    showLamp();
    return answer;
}

void ZAmpSimCommonEditor::showLamp()
{
    if (bypassTag_ == kNoBypass) {
        return;
    }
    ZPane* pane = getPaneList().findByTag(bypassTag_);
    auto* lamp = dynamic_cast<ZAnimOnOffButton*>(pane);
    if (!lamp) {
        return;
    }
    lamp->setValue(audioActive_ && !bypassed_ ? 0.0f : 1.0f);
}

void ZAmpSimCommonEditor::onOpen()
{
    setBackground(backgroundName_.c_str());
    buildAmpControls();
    createAboutBox();
    // Opened while the device is away: said from the first paint.
    followLinkedDevice(true);
}

void ZAmpSimCommonEditor::onClose()
{
    valueBoxes_.clear();
    textView_ = nullptr;
}

void ZAmpSimCommonEditor::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZOldHoverGuiEditor::onIdle(event, point, buttons, modifiers, time);
    followLinkedDevice(false);
}

void ZAmpSimCommonEditor::showLinkedDeviceAway(bool away)
{
    if (textView_) {
        textView_->sayDeviceAway(away);
    }
}

void ZAmpSimCommonEditor::buildAmpControls()
{
    createValueBoxes();
    createKnobs();
    createSelector();
    createBypassLed();
    createLevelMeters();
    createDspLabel();
    showLamp();
}

void ZAmpSimCommonEditor::createAboutBox() {}
void ZAmpSimCommonEditor::createKnobs() {}
void ZAmpSimCommonEditor::createSelector() {}
void ZAmpSimCommonEditor::createBypassLed() {}
void ZAmpSimCommonEditor::createValueBoxes() {}
void ZAmpSimCommonEditor::createLevelMeters() {}
void ZAmpSimCommonEditor::createDspLabel() {}

ZPluginFontTextEditControl* ZAmpSimCommonEditor::findValueBox(int32_t tag) const
{
    for (ZPluginFontTextEditControl* box : valueBoxes_) {
        if (box->getTag() == tag) {
            return box;
        }
    }
    return nullptr;
}

ZCustomAnimDial* ZAmpSimCommonEditor::addKnob(int32_t tag, const char* knob, const char* background,
                                              int32_t x, int32_t y, int32_t width, int32_t height,
                                              int32_t frames, int32_t startAngle, int32_t endAngle,
                                              int32_t centreX, int32_t centreY, const ZRect& marginsA,
                                              const ZRect& marginsB)
{
    auto* dial = new ZCustomAnimDial(this, rectAt(x, y, width, height), tag);
    dial->setDirection(ZVectorToDegree::kNormal);
    dial->setAngleRange(startAngle, endAngle);
    dial->setCenter(centreX, centreY);
    dial->setAnimStrip(getBitmap(knob), frames, height, kStripTop);
    dial->setBackBitmap(getBitmap(background), ZPoint{x, y});
    addControlToBackground(dial);
    dial->setDragSensitivity(3);
    if (ZPluginFontTextEditControl* box = findValueBox(tag)) {
        dial->setValueBox(box);
        ZRect r;
        box->getRect(r);
        dial->setDeadZoneA(deadZone(r, marginsA));
        dial->setDeadZoneB(deadZone(r, marginsB));
    }
    return dial;
}

ZAnimRotarySwitch* ZAmpSimCommonEditor::addSelector(int32_t tag, const char* image, const char* background,
                                                    int32_t x, int32_t y, int32_t width, int32_t height,
                                                    int32_t positions, int32_t startAngle, int32_t endAngle,
                                                    int32_t centreX, int32_t centreY, int32_t zoneCount,
                                                    const ZRect* zones)
{
    auto* selector = new ZAnimRotarySwitch(this, rectAt(x, y, width, height), tag);
    selector->setDirection(ZVectorToDegree::kNormal);
    selector->setAngleRange(startAngle, endAngle);
    selector->setCenter(centreX, centreY);
    selector->addClickZones(zones, zoneCount);
    selector->setAnimStrip(getBitmap(image), positions, height, kStripTop);
    selector->setBackBitmap(getBitmap(background), ZPoint{x, y});
    addControlToBackground(selector);
    return selector;
}

ZAnimOnOffButton* ZAmpSimCommonEditor::addLed(int32_t tag, const char* image, const char* background,
                                              int32_t x, int32_t y, int32_t width, int32_t height,
                                              int32_t frames)
{
    auto* lamp = new ZAnimOnOffButton(this, rectAt(x, y, width, height), tag);
    lamp->setMode(ZOnOffButton::kOnAtPress | ZOnOffButton::kOffAtRelease);
    // Preset 2, then frame 1 for off (and pressed from off), 0 for on (and pressed from on).
    lamp->setNormalFrameCount(2);
    lamp->setNormalFrames(1, 1, 0, 0);
    lamp->setAnimStrip(getBitmap(image), frames, height, kStripTop);
    lamp->setBackBitmap(getBitmap(background), ZPoint{x, y});
    addControlToBackground(lamp);
    // A display: the processing state and BYPASS set it.
    lamp->setMouseEnabled(false);
    return lamp;
}

ZPluginFontTextEditControl* ZAmpSimCommonEditor::addValueBox(ZHalcyraMultiTextView* view, int32_t tag,
                                                             const char* font, const char* box,
                                                             int32_t glyphWidth, int32_t glyphHeight,
                                                             const char* glyphMap, int32_t alignment,
                                                             int32_t x, int32_t y, int32_t width,
                                                             int32_t height, ZTextAnalyzer* analyzer)
{
    ZEditorWrapper* host = getEditorWrapper();
    auto* valueBox = new ZPluginFontTextEditControl(this, rectAt(x, y, width, height), tag,
                                                    host ? host->createTextEditImp() : nullptr);
    valueBox->setBackBitmap(getBitmap(box), kStripTop);
    valueBox->setFontBitmap(getBitmap(font), glyphMap, glyphWidth, glyphHeight, alignment, kStripTop);
    valueBox->setTextView(view);
    valueBox->setEditMode(ZTextEdit::kOpenOnDoubleClick);
    if (analyzer) {
        valueBox->setAnalyzer(analyzer);
    }
    addControlTo(view, valueBox);
    valueBoxes_.push_back(valueBox);
    return valueBox;
}

ZAnimPicture* ZAmpSimCommonEditor::addLevelStrip(int32_t meter, const char* image, const char* background,
                                                 int32_t x, int32_t y, int32_t width, int32_t height,
                                                 int32_t frames)
{
    auto* strip = ::createAnimPicture(this, rectAt(x, y, width, height), meter, getBitmap(image), frames,
                                      height, kStripTop);
    strip->setBackBitmap(getBitmap(background), ZPoint{x, y});
    // One frame per meter step: the picture shows frame int(frames x level).
    strip->setStep(1.0f / static_cast<float>(frames));
    addMeterToBackground(strip, meter);
    return strip;
}

ZBitmapPicture* ZAmpSimCommonEditor::addPicture(const char* image, int32_t x, int32_t y, int32_t width,
                                                int32_t height)
{
    auto* picture =
        ::createBitmapPicture(this, rectAt(x, y, width, height), kPictureTag, getBitmap(image), kStripTop);
    addControlToBackground(picture);
    return picture;
}

ZHalcyraMultiTextView* ZAmpSimCommonEditor::addTextView()
{
    int32_t width = 0;
    int32_t height = 0;
    getSize(width, height);
    auto* view = new ZHalcyraMultiTextView(this, ZRect{0, 0, width, height});
    addPaneToBackgroundHover(view);
    textView_ = view;
    return view;
}

void ZAmpSimCommonEditor::addAboutBox(const char* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    addControlToBackground(new ZClickOnlyButton(this, ZRect{34, 8, 146, 38}, kAboutButtonTag));
    int32_t width = 0;
    int32_t height = 0;
    getSize(width, height);
    auto* about = new ZAmpSimAboutDisp(this, ZRect{0, 0, width, height}, kAboutBoxTag, getBitmap(image), x1,
                                       y1, x2, y2, false);
    about->setBitmapRect(0, 0, width, height);
    about->setClosedByKeys(true);
    about->hide();
    addControlToBackgroundHover(about);
}
