#include "plugins/reverb/editor/ZSReverbKnob.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/reverb/dsp/ReverbValues.h"
#include "plugins/reverb/editor/ReverbMapping.h"
#include "plugins/reverb/editor/ZSReverbGraph.h"
#include "plugins/reverb/graph/CReverbGraphModel.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"

#include <algorithm>
#include <cmath>

using namespace reverbmap;

namespace {

// A handle's tag is its parameter's index.
using enum reverb::ParameterIndex;

constexpr double kInitialDelayAxisMs = 500.0;
constexpr int32_t kDiffusionMax = 10;

bool followsItsOwnValue(int32_t tag)
{
    return tag == kHpf || tag == kLpf || tag == kLowFreq;
}

double frequencyOf(int32_t tag, float step)
{
    switch (tag) {
    case kHpf:
        return ReverbValues::hpfHz(step);
    case kLpf:
        return ReverbValues::lpfHz(step);
    default:
        return ReverbValues::lowFreqHz(step);
    }
}

double unit(double v)
{
    return v > 0.0 ? std::min(v, 1.0) : 0.0;
}

} // namespace

ZSReverbKnob::ZSReverbKnob(ZGuiEditor* owner, const ZRect& rect, int32_t tag, CReverbGraphModel* model,
                           ZSReverbGraph* graph)
    : ZControl(owner, rect, tag), model_(model), graph_(graph)
{
    graph_->addHandle(this);
}

void ZSReverbKnob::setGeometry(const ZRect& image, const ZPoint& anchor, const ZPoint& trackStart,
                               const ZPoint& trackEnd)
{
    image_ = image;
    anchor_ = anchor;
    trackStart_ = trackStart;
    trackEnd_ = trackEnd;
    setDirty(true);
}

void ZSReverbKnob::setTextRect(const ZRect& rect)
{
    textRect_ = rect;
    setDirty(true);
}

void ZSReverbKnob::getHandleRect(ZRect& out) const
{
    const CReverbDecayCurve& curve = model_->currentCurve();
    const double sx = trackStart_.x;
    const double ex = trackEnd_.x;
    double t = 0.0;
    int32_t x = 0;
    int32_t y = trackStart_.y;
    switch (getTag()) {
    case kInitialDelay:
        x = mapRangeInt(curve.getInitialDelay(), 0.0, kInitialDelayAxisMs, sx, ex);
        break;
    case kDiffusion:
        x = mapRangeInt(model_->getDiffusion(), 0.0, kDiffusionMax, sx, ex);
        break;
    case kHpf:
    case kLpf:
    case kLowFreq: {
        const double f = frequencyOf(getTag(), getPlainValue());
        x = mapLogInverseInt(f, graph_->getFrequencyMin(), graph_->getFrequencyMax(), sx, ex);
        y = mapRangeInt(x, sx, ex, trackStart_.y, trackEnd_.y);
        break;
    }
    default:
        switch (getTag()) {
        case kReverbTime:
            t = curve.reverbEndTime();
            break;
        case kDecay:
            t = model_->peakTimeOnGrid();
            break;
        case kRoomSize:
            t = curve.roomSizeTime();
            break;
        case kHighRatio:
            t = curve.highRatioTime();
            break;
        default:
            t = curve.lowRatioTime();
            break;
        }
        x = mapRangeInt(t, graph_->getTimeStart(), graph_->getTimeEnd(), sx, ex);
        break;
    }
    x = std::clamp(x, std::min(trackStart_.x, trackEnd_.x), std::max(trackStart_.x, trackEnd_.x));
    y = std::clamp(y, std::min(trackStart_.y, trackEnd_.y), std::max(trackStart_.y, trackEnd_.y));
    out = ZRect{x + image_.left, y + image_.top, x + image_.right, y + image_.bottom};
}

ZPoint ZSReverbKnob::getAnchor() const
{
    ZRect r;
    getHandleRect(r);
    return ZPoint{r.left + anchor_.x, r.top + anchor_.y};
}

bool ZSReverbKnob::isActive() const
{
    const CReverbDecayCurve& curve = model_->currentCurve();
    const float end = graph_->getTimeEnd();
    switch (getTag()) {
    case kRoomSize:
        return curve.roomSizeAt(end) > 0.0f;
    case kHighRatio:
        return curve.highRatioAt(end) > 1.0f;
    case kLowRatio:
        return curve.lowRatioAt(end) > 1.0f;
    default:
        return true;
    }
}

void ZSReverbKnob::drawHandle(ZCanvas& canvas)
{
    const int frame = !isActive() ? 2 : graph_->getSelectedParameter() == getTag() ? 1 : 0;
    ZRect own;
    getRect(own);
    ZRect handle;
    getHandleRect(handle);
    const ZRect at{own.left + handle.left, own.top + handle.top, own.left + handle.right, own.top + handle.bottom};
    drawAnimFrame(canvas, at, frame);

    char text[256] = {};
    normalizedToText(getValue(), text, 255);
    ZFontStyle font;
    getFontStyle(font);
    font.source.x = frame * font.glyphWidth;
    setFontStyle(font);
    drawFontText(canvas,
                 ZRect{at.left + textRect_.left, at.top + textRect_.top, at.left + textRect_.right,
                       at.top + textRect_.bottom},
                 text);
}

void ZSReverbKnob::onDraw(ZCanvas& canvas, uint32_t)
{
    drawHandle(canvas);
}

void ZSReverbKnob::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    drawHandle(canvas);
}

bool ZSReverbKnob::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!isActive()) {
        return false;
    }
    ZRect handle;
    getHandleRect(handle);
    handleAtPress_ = ZPoint{handle.left - image_.left, handle.top - image_.top};
    mouseAtPress_ = point;
    lastMouse_ = point;
    pressed_ = true;
    forgetHeldValue();
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZSReverbKnob::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & 1) || !pressed_) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    if (point == lastMouse_) {
        return true;
    }
    const int32_t step = stepAt(point.x + handleAtPress_.x - mouseAtPress_.x, point.y + handleAtPress_.y - mouseAtPress_.y);
    if (step != currentStep()) {
        broadcastHeldOnce(toNormalized(static_cast<float>(step)));
    }
    lastMouse_ = point;
    return true;
}

bool ZSReverbKnob::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    pressed_ = false;
    handleAtPress_ = mouseAtPress_ = lastMouse_ = ZPoint{};
    return false;
}

int ZSReverbKnob::onHitTest(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    ZRect own;
    getRect(own);
    ZRect handle;
    getHandleRect(handle);
    return handle.contains(point.x - own.left, point.y - own.top) ? 1 : 0;
}

int32_t ZSReverbKnob::stepAt(int32_t x, int32_t y) const
{
    // Off the ends of its track a handle stands at the end: times never fall below the span's
    // start, so no position reaches a logarithm of nothing.
    const double u = unit(mapRange(x, trackStart_.x, trackEnd_.x, 0.0, 1.0));
    const double v = trackStart_.y == trackEnd_.y ? 0.0 : unit(mapRange(y, trackStart_.y, trackEnd_.y, 0.0, 1.0));
    const auto t = static_cast<float>(mapRange(u, 0.0, 1.0, graph_->getTimeStart(), graph_->getTimeEnd()));
    const auto f = static_cast<float>(mapLog(u + v, 0.0, 2.0, graph_->getFrequencyMin(), graph_->getFrequencyMax()));
    const CReverbDecayCurve& curve = model_->currentCurve();
    switch (getTag()) {
    case kReverbTime:
        return curve.reverbTimeStepAt(t);
    case kInitialDelay:
        return curve.initialDelayStepAt(static_cast<float>(mapRange(u, 0.0, 1.0, 0.0, kInitialDelayAxisMs)));
    case kDecay:
        return curve.decayStepAt(t);
    case kRoomSize:
        return curve.roomSizeStepAt(t);
    case kHighRatio:
        return curve.highRatioStepAt(t);
    case kLowRatio:
        return curve.lowRatioStepAt(t);
    case kDiffusion:
        return roundAway(u * kDiffusionMax);
    case kHpf:
        return static_cast<int32_t>(ReverbValues::nearestHpfStep(f));
    case kLpf:
        return static_cast<int32_t>(ReverbValues::nearestLpfStep(f));
    default:
        return static_cast<int32_t>(ReverbValues::nearestLowFreqStep(f));
    }
}

int32_t ZSReverbKnob::currentStep() const
{
    if (followsItsOwnValue(getTag())) {
        return roundAway(getPlainValue());
    }
    return model_->getStep(getTag());
}

ZSReverbKnob* createReverbKnob(ZGuiEditor* editor, const ZRect& rect, int32_t tag, CReverbGraphModel* model,
                               ZSReverbGraph* graph, const ZRect& image, const ZPoint& anchor,
                               const ZPoint& trackStart, const ZPoint& trackEnd, const ZRect& textRect,
                               const char* strip, int frameCount, int frameHeight, const char* font,
                               const char* glyphMap, int glyphWidth, int glyphHeight, int alignment)
{
    auto* knob = new ZSReverbKnob(editor, rect, tag, model, graph);
    knob->setGeometry(image, anchor, trackStart, trackEnd);
    knob->setTextRect(textRect);
    ZBitmap* frames = editor->getBitmap(strip);
    ZBitmap* glyphs = editor->getBitmap(font);
    knob->setAnimStrip(frames, frameCount, frameHeight, ZPoint{0, 0});
    knob->setDisabledAnimStrip(frames, frameCount, frameHeight, ZPoint{0, 0});
    knob->setFontBitmap(glyphs, glyphMap, glyphWidth, glyphHeight, alignment, ZPoint{0, 0});
    knob->setDisabledFontBitmap(glyphs, glyphMap, glyphWidth, glyphHeight, alignment, ZPoint{0, 0});
    return knob;
}
