#include "framework/gui/demo/DemoEditor.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"
#include "framework/gui/windows/ZWinMatrixMenuImp.h"
#include "framework/gui/windows/ZWinTextEditImp.h"
#include "platform/text/Text.h"

#include <cmath>
#include <cstdio>

namespace lx62::gui::demo {

namespace {

constexpr int kKnobSize = 48;
constexpr int kKnobFrames = 61;
constexpr int kMeterFrames = 25;

} // namespace

ZBitmap* DemoEditor::bitmap(const char* name)
{
    bitmaps_.push_back(std::make_unique<ZBitmap>(new ZWinGDIPlusBitmapImp(module_, name)));
    return bitmaps_.back().get();
}

template <class T, class... Args> T* DemoEditor::add(ZView& view, Args&&... args)
{
    auto pane = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = pane.get();
    view.addChild(raw);
    panes_.push_back(std::move(pane));
    return raw;
}

DemoEditor::DemoEditor(HINSTANCE module) : ZGuiEditor(nullptr), module_(module)
{
    root_ = std::make_unique<ZView>(this);
    root_->setRect(ZRect{0, 0, kWidth, kHeight});
    ZView& root = *root_;

    add<DemoPicture>(root, ZRect{0, 0, kWidth, kHeight}, bitmap("demo_back.png"));
    ZBitmap* badge = bitmap("demo_badge.png");
    badge->setTransparentColor(ZColor{255, 0, 255});
    add<DemoPicture>(root, ZRect{kWidth - 84, 22, kWidth - 20, 44}, badge);

    ZBitmap* knobStrip = bitmap("demo_knob.png");
    ZBitmap* valueFont = bitmap("demo_value.png");
    const char* rows[] = {"INPUT", "EQUALISER", "OUTPUT"};
    for (int row = 0; row < 3; ++row) {
        const int y = 96 + row * 106;
        add<DemoLabel>(root, ZRect{30, y - 16, 330, y - 2}, rows[row], 3, ZColor{150, 160, 175});
        for (int column = 0; column < 8; ++column) {
            const int x = 30 + column * 76;
            const int32_t tag = row * 8 + column;
            DemoKnob* knob =
                add<DemoKnob>(root, ZRect{x, y, x + kKnobSize, y + kKnobSize}, tag, knobStrip, kKnobFrames);
            knob->addListener(this);
            knob->setTooltipText(rows[row]);
            knobs_.push_back(knob);
            controls_.push_back(knob);
            store_[tag] = 0.5f;
            if (column < 4) {
                DemoValue* value = add<DemoValue>(root, ZRect{x + 2, y + 52, x + 46, y + 66}, tag, valueFont,
                                                  kValueCharacters);
                values_.push_back(value);
                controls_.push_back(value);
            }
        }
    }
    ZBitmap* switchStrip = bitmap("demo_switch.png");
    for (int i = 0; i < kSwitches; ++i) {
        const int x = 30 + i * 76;
        DemoSwitch* button =
            add<DemoSwitch>(root, ZRect{x + 2, 448, x + 46, 468}, kSwitchTag + i, switchStrip);
        button->addListener(this);
        switches_.push_back(button);
        controls_.push_back(button);
    }
    ZBitmap* meterStrip = bitmap("demo_meter.png");
    add<DemoLabel>(root, ZRect{640, 80, 784, 96}, "LEVELS", 3, ZColor{150, 160, 175});
    for (int i = 0; i < kMeters; ++i) {
        const int x = 652 + i * 22;
        DemoMeter* meter =
            add<DemoMeter>(root, ZRect{x, 110, x + 10, 230}, kMeterTag + i, meterStrip, kMeterFrames);
        meters_.push_back(meter);
        controls_.push_back(meter);
    }
    // One disabled knob shows the disabled colour column.
    knobs_.back()->setEnabled(false);
    for (int i = 0; i < kKnobs; ++i) {
        setValue(i, 0.5f);
    }
    for (int i = 0; i < kValues; ++i) {
        values_[static_cast<size_t>(i)]->setText(valueText(0.5f));
    }
}

namespace {

// The value boxes show and take -24 dB .. +24 dB.
float decibelsToNormalized(float plain, float, float)
{
    return (plain + 24.0f) / 48.0f;
}

float normalizedToDecibels(float value, float, float)
{
    return value * 48.0f - 24.0f;
}

void decibelText(float plain, char* text)
{
    const std::string shown = lx62::text::format("%+.1f dB", static_cast<double>(plain));
    std::snprintf(text, 256, "%s", shown.c_str());
}

// The text put in the field for editing: the number alone, so that it reads back as typed.
void decibelEditText(float plain, char* text)
{
    std::snprintf(text, 256, "%.1f", static_cast<double>(plain));
}

} // namespace

void DemoEditor::addWidgets(HWND frame)
{
    if (valueBox_) {
        return;
    }
    ZView& root = *root_;
    add<DemoLabel>(root, ZRect{640, 250, 784, 266}, "INPUT 1", 3, ZColor{150, 160, 175});
    valueBox_ =
        add<ZDrawTextEdit>(root, ZRect{652, 272, 772, 292}, 0, new ZWinTextEditImpWithHandleEvent(frame));
    valueBox_->setToNormalizedConverter(decibelsToNormalized);
    valueBox_->setToPlainConverter(normalizedToDecibels);
    valueBox_->setTextConverter(decibelText);
    valueBox_->setValueToTextCallback(decibelEditText);
    valueBox_->setBackColor(ZColor{30, 34, 42});
    valueBox_->setTextStandardFont(ZColor{220, 225, 235}, 2 | 16, 2, 0);
    valueBox_->setTooltipText("Drag, or double-click and type a value");
    valueBox_->addListener(this);
    valueBox_->setValue(getValue(0));

    add<DemoLabel>(root, ZRect{640, 304, 784, 320}, "MODE", 3, ZColor{150, 160, 175});
    modeMenu_ = add<ZDrawMatrixMenu>(root, ZRect{652, 326, 772, 346}, kModeTag, new ZWinMatrixMenuImp(frame));
    for (const char* item : {"Soft", "Medium", "Hard", "Brick & Wall", "Off"}) {
        modeMenu_->addItem(item);
    }
    modeMenu_->setStep(0.2f); // five items
    modeMenu_->setItemsPerColumn(3);
    modeMenu_->setPositionKind(2);
    modeMenu_->setItemEnabled(4, false);
    modeMenu_->setBackColor(ZColor{30, 34, 42});
    modeMenu_->setTextStandardFont(ZColor{220, 225, 235}, 2 | 16, 2, 0);
    modeMenu_->addListener(this);
    modeMenu_->setValue(0.0f);
    store_[kModeTag] = 0.0f;
}

void DemoEditor::setDirty(bool dirty)
{
    root_->setDirty(dirty);
}

DemoEditor::~DemoEditor()
{
    buffer_.reset();
    // Panes leave the root first; the root goes last.
    panes_.clear();
    root_.reset();
}

std::string DemoEditor::valueText(float value)
{
    // -24 dB .. +24 dB
    return lx62::text::format("%+.1f", static_cast<double>(value) * 48.0 - 24.0);
}

void DemoEditor::valueChanged(int32_t tag, float value)
{
    setValue(tag, value);
}

void DemoEditor::setValue(int32_t tag, float value)
{
    store_[tag] = value;
    for (DemoKnob* knob : knobs_) {
        if (knob->getTag() == tag) {
            knob->setValue(value);
        }
    }
    for (DemoValue* field : values_) {
        if (field->getTag() == tag) {
            field->setText(valueText(value));
        }
    }
    for (DemoSwitch* button : switches_) {
        if (button->getTag() == tag) {
            button->setOn(value >= 0.5f);
        }
    }
    for (ZControl* widget : {static_cast<ZControl*>(valueBox_), static_cast<ZControl*>(modeMenu_)}) {
        if (widget && widget->getTag() == tag) {
            widget->setValue(value);
        }
    }
}

float DemoEditor::getValue(int32_t tag) const
{
    const auto it = store_.find(tag);
    return it == store_.end() ? 0.0f : it->second;
}

void DemoEditor::animate(uint32_t time)
{
    for (size_t i = 0; i < meters_.size(); ++i) {
        const double phase = static_cast<double>(time) / 700.0 + static_cast<double>(i) * 0.9;
        meters_[i]->setLevel(static_cast<float>(0.5 + 0.45 * std::sin(phase)));
    }
}

bool DemoEditor::needsRedraw() const
{
    for (const auto& pane : panes_) {
        if (pane->isDirty()) {
            return true;
        }
    }
    return root_->isDirty();
}

void DemoEditor::draw(ZCanvas& target, uint32_t time)
{
    if (render(target, time)) {
        present(target);
    }
}

bool DemoEditor::render(ZCanvas& target, uint32_t time)
{
    if (!buffer_) {
        buffer_ = std::make_unique<ZOffscreenCanvas>(target, ZRect{0, 0, kWidth, kHeight});
        root_->setDirty(true);
    }
    buffer_->setDirty(false);
    root_->draw(*buffer_, time, ZRect{});
    return buffer_->isDirty();
}

void DemoEditor::present(ZCanvas& target)
{
    if (buffer_) {
        target.drawCanvas(*buffer_, ZRect{0, 0, kWidth, kHeight}, ZPoint{0, 0});
    }
}

void DemoEditor::redrawAll(ZCanvas& target, uint32_t time)
{
    if (buffer_) {
        root_->setDirty(true);
    }
    draw(target, time);
}

bool DemoEditor::mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZPane* hit = root_->hitTest(event, point, buttons, modifiers, time);
    capture_ = hit && hit->mouseDown(event, point, buttons, modifiers, time) ? hit : nullptr;
    return capture_ != nullptr;
}

bool DemoEditor::mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!capture_) {
        return false;
    }
    if (!capture_->mouseMoved(event, point, buttons, modifiers, time)) {
        capture_ = nullptr;
    }
    return capture_ != nullptr;
}

bool DemoEditor::mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (capture_) {
        capture_->mouseUp(event, point, buttons, modifiers, time);
        capture_ = nullptr;
    }
    return false;
}

bool DemoEditor::mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    ZPane* hit = root_->hitTest(event, point, 0, 0, time);
    return hit && hit->mouseWheel(event, point, distance, time);
}

} // namespace lx62::gui::demo
