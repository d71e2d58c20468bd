// The amp editors' own controls: the about button and about display, the knob that hands typed
// entry to its value box and ignores presses on that box, the value box, and the view that shows
// the value box of the control under the mouse (and keeps a box that was just typed into). GUI
// thread only.
#pragma once

#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/panes/ZMultiTextView.h"
#include "framework/gui/text/ZTextEdit.h"

#include <memory>

class ZBitmap;
class ZOffscreenCanvas;
class ZHalcyraMultiTextView;

// A button that only takes clicks: no wheel, no keys.
class ZClickOnlyButton : public ZClickButton
{
public:
    ZClickOnlyButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
};

// A picture with two text lines over it, drawn once into an offscreen canvas each time it is
// shown; a press anywhere broadcasts 1.0 for its tag (and goes no further).
class ZAboutDisp : public ZControl
{
public:
    ZAboutDisp(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap, int32_t x1, int32_t y1,
               int32_t x2, int32_t y2, bool centred);
    ~ZAboutDisp() override;

    void setRect(const ZRect& rect) override;
    void show() override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    // (x, y, x + w, y + 20) for a text w pixels wide in the offscreen canvas's current font,
    // moved left by w / 2 when centred; empty before the first draw.
    ZRect computeTextRect(int32_t x, int32_t y, const char* text);

protected:
    ZBitmap* bitmap_;
    ZPoint text1_;
    ZPoint text2_;
    bool centred_;
    std::unique_ptr<ZOffscreenCanvas> offscreen_;
    bool redraw_ = true;
};

// The amps' about box: the picture in its bitmap rectangle, "Vintora Ver <version>" and the
// notice in white.
class ZAmpSimAboutDisp : public ZAboutDisp
{
public:
    using ZAboutDisp::ZAboutDisp;
    void setBitmapRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void onDraw(ZCanvas& canvas, uint32_t time) override;

private:
    ZRect bitmapRect_;
};

class ZPluginFontTextEditControl;

// A knob whose double-click opens its value box's entry field; while that field is open the
// knob's mouse and keys go to the box.
class ZHalcyraAnimDial : public ZAnimDial
{
public:
    ZHalcyraAnimDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // Not owned.
    void setValueBox(ZPluginFontTextEditControl* box) { valueBox_ = box; }
    ZPluginFontTextEditControl* getValueBox() const { return valueBox_; }

private:
    ZPluginFontTextEditControl* valueBox_ = nullptr;
    bool forwarding_ = false;
};

// The amps' knob: presses and moves inside either dead zone (the value box below the knob's
// picture) do not turn it, and a linear drag makes one step per `sensitivity` pixels.
class ZCustomAnimDial : public ZHalcyraAnimDial
{
public:
    using ZHalcyraAnimDial::ZHalcyraAnimDial;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // Pixels per step; 0 divides nothing. The dial's own drag scale stays as it is.
    using ZHalcyraAnimDial::setDragSensitivity;
    void setDragSensitivity(int32_t pixels) { pixelsPerStep_ = pixels; }
    // In editor coordinates.
    void setDeadZoneA(const ZRect& zone) { zoneA_ = zone; }
    void setDeadZoneB(const ZRect& zone) { zoneB_ = zone; }
    const ZRect& getDeadZoneA() const { return zoneA_; }
    const ZRect& getDeadZoneB() const { return zoneB_; }

protected:
    int32_t linearDragSteps(int32_t pixels) const override;

private:
    bool inDeadZone(const ZPoint& point) const;

    int32_t pixelsPerStep_ = 20;
    ZRect zoneA_;
    ZRect zoneB_;
};

// A value box shown by its text view; it never takes a press itself (its knob opens it).
class ZPluginFontTextEditControl : public ZFontTextEdit
{
public:
    // Takes the field (null: the box cannot be typed into).
    ZPluginFontTextEditControl(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZTextEditImp* field);
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;
    // Not owned.
    void setTextView(ZHalcyraMultiTextView* view) { textView_ = view; }
    // While the device is away the box reads this instead of its value.
    static constexpr const char* kDeviceAwayText = "OFFLINE";

private:
    ZHalcyraMultiTextView* textView_ = nullptr;
};

// The value boxes' view: the framework's, following the mouse at once, and holding a box that
// was just typed into for up to 2000 ms while the mouse rests over nothing or over its control.
class ZHalcyraMultiTextView : public ZMultiTextView
{
public:
    static constexpr uint32_t kStickyDelay = 2000;

    ZHalcyraMultiTextView(ZGuiEditor* owner, const ZRect& rect);
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void popupOpened(ZPluginFontTextEditControl* box);
    void popupClosed(ZPluginFontTextEditControl* box);
    // While the device is away every box shows that (see ZPluginFontTextEditControl), whatever the
    // mouse does; after it, the boxes show their values and follow the mouse again.
    void sayDeviceAway(bool away);

private:
    bool deviceAway_ = false;
    ZPluginFontTextEditControl* sticky_ = nullptr;
    uint32_t stickyStart_ = 0;
};
