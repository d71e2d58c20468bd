#include "plugins/reverb/editor/ZSReverbGraph.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/reverb/editor/ZSReverbKnob.h"
#include "plugins/reverb/graph/CReverbGraphModel.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"

#include <algorithm>
#include <cmath>

namespace {

namespace geo = ReverbGraphGeometry;

constexpr int32_t kBands = geo::kBandCount;
constexpr int32_t kLength = geo::kTimeLength;
constexpr int32_t kFloorY = geo::kTimeStart.y;
constexpr int32_t kStartX = geo::kTimeStart.x;
constexpr int32_t kEndX = kStartX + kLength;
// The far edge of the floor and the top of the left wall.
constexpr int32_t kFarY = kFloorY - geo::kDepth;
constexpr int32_t kWallTop = kFloorY - geo::kLevelHeight;

constexpr ZColor kOutline[kBands] = {{0, 0, 255}, {0, 139, 255}, {0, 204, 255}};
constexpr ZColor kComb[kBands] = {{6, 10, 176}, {6, 99, 176}, {6, 141, 176}};
// Fill of bands 0, 1, 2 by Diffusion 0..10.
constexpr ZColor kFill[11][kBands] = {
    {{7, 29, 43}, {7, 29, 43}, {7, 29, 43}},     {{7, 27, 57}, {7, 36, 57}, {7, 40, 57}},
    {{7, 25, 70}, {7, 43, 70}, {7, 51, 70}},     {{7, 23, 83}, {7, 50, 83}, {7, 63, 83}},
    {{7, 21, 96}, {7, 57, 96}, {7, 74, 96}},     {{6, 19, 110}, {6, 64, 110}, {6, 85, 110}},
    {{6, 18, 123}, {6, 71, 123}, {6, 96, 123}},  {{6, 16, 136}, {6, 78, 136}, {6, 108, 136}},
    {{6, 14, 149}, {6, 85, 149}, {6, 119, 149}}, {{6, 12, 163}, {6, 92, 163}, {6, 130, 163}},
    {{6, 10, 176}, {6, 99, 176}, {6, 141, 176}},
};
constexpr ZColor kCurveColour{255, 0, 255};
constexpr ZColor kGuideColour{204, 255, 0};

// Levels outside the axis (and NaN) lie on its ends.
float levelOnAxis(float db)
{
    if (!(db > geo::kLevelMinDb)) {
        return static_cast<float>(geo::kLevelMinDb);
    }
    return std::min(db, static_cast<float>(geo::kLevelMaxDb));
}

// Truncated toward zero, limited to lo..hi first (NaN gives lo).
int32_t truncLimited(double v, int32_t lo, int32_t hi)
{
    if (!(v >= lo)) {
        return lo;
    }
    return v >= hi ? hi : static_cast<int32_t>(v);
}

void line(ZCanvas& canvas, const ZPoint& from, const ZPoint& to)
{
    canvas.moveTo(from);
    canvas.lineTo(to);
}

void polyline(ZCanvas& canvas, std::initializer_list<ZPoint> points)
{
    const ZPoint* p = points.begin();
    canvas.moveTo(*p);
    for (++p; p != points.end(); ++p) {
        canvas.lineTo(*p);
    }
}

void square(ZCanvas& canvas, int32_t left, int32_t top)
{
    canvas.frameRect(ZRect{left, top, left + 5, top + 5});
}

} // namespace

ZSReverbGraph::ZSReverbGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag, CReverbGraphModel* model)
    : ZControl(owner, rect, tag), model_(model)
{
    for (int32_t b = 0; b < kBands; ++b) {
        bands_[b].origin = ZPoint{geo::kBandOrigin[b].x, geo::kBandOrigin[b].y};
    }
    setFillRow(10);
    model_->timeSpan = static_cast<float>(geo::kSpanMs[0]);
    model_->pointCount = kLength;
    if (owner != nullptr) {
        if (auto* storage = dynamic_cast<ZSReverbStorage*>(owner->getParameterStorage())) {
            model_->setType(storage->getBuild().type);
        }
    }
    markBands();
}

void ZSReverbGraph::addOverlay(ZPane* pane)
{
    if (pane != nullptr) {
        overlays_.push_back(pane);
    }
}

void ZSReverbGraph::addHandle(ZSReverbKnob* handle)
{
    if (handle != nullptr) {
        handles_.push_back(handle);
    }
}

void ZSReverbGraph::addZoomListener(ZControl* control)
{
    if (control != nullptr) {
        zoomListeners_.push_back(control);
    }
}

void ZSReverbGraph::setSelectedParameter(int32_t index)
{
    const int32_t p = index >= 0 && index <= 10 ? index : kNoSelection;
    if (p == selected_) {
        return;
    }
    // While a handle is dragged the span stays put; Initial Delay works on the 500 ms axis.
    setTemporaryZoom(p == kNoSelection ? -1 : p == 1 ? 0 : zoom_);
    selected_ = p;
    setDirty(true);
}

int32_t ZSReverbGraph::getSelectedParameter() const
{
    return selected_;
}

void ZSReverbGraph::setZoomIndex(int32_t index)
{
    if (index >= 0 && index < geo::kZoomCount) {
        if (index != zoom_ && temporaryZoom_ < 0) {
            applySpan(index);
        }
        zoom_ = index;
    }
    tellZoomListeners();
}

int32_t ZSReverbGraph::getZoomIndex() const
{
    return zoom_;
}

void ZSReverbGraph::setTemporaryZoom(int32_t index)
{
    if (index >= 0 && index < geo::kZoomCount) {
        if (index != temporaryZoom_) {
            applySpan(index);
        }
        temporaryZoom_ = index;
    } else {
        if (zoom_ != temporaryZoom_) {
            applySpan(zoom_);
        }
        temporaryZoom_ = -1;
    }
    tellZoomListeners();
}

int32_t ZSReverbGraph::getEffectiveZoom() const
{
    return temporaryZoom_ >= 0 ? temporaryZoom_ : zoom_;
}

float ZSReverbGraph::getTimeStart() const
{
    return 0.0f;
}

float ZSReverbGraph::getTimeEnd() const
{
    return static_cast<float>(geo::kSpanMs[getEffectiveZoom()]);
}

float ZSReverbGraph::getFrequencyMin() const
{
    return static_cast<float>(geo::kMinHz);
}

float ZSReverbGraph::getFrequencyMax() const
{
    return static_cast<float>(geo::kMaxHz);
}

float ZSReverbGraph::getLevelMin() const
{
    return static_cast<float>(geo::kLevelMinDb);
}

float ZSReverbGraph::getLevelMax() const
{
    return static_cast<float>(geo::kLevelMaxDb);
}

void ZSReverbGraph::computeBandCurve(int32_t band)
{
    Band& b = bands_[band];
    if (!b.dirty) {
        return;
    }
    model_->renderBand(band, b.levels);
    b.points[0] = b.origin;
    for (int32_t i = 0; i < kLength; ++i) {
        const float level = levelOnAxis(b.levels[i]);
        const auto rise = static_cast<int32_t>(-geo::kLevelHeight * (level - geo::kLevelMinDb) /
                                               (geo::kLevelMaxDb - geo::kLevelMinDb));
        b.points[i + 1] = ZPoint{b.origin.x + i, b.origin.y + rise};
    }
    b.points[kLength + 1] = ZPoint{b.origin.x + kLength, b.origin.y};
    b.dirty = false;
}

void ZSReverbGraph::computeDecayTimeCurve()
{
    if (!decayTime_.dirty) {
        return;
    }
    model_->renderDecayTimeCurve(decayTime_.values, kCurvePoints);
    PlaneMap map{};
    map.xAxisY = 0.0f;
    setPlaneMapY(map, kStartX, kFloorY, kEndX, kFarY, kStartX, kFloorY, kStartX + geo::kDepth, kFarY, kLength);
    const double span = getTimeEnd() - getTimeStart();
    for (int32_t i = 0; i < kCurvePoints; ++i) {
        int32_t x = truncLimited(decayTime_.values[i] / span * kLength + kStartX, kStartX, kEndX);
        int32_t y = kFloorY - i;
        mapPlanePoint(map, &x, &y);
        decayTime_.points[i] = ZPoint{x, y};
    }
    decayTime_.dirty = false;
}

void ZSReverbGraph::computeEqCurve()
{
    if (!eq_.dirty) {
        return;
    }
    model_->renderEqCurve(eq_.values, kCurvePoints);
    PlaneMap map{};
    map.yAxisX = 0.0f;
    setPlaneMapX(map, kStartX, kFloorY, kStartX + geo::kDepth, kFloorY - geo::kLevelHeight, kStartX, kFloorY,
                 kStartX + geo::kDepth, kFarY, -geo::kLevelHeight);
    for (int32_t i = 0; i < kCurvePoints; ++i) {
        const float level = levelOnAxis(eq_.values[i]);
        int32_t y = static_cast<int32_t>(kFloorY - (level - geo::kLevelMinDb) / -geo::kLevelMinDb * geo::kLevelHeight);
        y = std::clamp(y, kWallTop, kFloorY);
        int32_t x = kStartX + i;
        mapPlanePoint(map, &x, &y);
        eq_.points[i] = ZPoint{x, y};
    }
    eq_.dirty = false;
}

void ZSReverbGraph::drawBandOutline(ZCanvas& canvas, int32_t band)
{
    // The closed outline through every point, in one call rather than 282 lines.
    Band& b = bands_[band];
    canvas.setColor(b.outline, 255);
    canvas.framePolygon(b.points, kBandPoints);
}

void ZSReverbGraph::fillBand(ZCanvas& canvas, int32_t band)
{
    Band& b = bands_[band];
    canvas.setColor(b.fill, 255);
    canvas.fillPolygon(b.points, kBandPoints);
}

void ZSReverbGraph::drawBandComb(ZCanvas& canvas, int32_t band)
{
    const Band& b = bands_[band];
    canvas.setColor(b.comb, 255);
    for (int32_t k = band + 1; k <= kLength; k += 3) {
        line(canvas, ZPoint{b.points[k].x, b.origin.y}, b.points[k]);
    }
}

void ZSReverbGraph::drawDecayTimeCurve(ZCanvas& canvas)
{
    canvas.setColor(kCurveColour, 255);
    canvas.moveTo(decayTime_.points[0]);
    for (int32_t i = 1; i < kCurvePoints; ++i) {
        canvas.lineTo(decayTime_.points[i]);
    }
}

void ZSReverbGraph::drawEqCurve(ZCanvas& canvas)
{
    canvas.setColor(kCurveColour, 255);
    canvas.moveTo(eq_.points[0]);
    for (int32_t i = 1; i < kCurvePoints; ++i) {
        canvas.lineTo(eq_.points[i]);
    }
}

void ZSReverbGraph::drawSelectionGuide(ZCanvas& canvas)
{
    const ZSReverbKnob* handle = selectedHandle();
    if (handle == nullptr) {
        return;
    }
    const ZPoint a = handle->getAnchor();
    const int32_t x = a.x;
    const int32_t y = a.y;
    canvas.setColor(kGuideColour, 255);
    switch (selected_) {
    case 0:
    case 1:
    case 2: {
        polyline(canvas, {a, {x, kFloorY}, {x + geo::kDepth, kFarY}});
        const int32_t at = std::clamp(x - kStartX, 0, kLength - 1);
        for (const Band& b : bands_) {
            const ZPoint p{b.origin.x + x - kStartX, selected_ == 2 ? b.points[at + 1].y : b.origin.y};
            line(canvas, p, ZPoint{p.x, p.y + 2});
            square(canvas, p.x - 2, p.y - 2);
        }
        break;
    }
    case 3:
        polyline(canvas, {a, {x, kFloorY}, {x + geo::kDepth, kFarY}, {x + geo::kDepth, kFarY - geo::kLevelHeight},
                          {x, kWallTop}, {x, kFloorY}});
        break;
    case 5:
    case 6: {
        const int32_t e = eq_.points[std::clamp(x - kStartX, 0, kCurvePoints - 1)].y;
        line(canvas, a, ZPoint{x, e - 2});
        square(canvas, x - 2, e - 2);
        break;
    }
    case 7:
        line(canvas, a, ZPoint{x, kFarY - 2});
        square(canvas, x - 2, kFarY - 2);
        break;
    case 8:
        polyline(canvas, {a, {x, kFarY}, {x - 88, kFloorY - 2}});
        square(canvas, x - 92, kFloorY - 2);
        break;
    case 9: {
        const int32_t d = decayTime_.points[std::clamp(kFloorY - y, 0, kCurvePoints - 1)].x;
        line(canvas, a, ZPoint{d + 2, y});
        square(canvas, d - 2, y - 2);
        break;
    }
    default:
        break;
    }
}

void ZSReverbGraph::setParameter(int32_t index, float value)
{
    ZControl::setParameter(index, value);
    ZParameterStorageBase* storage = getParameterStorage();
    if (index < 0 || index > 10 || storage == nullptr || index >= storage->getParameterCount()) {
        return;
    }
    const float plain = storage->fromNormalized(index, value);
    if (!std::isfinite(plain)) {
        return;
    }
    const auto step = static_cast<int16_t>(std::clamp(plain, -32768.0f, 32767.0f));
    switch (index) {
    case 0:
        model_->setReverbTime(step);
        break;
    case 1:
        model_->setInitialDelay(step);
        break;
    case 2:
        model_->setDecay(step);
        break;
    case 3:
        model_->setRoomSize(step);
        break;
    case 4:
        model_->setDiffusion(step);
        break;
    case 5:
        model_->setHpf(step);
        break;
    case 6:
        model_->setLpf(step);
        break;
    case 7:
        model_->setHighRatio(step);
        break;
    case 8:
        model_->setLowRatio(step);
        break;
    case 9:
        model_->setLowFreq(step);
        break;
    default:
        model_->setMix(step);
        return;
    }
    switch (index) {
    case 2:
        break;
    case 4:
        setFillRow(std::clamp<int32_t>(step, 0, 10));
        break;
    case 5:
    case 6:
        eq_.dirty = true;
        break;
    default:
        decayTime_.dirty = true;
        break;
    }
    markBands();
}

void ZSReverbGraph::setParameterStorage(ZParameterStorageBase* storage)
{
    ZControl::setParameterStorage(storage);
    reverbStorage_ = dynamic_cast<ZSReverbStorage*>(storage);
}

void ZSReverbGraph::onDraw(ZCanvas& canvas, uint32_t)
{
    for (int32_t b = kBands - 1; b >= 0; --b) {
        computeBandCurve(b);
    }
    computeDecayTimeCurve();
    computeEqCurve();

    ZRect r;
    getRect(r);
    drawAnimFrame(canvas, r, getEffectiveZoom());
    ZPoint origin;
    canvas.getOrigin(origin);
    canvas.setOrigin(ZPoint{origin.x + r.left, origin.y + r.top});
    for (int32_t b = kBands - 1; b >= 0; --b) {
        fillBand(canvas, b);
    }
    for (int32_t b = kBands - 1; b >= 0; --b) {
        drawBandComb(canvas, b);
    }
    for (int32_t b = kBands - 1; b >= 0; --b) {
        drawBandOutline(canvas, b);
    }
    drawDecayTimeCurve(canvas);
    drawEqCurve(canvas);
    drawSelectionGuide(canvas);
    canvas.setOrigin(origin);
}

void ZSReverbGraph::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

void ZSReverbGraph::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    const ZPane* capture = getEditor() != nullptr ? getEditor()->getCapturePane() : nullptr;
    setSelectedParameter(capture != nullptr ? capture->getTag() : kNoSelection);
}

bool ZSReverbGraph::isDirty() const
{
    if (ZControl::isDirty() || decayTime_.dirty || eq_.dirty) {
        return true;
    }
    for (const Band& b : bands_) {
        if (b.dirty) {
            return true;
        }
    }
    const auto dirty = [](const ZPane* pane) { return pane->isVisible() && pane->isDirty(); };
    return std::any_of(overlays_.begin(), overlays_.end(), dirty) ||
           std::any_of(handles_.begin(), handles_.end(), dirty);
}

void ZSReverbGraph::redraw(ZCanvas& canvas, uint32_t time)
{
    ZControl::redraw(canvas, time);
    for (ZPane* pane : overlays_) {
        pane->redraw(canvas, time);
    }
    for (ZSReverbKnob* handle : handles_) {
        handle->redraw(canvas, time);
    }
}

bool ZSReverbGraph::onMouseDown(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZSReverbGraph::onMouseWheel(ZEvent&, const ZPoint&, int, uint32_t)
{
    return false;
}

bool ZSReverbGraph::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

void ZSReverbGraph::applySpan(int32_t index)
{
    model_->timeSpan = static_cast<float>(geo::kSpanMs[index]);
    decayTime_.dirty = true;
    markBands();
}

void ZSReverbGraph::markBands()
{
    for (Band& b : bands_) {
        b.dirty = true;
    }
}

void ZSReverbGraph::setFillRow(int32_t diffusion)
{
    for (int32_t b = 0; b < kBands; ++b) {
        bands_[b].outline = kOutline[b];
        bands_[b].comb = kComb[b];
        bands_[b].fill = kFill[diffusion][b];
    }
}

void ZSReverbGraph::tellZoomListeners()
{
    for (ZControl* control : zoomListeners_) {
        control->setStepIndex(getEffectiveZoom());
    }
}

ZSReverbKnob* ZSReverbGraph::selectedHandle() const
{
    for (ZSReverbKnob* handle : handles_) {
        if (handle->getTag() == selected_) {
            return handle;
        }
    }
    return nullptr;
}

ZSReverbGraph* createReverbGraph(ZGuiEditor* editor, const ZRect& rect, int32_t tag, CReverbGraphModel* model,
                                 const char* image, int frameCount, int frameHeight)
{
    auto* graph = new ZSReverbGraph(editor, rect, tag, model);
    graph->setAnimStrip(editor->getBitmap(image), frameCount, frameHeight, ZPoint{0, 0});
    return graph;
}
