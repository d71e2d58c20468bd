// The strip's switches: the three-position knee selector, whose zones pick a position only with
// the first movement of a press, and the on/off switches that react only inside their click
// rectangle. GUI thread only.
#pragma once

#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZControl.h"

#include <cstdint>
#include <vector>

class ZBitmap;

class ZXKM_KneeSwitch : public ZControl
{
public:
    ZXKM_KneeSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    // Frames of `frameHeight` stacked: positions, then highlighted, then disabled.
    virtual void setBitmaps(ZBitmap* normal, ZBitmap* disabled, int32_t zoneCount, int32_t frameHeight);
    // Copied; in the editor's coordinates.
    virtual void setZones(const ZRect* zones, int32_t count);
    virtual void setHighlight(bool on, bool redraw);
    // The first zone holding the point (the lower position where zones overlap), else the
    // current position.
    virtual int32_t zoneAt(const ZPoint& point) const;

private:
    // Broadcasts the position's value when it differs from the current one.
    void choose(int32_t position);
    void drawLook(ZCanvas& canvas, ZBitmap* bitmap, int frame);

    ZBitmap* normalBitmap_ = nullptr;
    ZBitmap* disabledBitmap_ = nullptr;
    int32_t zoneCount_ = 0;
    int32_t frameHeight_ = 0;
    std::vector<ZRect> zones_;
    bool pressed_ = false;
    bool highlighted_ = false;
};

class ZXKM_AnimOnOffButton : public ZAnimOnOffButton
{
public:
    ZXKM_AnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;

    // In the editor's coordinates.
    virtual void getClickRect(ZRect& out) const;
    virtual void setClickRect(const ZRect& rect);

private:
    ZRect clickRect_;
};

ZXKM_KneeSwitch* createKneeSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* normal,
                                  ZBitmap* disabled, int32_t zoneCount, int32_t frameHeight, const ZRect* zones);
ZXKM_AnimOnOffButton* createXKMAnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                               int frameCount, int frameHeight, const ZPoint& source,
                                               int framePreset, int32_t buttonMode);
