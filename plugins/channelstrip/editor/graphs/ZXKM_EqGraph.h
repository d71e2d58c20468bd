// The three-band EQ's magnitude response from 20 Hz to 20 kHz: the whole EQ as a translucent
// area and a line, one line per band, and a marker per band at (band frequency, band gain). The
// markers are dragged (frequency and gain, the mid band's Q with alt), stepped with the wheel
// (gain) and, after a drag or a wheel step, with the keys. Edits go out as broadcasts of
// (parameter index, normalized value); activity as broadcastInt (1 or 0, the graph).
//
// Reads the DSP core's graph snapshot and recomputes its curves only when the snapshot moved on
// (a depicted value changed). GUI thread only.
#pragma once

#include "framework/gui/controls/ZControl.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class Channel_Strip;
class ZBitmap;

namespace lx62::chstrip {
class ZChannel_StripStorage;
}

class ZXKM_EqGraph : public ZControl
{
public:
    static constexpr int kBandCount = 4;
    static constexpr int kKeyArrowLeft = 15;
    static constexpr int kKeyArrowRight = 17;
    // Drag mode bits.
    static constexpr int kDragGain = 1;
    static constexpr int kDragQ = 2;
    static constexpr int kDragFrequency = 4;
    static constexpr int kDragFree = kDragGain | kDragFrequency;

    struct BandStyle
    {
        ZColor normal;
        ZColor highlight;
        ZColor disabled;
        uint8_t alpha = 255;
        int lineWidth = 1;
    };
    // The fixed band table: parameter indices (-2 none) of each band.
    struct BandParameters
    {
        int32_t gain;
        int32_t q;
        int32_t frequency;
    };
    static const BandParameters kBands[kBandCount];

    ZXKM_EqGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    ~ZXKM_EqGraph() override;

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // Hover tracking, and dirty when the core handed over a new snapshot since the last draw.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // Dirty for the EQ's parameters 10 to 16.
    void setParameter(int32_t tag, float value) override;

    virtual void setPlotRect(const ZRect& rect);
    virtual void setBitmaps(ZBitmap* normal, ZBitmap* disabled);
    // Band 0 to 3; others are ignored.
    virtual void setBandStyle(int band, int lineWidth, const ZColor& normal, const ZColor& highlight,
                              const ZColor& disabled, uint8_t alpha);
    // Only the width and height count.
    virtual void setMarkerRect(const ZRect& rect, int disabledRow);
    virtual void setMarkerBitmaps(ZBitmap* low, ZBitmap* mid, ZBitmap* high);
    virtual void setCore(Channel_Strip* core);
    // Ends the drag and the key stepping without a notice (the editor sent it).
    virtual void clearInputFlags();
    virtual bool isHovered(int band) const;
    virtual bool isActive(int band) const;
    virtual int getSelectedBand() const;
    virtual void setSelectedBand(int band);
    virtual void endKeyControl();
    virtual void buildFreqTable();
    virtual void freeFreqTable();
    virtual void setHover(ZEvent& event, int cursorKind, int band);
    virtual ZColor bandColour(int band) const;
    virtual void drawCurves(ZCanvas& canvas);
    virtual void drawMarkers(ZCanvas& canvas);
    virtual ZRect markerRect(int band);
    virtual int16_t hitMarker(const ZPoint& point);
    virtual int dbToY(double db) const;
    virtual float yToPlain(int32_t parameter, int y);
    virtual double yToDb(int y) const;
    virtual int freqToX(double hz) const;
    virtual float xToPlain(int32_t parameter, int x);
    virtual double xToFreq(int x) const;

    // The text xToPlain hands the device for a frequency (limited to 20 Hz .. 20 kHz).
    static void frequencyText(double hz, char* buffer, size_t size);

    const ZRect& getPlotRect() const { return plot_; }
    int getDragMode() const { return dragMode_; }
    int getLastDragMode() const { return lastDragMode_; }
    int getKeyboardBand() const { return keyboardBand_; }
    int getHoverBand() const { return hoverBand_; }
    bool isDragging() const { return dragging_; }
    bool isKeyBusy() const { return keyBusy_; }
    const BandStyle& getBandStyle(int band) const { return styles_[static_cast<size_t>(band)]; }

private:
    lx62::chstrip::ZChannel_StripStorage* storage() const;
    // Limits, converts and broadcasts a plain value when the normalized value changes; while a
    // marker is held, each value of a parameter once (the storage may hold an older one yet).
    void sendPlain(int32_t parameter, float plain);
    void stepParameter(int32_t parameter, int steps);
    void readStartValues(bool gainAndFrequency, bool q);
    void resetDrag();
    // The snapshot's curves and markers as plot points, recomputed when it moved on.
    void refreshCurves();
    void drawBandLine(ZCanvas& canvas, int band);
    void notify(bool on);

    ZRect plot_;
    ZBitmap* normalBitmap_ = nullptr;
    ZBitmap* disabledBitmap_ = nullptr;
    ZRect marker_;
    int disabledMarkerRow_ = 0;
    ZBitmap* markerBitmaps_[3] = {nullptr, nullptr, nullptr};
    std::array<BandStyle, kBandCount> styles_;
    int selectedBand_ = -1;
    int keyboardBand_ = -1;
    int hoverBand_ = -1;
    bool dragging_ = false;
    bool keyBusy_ = false;
    int cursorKind_ = 0;
    ZPoint anchor_;
    ZPoint last_;
    int dragMode_ = 0;
    int lastDragMode_ = 0;
    int32_t gainParameter_ = kNoTag;
    int32_t qParameter_ = kNoTag;
    int32_t frequencyParameter_ = kNoTag;
    float startGain_ = 0.0f;
    float startQ_ = 0.0f;
    float startFrequency_ = 0.0f;
    // The value each parameter was sent last since the marker was pressed.
    std::vector<std::pair<int32_t, float>> sentWhileHeld_;
    Channel_Strip* core_ = nullptr;
    int columnCount_ = 0;
    std::vector<double> frequencies_;

    // Per band, the y of every column; the filled area's points; the markers' points.
    std::array<std::vector<ZPoint>, kBandCount> lines_;
    std::vector<ZPoint> area_;
    std::array<ZPoint, 3> markerPoints_{};
    uint32_t drawnGeneration_ = 0;
    bool curvesValid_ = false;
};

ZXKM_EqGraph* createEqGraph(ZGuiEditor* owner, const ZRect& rect, const ZRect& plot, int32_t tag,
                            ZBitmap* normal, ZBitmap* disabled, const ZRect& markerRect, int disabledMarkerRow,
                            ZBitmap* low, ZBitmap* mid, ZBitmap* high);
