// The compressor's static transfer curve (input against output, -60 to 0 dB each) over a
// background picture. Reads the DSP core's graph snapshot and recomputes the curve only when the
// snapshot moved on; takes no input. GUI thread only.
#pragma once

#include "framework/gui/controls/ZControl.h"

#include <cstdint>
#include <vector>

class Channel_Strip;
class ZBitmap;

class ZXKM_CompGraph : public ZControl
{
public:
    static constexpr double kRange = 60.0;

    ZXKM_CompGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // Dirty for Drive, Ratio, Knee, threshold offset and make-up amount.
    void setParameter(int32_t tag, float value) override;
    // Dirty when the core handed over a new snapshot since the last draw.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setPlotRect(const ZRect& rect);
    virtual void setBitmaps(ZBitmap* normal, ZBitmap* disabled);
    virtual void setColors(const ZColor& color, const ZColor& disabledColor);
    virtual void setLineWidth(int width);
    // Not owned.
    virtual void setCore(Channel_Strip* core);
    // Relative to the plot's top-left corner.
    virtual int inputToX(double db) const;
    virtual int outputToY(double db) const;
    virtual double xToInput(int column) const;
    virtual double yToOutput(int row) const;
    virtual void drawCurve(ZCanvas& canvas);

    const ZRect& getPlotRect() const { return plot_; }

private:
    void drawLook(ZCanvas& canvas, ZBitmap* bitmap, const ZColor& color);

    ZRect plot_;
    ZBitmap* normalBitmap_ = nullptr;
    ZBitmap* disabledBitmap_ = nullptr;
    ZColor color_{204, 204, 204};
    ZColor disabledColor_{102, 102, 102};
    int lineWidth_ = 1;
    Channel_Strip* core_ = nullptr;
    // The curve's points for the snapshot of that generation.
    std::vector<ZPoint> points_;
    uint32_t drawnGeneration_ = 0;
    bool pointsValid_ = false;
};

ZXKM_CompGraph* createCompGraph(ZGuiEditor* owner, const ZRect& rect, const ZRect& plot, int32_t tag,
                                ZBitmap* normal, ZBitmap* disabled, const ZColor& color,
                                const ZColor& disabledColor, int lineWidth);
