// The demo editor's panes: knobs, value displays, switches, meters, labels and pictures, each a
// pane with the draw mix-ins of its layers. Controls never change their own value: they
// broadcast (tag, value) and the editor hands the value back.
#pragma once

#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"
#include "framework/gui/draw/ZDrawFont.h"
#include "framework/gui/draw/ZDrawText.h"
#include "framework/gui/panes/ZBroadcaster.h"
#include "framework/gui/panes/ZPane.h"

#include <string>

namespace lx62::gui::demo {

// A knob film strip with a normal, a highlighted (while dragged) and a disabled colour column.
class DemoKnob : public ZPane, public ZBroadcaster, public ZDrawAnim
{
public:
    DemoKnob(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip, int frames);
    // Enabling means the pane's (the broadcaster's own switch stays on).
    using ZPane::isEnabled;
    using ZPane::setEnabled;
    void setValue(float value);
    float getValue() const { return value_; }
    int frame() const;

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;

    // Pixels of vertical travel for the whole range; shift drags at a quarter of the speed.
    static constexpr int kTravel = 150;

private:
    void setActive(bool active);

    ZBitmap* strip_;
    int frames_;
    float value_ = 0.5f;
    float startValue_ = 0.5f;
    int startY_ = 0;
    bool active_ = false;
};

// A number in a bitmap font over a filled field.
class DemoValue : public ZPane, public ZDrawBack, public ZDrawFont
{
public:
    DemoValue(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* font, const char* characterMap);
    void setText(const std::string& text);
    void onDraw(ZCanvas& canvas, uint32_t time) override;

private:
    std::string text_;
};

// An on/off button of two frames.
class DemoSwitch : public ZPane, public ZBroadcaster, public ZDrawAnim
{
public:
    DemoSwitch(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip);
    using ZPane::isEnabled;
    using ZPane::setEnabled;
    void setOn(bool on);
    bool isOn() const { return on_; }
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

private:
    bool on_ = false;
};

// A level meter film strip.
class DemoMeter : public ZPane, public ZDrawAnim
{
public:
    DemoMeter(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip, int frames);
    void setLevel(float level);
    void onDraw(ZCanvas& canvas, uint32_t time) override;

private:
    int frames_;
    int frame_ = 0;
};

// Text in a system font.
class DemoLabel : public ZPane, public ZDrawText
{
public:
    DemoLabel(ZGuiEditor* owner, ZRect rect, const char* text, int sizeIndex, ZColor color);
    void onDraw(ZCanvas& canvas, uint32_t time) override;

private:
    std::string text_;
};

// A bitmap, keyed when the bitmap is marked transparent.
class DemoPicture : public ZPane, public ZDrawBack
{
public:
    DemoPicture(ZGuiEditor* owner, ZRect rect, ZBitmap* bitmap);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
};

} // namespace lx62::gui::demo
