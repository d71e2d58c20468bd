// A canvas whose implementation writes down every call with its arguments, for the contract of
// the canvas front and of the draw mix-ins.
#pragma once

#include "framework/gui/canvas/ZBitmapImp.h"
#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZCanvasImp.h"

#include <memory>
#include <string>
#include <vector>

namespace lx62::gui::test {

struct Call
{
    Call(std::string o = {}, ZRect r = {}, ZPoint p = {}, ZRect s = {}, ZColor c = {}, int v = 0)
        : op(std::move(o)), rect(r), point(p), source(s), color(c), value(v)
    {
    }

    std::string op;
    ZRect rect;   // destination or rectangle
    ZPoint point; // point or source point
    ZRect source; // source rectangle of stretched copies
    ZColor color;
    int value = 0; // alpha, width, style, size index, alignment, count
    std::string text;
    const void* from = nullptr; // the source implementation or bitmap
    std::vector<ZPoint> points;
};

class RecordingCanvasImp : public ZCanvasImp
{
public:
    explicit RecordingCanvasImp(ZRect size = {}) : size(size) {}

    ZCanvasImp* createOffscreen(const ZRect& s) override
    {
        record({"createOffscreen", s});
        return new RecordingCanvasImp(s);
    }
    void saveState() override { record({"saveState"}); }
    void restoreState() override { record({"restoreState"}); }
    void setClipRect(const ZRect& r) override { record({"setClipRect", r}); }
    void setClipEllipse(const ZRect& r) override { record({"setClipEllipse", r}); }
    void resetClip() override { record({"resetClip"}); }
    void erase(const ZRect& r) override { record({"erase", r}); }
    void setColor(const ZColor& c, uint8_t alpha) override
    {
        Call call{"setColor"};
        call.color = c;
        call.value = alpha;
        record(call);
    }
    void setLineWidth(int w) override { record({"setLineWidth", {}, {}, {}, {}, w}); }
    void setLineStyle(int s) override { record({"setLineStyle", {}, {}, {}, {}, s}); }
    void moveTo(const ZPoint& p) override { record({"moveTo", {}, p}); }
    void lineTo(const ZPoint& p) override { record({"lineTo", {}, p}); }
    void frameRect(const ZRect& r) override { record({"frameRect", r}); }
    void fillRect(const ZRect& r) override { record({"fillRect", r}); }
    void framePolygon(const ZPoint* p, int n) override { polygon("framePolygon", p, n); }
    void fillPolygon(const ZPoint* p, int n) override { polygon("fillPolygon", p, n); }
    void setFont(const char* name, int size, int style) override
    {
        Call call{"setFont"};
        call.text = name ? name : "";
        call.value = size * 100 + style;
        record(call);
    }
    void setStandardFont(int index, int style) override
    {
        record({"setStandardFont", {}, {}, {}, {}, index * 100 + style});
    }
    int getFontSize() override { return 12; }
    int getTextWidth(const char*) override { return 0; }
    void drawText(const char* text, const ZRect& r, int alignment) override
    {
        Call call{"drawText", r};
        call.value = alignment;
        call.text = text ? text : "";
        record(call);
    }
    void drawCanvasPlain(ZCanvasImp* s, const ZRect& d, const ZPoint& p) override
    {
        copy("drawCanvasPlain", s, d, p);
    }
    void drawCanvasKeyed(ZCanvasImp* s, const ZRect& d, const ZPoint& p, const ZColor& key) override
    {
        copy("drawCanvasKeyed", s, d, p, key);
    }
    void drawCanvasAlpha(ZCanvasImp* s, const ZRect& d, const ZPoint& p, uint8_t alpha) override
    {
        copy("drawCanvasAlpha", s, d, p, {}, alpha);
    }
    void drawCanvasStretched(ZCanvasImp* s, const ZRect& d, const ZRect& r) override
    {
        stretched("drawCanvasStretched", s, d, r);
    }
    void drawBitmapPlain(ZBitmapImp* b, const ZRect& d, const ZPoint& p) override
    {
        copy("drawBitmapPlain", b, d, p);
    }
    void drawBitmapKeyed(ZBitmapImp* b, const ZRect& d, const ZPoint& p, const ZColor& key) override
    {
        copy("drawBitmapKeyed", b, d, p, key);
    }
    void drawBitmapAlpha(ZBitmapImp* b, const ZRect& d, const ZPoint& p, uint8_t alpha) override
    {
        copy("drawBitmapAlpha", b, d, p, {}, alpha);
    }
    void drawBitmapStretched(ZBitmapImp* b, const ZRect& d, const ZRect& r) override
    {
        stretched("drawBitmapStretched", b, d, r);
    }

    ZRect size;
    std::vector<Call> calls;

private:
    void record(const Call& call) { calls.push_back(call); }
    void polygon(const char* op, const ZPoint* p, int n)
    {
        Call call{op};
        call.points.assign(p, p + n);
        call.value = n;
        record(call);
    }
    void copy(const char* op, const void* from, const ZRect& d, const ZPoint& p, ZColor key = {},
              int alpha = 0)
    {
        Call call{op, d, p};
        call.from = from;
        call.color = key;
        call.value = alpha;
        record(call);
    }
    void stretched(const char* op, const void* from, const ZRect& d, const ZRect& r)
    {
        Call call{op, d};
        call.source = r;
        call.from = from;
        record(call);
    }
};

// A canvas that owns its recording implementation.
class RecordingCanvas : public ZCanvas
{
public:
    RecordingCanvas() : recorder_(std::make_unique<RecordingCanvasImp>()) { imp_ = recorder_.get(); }
    bool isOffscreen() const override { return false; }
    ZCanvasImp* getImp() const override { return imp_; }
    ZCanvasImp* createOffscreenImp(const ZRect& size) override { return imp_->createOffscreen(size); }

    std::vector<Call>& calls() { return recorder_->calls; }
    const Call& last() { return recorder_->calls.back(); }
    RecordingCanvasImp* recorder() const { return recorder_.get(); }

private:
    std::unique_ptr<RecordingCanvasImp> recorder_;
};

class FakeBitmapImp : public ZBitmapImp
{
public:
    FakeBitmapImp(std::string name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height)
    {
    }
    const char* getName() const override { return name_.c_str(); }
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }

private:
    std::string name_;
    int width_;
    int height_;
};

} // namespace lx62::gui::test
