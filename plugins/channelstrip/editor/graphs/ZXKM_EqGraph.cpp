#include "plugins/channelstrip/editor/graphs/ZXKM_EqGraph.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "platform/text/Text.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/channelstrip/editor/graphs/GraphRect.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_GuideHost.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using lx62::chstrip::ZChannel_StripStorage;

namespace {

constexpr int kShift = 1;
constexpr int kAlt = 4;
constexpr int kCursorArrow = 0;
constexpr int kCursorHand = 1;
// Pixels the pointer must travel before a shift-drag chooses its axis.
constexpr int kAxisThreshold = 3;

} // namespace

const ZXKM_EqGraph::BandParameters ZXKM_EqGraph::kBands[kBandCount] = {
    {ZPane::kNoTag, ZPane::kNoTag, ZPane::kNoTag},
    {kCsLowGain, ZPane::kNoTag, kCsLowFrequency},
    {kCsMidGain, kCsMidQ, kCsMidFrequency},
    {kCsHighGain, ZPane::kNoTag, kCsHighFrequency},
};

ZXKM_EqGraph::ZXKM_EqGraph(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag), plot_(rect)
{
    styles_[0].lineWidth = 2;
    setResetClickEnabled(false);
    setFineDragEnabled(false);
    buildFreqTable();
}

ZXKM_EqGraph::~ZXKM_EqGraph()
{
    freeFreqTable();
    core_ = nullptr;
}

// --- Settings ------------------------------------------------------------------------------------

void ZXKM_EqGraph::setPlotRect(const ZRect& rect)
{
    plot_ = rect;
    buildFreqTable();
}

void ZXKM_EqGraph::setBitmaps(ZBitmap* normal, ZBitmap* disabled)
{
    normalBitmap_ = normal;
    disabledBitmap_ = disabled;
}

void ZXKM_EqGraph::setBandStyle(int band, int lineWidth, const ZColor& normal, const ZColor& highlight,
                                const ZColor& disabled, uint8_t alpha)
{
    if (band < 0 || band >= kBandCount) {
        return;
    }
    styles_[static_cast<size_t>(band)] = BandStyle{normal, highlight, disabled, alpha, lineWidth};
}

void ZXKM_EqGraph::setMarkerRect(const ZRect& rect, int disabledRow)
{
    marker_ = rect;
    disabledMarkerRow_ = disabledRow;
}

void ZXKM_EqGraph::setMarkerBitmaps(ZBitmap* low, ZBitmap* mid, ZBitmap* high)
{
    markerBitmaps_[0] = low;
    markerBitmaps_[1] = mid;
    markerBitmaps_[2] = high;
}

void ZXKM_EqGraph::setCore(Channel_Strip* core)
{
    core_ = core;
    curvesValid_ = false;
}

void ZXKM_EqGraph::buildFreqTable()
{
    freeFreqTable();
    columnCount_ = std::max(plot_.width(), 0);
    frequencies_.resize(static_cast<size_t>(columnCount_));
    for (int i = 0; i < columnCount_; ++i) {
        frequencies_[static_cast<size_t>(i)] = xToFreq(plot_.left + i);
    }
    curvesValid_ = false;
}

void ZXKM_EqGraph::freeFreqTable()
{
    frequencies_.clear();
    frequencies_.shrink_to_fit();
    columnCount_ = 0;
    curvesValid_ = false;
}

// --- Axes ----------------------------------------------------------------------------------------

int ZXKM_EqGraph::freqToX(double hz) const
{
    return ChStripGraphGeometry::eqFreqToX(toGraphGeometry(plot_), hz);
}

double ZXKM_EqGraph::xToFreq(int x) const
{
    return ChStripGraphGeometry::eqXToFreq(toGraphGeometry(plot_), x);
}

int ZXKM_EqGraph::dbToY(double db) const
{
    return ChStripGraphGeometry::eqDbToY(toGraphGeometry(plot_), db);
}

double ZXKM_EqGraph::yToDb(int y) const
{
    const double span = plot_.top - (plot_.bottom - 1);
    return (y - (plot_.bottom - 1)) / span * (2 * ChStripGraphGeometry::kEqRangeDb) -
           ChStripGraphGeometry::kEqRangeDb;
}

void ZXKM_EqGraph::frequencyText(double hz, char* buffer, size_t size)
{
    const double f = std::clamp(hz, ChStripGraphGeometry::kEqMinHz, ChStripGraphGeometry::kEqMaxHz);
    std::string text;
    if (f < 1000.0) {
        text = lx62::text::format("%.1f", f);
    } else if (f < 10000.0) {
        text = lx62::text::format("%.2fk", f / 1000.0);
    } else {
        text = lx62::text::format("%.1fk", f / 1000.0);
    }
    std::snprintf(buffer, size, "%s", text.c_str());
}

ZChannel_StripStorage* ZXKM_EqGraph::storage() const
{
    return dynamic_cast<ZChannel_StripStorage*>(getParameterStorage());
}

// With the device attached the device reads the text, so the value lands on its nearest step;
// without one the strip's own texts give the nearest step (a step number is no frequency).
float ZXKM_EqGraph::xToPlain(int32_t parameter, int x)
{
    ZChannel_StripStorage* s = storage();
    if (!s) {
        return 0.0f;
    }
    const double f = std::clamp(xToFreq(x), ChStripGraphGeometry::kEqMinHz, ChStripGraphGeometry::kEqMaxHz);
    if (!s->getProvider()) {
        return s->displayToPlain(parameter, f);
    }
    char text[32];
    frequencyText(f, text, sizeof text);
    float plain = 0.0f;
    s->textToPlain(parameter, text, &plain);
    return plain;
}

float ZXKM_EqGraph::yToPlain(int32_t parameter, int y)
{
    ZChannel_StripStorage* s = storage();
    if (!s) {
        return 0.0f;
    }
    const double db = yToDb(y);
    if (!s->getProvider()) {
        return s->displayToPlain(parameter, db);
    }
    float plain = 0.0f;
    s->textToPlain(parameter, lx62::text::format("%f", db).c_str(), &plain);
    return plain;
}

// --- State ---------------------------------------------------------------------------------------

int ZXKM_EqGraph::getSelectedBand() const
{
    return selectedBand_;
}

void ZXKM_EqGraph::setSelectedBand(int band)
{
    if (band != selectedBand_) {
        selectedBand_ = band;
        setDirty(true);
    }
}

bool ZXKM_EqGraph::isHovered(int band) const
{
    return band == hoverBand_;
}

bool ZXKM_EqGraph::isActive(int band) const
{
    return band == selectedBand_ || (selectedBand_ == 0 && band >= 0 && band < kBandCount);
}

void ZXKM_EqGraph::notify(bool on)
{
    broadcastInt(on ? 1 : 0, reinterpret_cast<intptr_t>(this));
}

void ZXKM_EqGraph::clearInputFlags()
{
    dragging_ = false;
    keyBusy_ = false;
}

void ZXKM_EqGraph::endKeyControl()
{
    if (keyBusy_) {
        dragMode_ = 0;
        keyBusy_ = false;
        notify(false);
    }
    lastDragMode_ = 0;
    keyboardBand_ = -1;
}

void ZXKM_EqGraph::setHover(ZEvent& event, int cursorKind, int band)
{
    if (cursorKind != cursorKind_) {
        cursorKind_ = cursorKind;
        event.setCursor(cursorKind);
    }
    if (band != hoverBand_) {
        hoverBand_ = band;
        setDirty(true);
    }
}

void ZXKM_EqGraph::setParameter(int32_t tag, float value)
{
    ZControl::setParameter(tag, value);
    if (tag >= kCsHighFrequency && tag <= kCsLowGain) {
        setDirty(true);
    }
}

// --- Curves and markers --------------------------------------------------------------------------

void ZXKM_EqGraph::refreshCurves()
{
    if (!core_) {
        return;
    }
    const ChannelStripGraphSnapshot& snapshot = core_->graphSnapshot();
    if (curvesValid_ && snapshot.generation == drawnGeneration_) {
        return;
    }
    for (int band = 0; band < kBandCount; ++band) {
        std::vector<ZPoint>& line = lines_[static_cast<size_t>(band)];
        line.resize(static_cast<size_t>(columnCount_));
        for (int i = 0; i < columnCount_; ++i) {
            const double db = snapshot.eqResponseDb(frequencies_[static_cast<size_t>(i)], band);
            line[static_cast<size_t>(i)] = ZPoint{plot_.left + i, dbToY(db)};
        }
    }
    // The whole EQ closed along the 0 dB line just outside the plot.
    area_.resize(static_cast<size_t>(columnCount_) + 2);
    const int zero = dbToY(0.0);
    area_.front() = ZPoint{plot_.left - 1, zero};
    std::copy(lines_[0].begin(), lines_[0].end(), area_.begin() + 1);
    area_.back() = ZPoint{plot_.right + 1, zero};
    for (int band = 1; band < kBandCount; ++band) {
        markerPoints_[static_cast<size_t>(band - 1)] =
            ZPoint{freqToX(snapshot.bandFrequency(band)), dbToY(snapshot.bandGain(band))};
    }
    drawnGeneration_ = snapshot.generation;
    curvesValid_ = true;
}

ZColor ZXKM_EqGraph::bandColour(int band) const
{
    const BandStyle& s = styles_[static_cast<size_t>(std::clamp(band, 0, kBandCount - 1))];
    if (!isEnabled()) {
        return s.disabled;
    }
    return isActive(band) || isHovered(band) ? s.highlight : s.normal;
}

void ZXKM_EqGraph::drawBandLine(ZCanvas& canvas, int band)
{
    const std::vector<ZPoint>& line = lines_[static_cast<size_t>(band)];
    if (line.empty()) {
        return;
    }
    canvas.setColor(bandColour(band), 255);
    canvas.setLineWidth(styles_[static_cast<size_t>(band)].lineWidth);
    canvas.moveTo(line[0]);
    for (size_t i = 1; i < line.size(); ++i) {
        canvas.lineTo(line[i]);
    }
}

void ZXKM_EqGraph::drawCurves(ZCanvas& canvas)
{
    if (!core_ || columnCount_ <= 0) {
        return;
    }
    refreshCurves();
    canvas.setClipRect(plot_);
    const BandStyle& whole = styles_[0];
    canvas.setColor(whole.highlight, whole.alpha);
    canvas.setLineWidth(whole.lineWidth);
    canvas.fillPolygon(area_.data(), static_cast<int>(area_.size()));
    // The selected and the hovered band go last, on top of the others.
    auto inFront = [this](int band) { return band == selectedBand_ || band == hoverBand_; };
    for (int band = kBandCount - 1; band >= 0; --band) {
        if (!inFront(band)) {
            drawBandLine(canvas, band);
        }
    }
    for (int band = kBandCount - 1; band >= 0; --band) {
        if (inFront(band)) {
            drawBandLine(canvas, band);
        }
    }
    canvas.resetClip();
}

ZRect ZXKM_EqGraph::markerRect(int band)
{
    if (band < 1 || band > 3 || !core_) {
        return ZRect{};
    }
    refreshCurves();
    const int mw = marker_.width();
    const int mh = marker_.height();
    const ZPoint centre = markerPoints_[static_cast<size_t>(band - 1)];
    const int left = centre.x - mw / 2;
    const int top = centre.y - mh / 2;
    return ZRect{left, top, left + mw, top + mh};
}

void ZXKM_EqGraph::drawMarkers(ZCanvas& canvas)
{
    const int mh = marker_.height();
    for (int band = 1; band <= 3; ++band) {
        ZBitmap* bitmap = markerBitmaps_[band - 1];
        if (!bitmap || !core_) {
            continue;
        }
        const int row = !isEnabled() ? disabledMarkerRow_ : (isActive(band) ? 1 : 0);
        canvas.drawBitmap(*bitmap, markerRect(band), ZPoint{0, row * mh});
    }
}

int16_t ZXKM_EqGraph::hitMarker(const ZPoint& point)
{
    for (int band = 3; band >= 1; --band) {
        const ZRect r = markerRect(band);
        if (r.isZero()) {
            continue;
        }
        if (point.x >= r.left - 2 && point.x < r.right + 2 && point.y >= r.top - 2 && point.y < r.bottom + 2) {
            return static_cast<int16_t>(band);
        }
    }
    return -1;
}

void ZXKM_EqGraph::onDraw(ZCanvas& canvas, uint32_t)
{
    if (normalBitmap_) {
        ZRect r;
        getDrawRect(r);
        canvas.drawBitmap(*normalBitmap_, r, ZPoint{0, 0});
    }
    drawCurves(canvas);
    drawMarkers(canvas);
}

void ZXKM_EqGraph::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    if (disabledBitmap_) {
        ZRect r;
        getDrawRect(r);
        canvas.drawBitmap(*disabledBitmap_, r, ZPoint{0, 0});
    }
    drawCurves(canvas);
    drawMarkers(canvas);
}

// --- Input ---------------------------------------------------------------------------------------

void ZXKM_EqGraph::resetDrag()
{
    anchor_ = last_ = ZPoint{};
    dragMode_ = 0;
    gainParameter_ = qParameter_ = frequencyParameter_ = kNoTag;
    startGain_ = startQ_ = startFrequency_ = 0.0f;
    sentWhileHeld_.clear();
}

void ZXKM_EqGraph::readStartValues(bool gainAndFrequency, bool q)
{
    ZChannel_StripStorage* s = storage();
    if (!s) {
        return;
    }
    if (gainAndFrequency) {
        startGain_ = gainParameter_ >= 0 ? s->currentDeviceDisplayValue(gainParameter_) : 0.0f;
        startFrequency_ = frequencyParameter_ >= 0 ? s->currentDeviceDisplayValue(frequencyParameter_) : 0.0f;
    }
    if (q && qParameter_ >= 0) {
        startQ_ = s->fromNormalized(qParameter_, s->getNormalized(qParameter_));
    }
}

void ZXKM_EqGraph::sendPlain(int32_t parameter, float plain)
{
    ZChannel_StripStorage* s = storage();
    if (!s || parameter < 0) {
        return;
    }
    plain = std::clamp(plain, s->getMinimum(parameter), s->getMaximum(parameter));
    const float normalized = s->toNormalized(parameter, plain);
    const float current = s->getNormalized(parameter);
    if (normalized == current) {
        return;
    }
    if (dragging_) {
        const auto sent = std::find_if(sentWhileHeld_.begin(), sentWhileHeld_.end(),
                                       [&](const auto& entry) { return entry.first == parameter; });
        if (sent == sentWhileHeld_.end()) {
            sentWhileHeld_.emplace_back(parameter, normalized);
        } else if (sent->second == normalized) {
            return;
        } else {
            sent->second = normalized;
        }
    }
    broadcast(parameter, normalized);
}

void ZXKM_EqGraph::stepParameter(int32_t parameter, int steps)
{
    ZChannel_StripStorage* s = storage();
    if (!s || parameter < 0) {
        return;
    }
    sendPlain(parameter, s->fromNormalized(parameter, s->getNormalized(parameter)) + static_cast<float>(steps));
}

bool ZXKM_EqGraph::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t)
{
    resetDrag();
    anchor_ = last_ = point;
    const int band = hitMarker(point);
    if (!(buttons & ZPane::kLeftButton) || keyBusy_ || dragging_ || band == -1) {
        return false;
    }
    dragging_ = true;
    setHover(event, kCursorHand, band);
    setSelectedBand(band);
    notify(true);
    const BandParameters& p = kBands[band];
    gainParameter_ = p.gain;
    qParameter_ = p.q;
    frequencyParameter_ = p.frequency;
    readStartValues(true, true);
    dragMode_ = kDragFree;
    if (modifiers & kShift) {
        dragMode_ = 0;
    } else if ((modifiers & kAlt) && qParameter_ != kNoTag) {
        dragMode_ = kDragQ;
    }
    return true;
}

bool ZXKM_EqGraph::onMouseMoved(ZEvent&, const ZPoint& point, int, int modifiers, uint32_t)
{
    if (!dragging_) {
        return false;
    }
    if (dragMode_ == kDragFree) {
        if (modifiers & kShift) {
            anchor_ = point;
            dragMode_ = 0;
            readStartValues(true, false);
        } else if ((modifiers & kAlt) && qParameter_ != kNoTag) {
            anchor_ = point;
            dragMode_ = kDragQ;
            readStartValues(false, true);
        }
    }
    if (dragMode_ == 0 && !(point == last_)) {
        const int dx = std::abs(point.x - anchor_.x);
        const int dy = std::abs(point.y - anchor_.y);
        if (dy >= dx && dy > kAxisThreshold) {
            dragMode_ = kDragGain;
        } else if (dx >= dy && dx > kAxisThreshold) {
            dragMode_ = kDragFrequency;
        }
    }
    if ((dragMode_ & kDragFrequency) && point.x != last_.x) {
        sendPlain(frequencyParameter_,
                  xToPlain(frequencyParameter_, point.x + freqToX(startFrequency_) - anchor_.x));
    }
    if ((dragMode_ & kDragGain) && point.y != last_.y) {
        sendPlain(gainParameter_, yToPlain(gainParameter_, point.y + dbToY(startGain_) - anchor_.y));
    }
    if ((dragMode_ & kDragQ) && !(point == last_)) {
        sendPlain(qParameter_,
                  static_cast<float>(point.x - anchor_.x) + startQ_ + static_cast<float>(anchor_.y - point.y));
    }
    last_ = point;
    return true;
}

bool ZXKM_EqGraph::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    if (dragging_) {
        lastDragMode_ = dragMode_;
        keyboardBand_ = selectedBand_;
        notify(false);
        resetDrag();
        dragging_ = false;
    }
    return false;
}

bool ZXKM_EqGraph::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    const int band = hitMarker(point);
    if (keyBusy_ || dragging_ || band == -1) {
        return ZControl::onMouseWheel(event, point, distance, time);
    }
    dragMode_ = lastDragMode_ = kDragFree;
    keyboardBand_ = band;
    if (selectedBand_ != -1 && selectedBand_ != band) {
        notify(false);
    }
    setSelectedBand(band);
    notify(true);
    stepParameter(kBands[band].gain, distance);
    return true;
}

bool ZXKM_EqGraph::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    dragMode_ = 0;
    int steps = 0;
    bool onGain = true;
    switch (keyCode) {
    case kKeyPageDown:
        steps = -10;
        break;
    case kKeyPageUp:
        steps = 10;
        break;
    case kKeyArrowUp:
        steps = 1;
        break;
    case kKeyArrowDown:
        steps = -1;
        break;
    case kKeyArrowLeft:
        steps = -1;
        onGain = false;
        break;
    case kKeyArrowRight:
        steps = 1;
        onGain = false;
        break;
    default:
        break;
    }
    if (steps == 0 || lastDragMode_ == 0 || keyboardBand_ < 0 || keyboardBand_ >= kBandCount || dragging_) {
        return ZControl::onKeyDown(event, character, modifiers, keyCode, time);
    }
    if (!keyBusy_) {
        keyBusy_ = true;
        setSelectedBand(keyboardBand_);
        notify(true);
    }
    const BandParameters& p = kBands[keyboardBand_];
    const int32_t parameter = onGain ? p.gain : ((lastDragMode_ & kDragQ) ? p.q : p.frequency);
    if (parameter != kNoTag) {
        stepParameter(parameter, steps);
    }
    return true;
}

bool ZXKM_EqGraph::onKeyUp(ZEvent&, char, int, int, uint32_t)
{
    if (keyBusy_) {
        dragMode_ = 0;
        keyBusy_ = false;
        notify(false);
    }
    return false;
}

void ZXKM_EqGraph::onIdle(ZEvent& event, const ZPoint& point, int, int, uint32_t)
{
    if (core_ && (!curvesValid_ || core_->graphSnapshot().generation != drawnGeneration_)) {
        setDirty(true);
    }
    if (!isMouseEnabled()) {
        if (cursorKind_ == kCursorHand) {
            setHover(event, kCursorArrow, -1);
        }
        return;
    }
    if (dragging_) {
        return;
    }
    ZGuiEditor* editor = getEditor();
    const auto* host = dynamic_cast<const ZXKM_GuideHost*>(editor);
    bool interferes = true;
    if (host) {
        const ZPane* capture = editor->getCapturePane();
        interferes = capture ? capture->getTag() != getTag() : host->anyGuideOpen();
    }
    if (interferes) {
        setHover(event, kCursorArrow, -1);
        return;
    }
    const int band = hitMarker(point);
    setHover(event, band != -1 ? kCursorHand : kCursorArrow, band);
    if (band == -1 && dragMode_ != 0) {
        dragMode_ = 0;
        notify(false);
    }
}

ZXKM_EqGraph* createEqGraph(ZGuiEditor* owner, const ZRect& rect, const ZRect& plot, int32_t tag,
                            ZBitmap* normal, ZBitmap* disabled, const ZRect& markerRect, int disabledMarkerRow,
                            ZBitmap* low, ZBitmap* mid, ZBitmap* high)
{
    auto* graph = new ZXKM_EqGraph(owner, rect, tag);
    graph->setPlotRect(plot);
    graph->setBitmaps(normal, disabled);
    graph->setMarkerRect(markerRect, disabledMarkerRow);
    graph->setMarkerBitmaps(low, mid, high);
    return graph;
}
