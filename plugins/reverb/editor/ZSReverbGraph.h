// The reverb editor's decay picture: the envelopes of three bands (100 Hz, 1 kHz, 10 kHz) one behind
// the other along an oblique frequency axis, the reverb time over frequency on the floor and the
// input filters' response on the left wall, drawn from the editor's graph model on the axes of
// ReverbGraphGeometry.h. It also keeps the zoom (the time span) and the selected parameter, and
// draws its overlays (zoom controls) and value handles over the picture. GUI thread only.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "plugins/reverb/editor/ReverbGraphGeometry.h"

#include <cstdint>
#include <vector>

class CReverbGraphModel;
class ZSReverbKnob;
class ZSReverbStorage;

class ZSReverbGraph : public ZControl, public ZDrawAnim
{
public:
    static constexpr int32_t kBandPoints = ReverbGraphGeometry::kTimeLength + 2;
    static constexpr int32_t kCurvePoints = 90;
    static constexpr int32_t kNoSelection = ZPane::kNoTag;

    // The model is the editor's and outlives the graph.
    ZSReverbGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag, CReverbGraphModel* model);

    virtual void addOverlay(ZPane* pane);
    virtual void addHandle(ZSReverbKnob* handle);
    virtual void addZoomListener(ZControl* control);
    // 0..10, anything else is no selection.
    virtual void setSelectedParameter(int32_t index);
    virtual int32_t getSelectedParameter() const;
    // 0..8; other values change nothing. Held back while a temporary zoom is on.
    virtual void setZoomIndex(int32_t index);
    virtual int32_t getZoomIndex() const;
    // 0..8 holds that span until a value outside ends it.
    virtual void setTemporaryZoom(int32_t index);
    virtual int32_t getEffectiveZoom() const;
    virtual float getTimeStart() const;
    virtual float getTimeEnd() const;
    virtual float getFrequencyMin() const;
    virtual float getFrequencyMax() const;
    virtual float getLevelMin() const;
    virtual float getLevelMax() const;
    virtual void computeBandCurve(int32_t band);
    virtual void computeDecayTimeCurve();
    virtual void computeEqCurve();
    virtual void drawBandOutline(ZCanvas& canvas, int32_t band);
    virtual void fillBand(ZCanvas& canvas, int32_t band);
    virtual void drawBandComb(ZCanvas& canvas, int32_t band);
    virtual void drawDecayTimeCurve(ZCanvas& canvas);
    virtual void drawEqCurve(ZCanvas& canvas);
    virtual void drawSelectionGuide(ZCanvas& canvas);

    // Every parameter change of the editor reaches the graph: the model takes the step.
    void setParameter(int32_t index, float value) override;
    void setParameterStorage(ZParameterStorageBase* storage) override;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // The selection follows the pane that holds the mouse.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool isDirty() const override;
    // The picture, then the overlays and handles over it.
    void redraw(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    CReverbGraphModel* getModel() const { return model_; }
    ZSReverbStorage* getReverbStorage() const { return reverbStorage_; }
    // Points in the graph's own pixels (the control's top-left is 0, 0).
    const ZPoint* getBandPoints(int32_t band) const { return bands_[band].points; }
    const ZPoint* getDecayTimePoints() const { return decayTime_.points; }
    const ZPoint* getEqPoints() const { return eq_.points; }
    ZColor getBandFill(int32_t band) const { return bands_[band].fill; }
    ZPoint getBandOrigin(int32_t band) const { return bands_[band].origin; }

private:
    struct Band
    {
        float levels[ReverbGraphGeometry::kTimeLength] = {};
        ZPoint points[kBandPoints];
        ZColor outline, fill, comb;
        ZPoint origin;
        bool dirty = true;
    };
    struct Curve
    {
        float values[kCurvePoints] = {};
        ZPoint points[kCurvePoints];
        bool dirty = true;
    };

    void applySpan(int32_t index);
    void markBands();
    void setFillRow(int32_t diffusion);
    void tellZoomListeners();
    ZSReverbKnob* selectedHandle() const;

    CReverbGraphModel* model_;
    ZSReverbStorage* reverbStorage_ = nullptr;
    Band bands_[ReverbGraphGeometry::kBandCount];
    Curve decayTime_;
    Curve eq_;
    int32_t selected_ = kNoSelection;
    int32_t zoom_ = 0;
    int32_t temporaryZoom_ = -1;
    std::vector<ZPane*> overlays_;
    std::vector<ZSReverbKnob*> handles_;
    std::vector<ZControl*> zoomListeners_;
};

// The graph with its "Grid.png" frame strip (one frame per zoom span) of the editor's bitmaps.
ZSReverbGraph* createReverbGraph(ZGuiEditor* editor, const ZRect& rect, int32_t tag, CReverbGraphModel* model,
                                 const char* image, int frameCount, int frameHeight);
