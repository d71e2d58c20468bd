#include "framework/gui/canvas/ZCanvas.h"

#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZCanvasImp.h"

namespace {

ZPoint offset(ZPoint p, const ZPoint& by)
{
    p.x += by.x;
    p.y += by.y;
    return p;
}

ZRect offset(ZRect r, const ZPoint& by)
{
    r.left += by.x;
    r.top += by.y;
    r.right += by.x;
    r.bottom += by.y;
    return r;
}

// Puts a polygon's points back however the call ends.
class PolygonOffset
{
public:
    PolygonOffset(ZPoint* points, int count, const ZPoint& by) : points_(points), count_(count), by_(by)
    {
        for (int i = 0; i < count_; ++i) {
            points_[i].x += by_.x;
            points_[i].y += by_.y;
        }
    }
    ~PolygonOffset()
    {
        for (int i = 0; i < count_; ++i) {
            points_[i].x -= by_.x;
            points_[i].y -= by_.y;
        }
    }
    PolygonOffset(const PolygonOffset&) = delete;
    PolygonOffset& operator=(const PolygonOffset&) = delete;

private:
    ZPoint* points_;
    int count_;
    ZPoint by_;
};

} // namespace

void ZCanvas::setOrigin(const ZPoint& origin)
{
    origin_ = origin;
}

void ZCanvas::getOrigin(ZPoint& out) const
{
    out = origin_;
}

void ZCanvas::removeOrigin(ZPoint& point) const
{
    point.x -= origin_.x;
    point.y -= origin_.y;
}

void ZCanvas::applyOrigin(ZPoint& point) const
{
    point.x += origin_.x;
    point.y += origin_.y;
}

void ZCanvas::removeOrigin(ZRect& rect) const
{
    rect = offset(rect, ZPoint{-origin_.x, -origin_.y});
}

void ZCanvas::applyOrigin(ZRect& rect) const
{
    rect = offset(rect, origin_);
}

void ZCanvas::setDirty(bool dirty)
{
    dirty_ = dirty;
}

bool ZCanvas::isDirty() const
{
    return dirty_;
}

void ZCanvas::setTransparentColor(const ZColor& color)
{
    transparentColor_ = color;
    transparent_ = true;
}

void ZCanvas::getTransparentColor(ZColor& out) const
{
    out = transparentColor_;
}

void ZCanvas::setTransparent(bool transparent)
{
    transparent_ = transparent;
}

bool ZCanvas::isTransparent() const
{
    return transparent_;
}

void ZCanvas::saveState()
{
    imp_->saveState();
}

void ZCanvas::restoreState()
{
    imp_->restoreState();
}

void ZCanvas::setClipRect(const ZRect& rect)
{
    const ZRect placed = offset(rect, origin_);
    if (limit_.isEmpty()) {
        imp_->setClipRect(placed);
        return;
    }
    // Nothing of the limit: a clip of no area, so that nothing is drawn.
    const ZRect cut = placed.intersected(limit_);
    imp_->setClipRect(cut.isEmpty() ? ZRect{limit_.left, limit_.top, limit_.left, limit_.top} : cut);
}

void ZCanvas::setClipLimit(const ZRect& area)
{
    limit_ = area.isEmpty() ? ZRect{} : offset(area, origin_);
    if (!limit_.isEmpty()) {
        imp_->setClipRect(limit_);
    }
}

void ZCanvas::setClipEllipse(const ZRect& rect)
{
    imp_->setClipEllipse(offset(rect, origin_));
}

void ZCanvas::resetClip()
{
    if (limit_.isEmpty()) {
        imp_->resetClip();
    } else {
        imp_->setClipRect(limit_);
    }
}

void ZCanvas::erase(const ZRect& rect)
{
    imp_->erase(rect);
}

void ZCanvas::setColor(const ZColor& color, uint8_t alpha)
{
    imp_->setColor(color, alpha);
}

void ZCanvas::setLineWidth(int width)
{
    imp_->setLineWidth(width);
}

void ZCanvas::setLineStyle(int style)
{
    imp_->setLineStyle(style);
}

void ZCanvas::moveTo(int x, int y)
{
    moveTo(ZPoint{x, y});
}

void ZCanvas::moveTo(const ZPoint& point)
{
    imp_->moveTo(offset(point, origin_));
    dirty_ = true;
}

void ZCanvas::lineTo(int x, int y)
{
    lineTo(ZPoint{x, y});
}

void ZCanvas::lineTo(const ZPoint& point)
{
    imp_->lineTo(offset(point, origin_));
    dirty_ = true;
}

void ZCanvas::frameRect(const ZRect& rect)
{
    imp_->frameRect(offset(rect, origin_));
    dirty_ = true;
}

void ZCanvas::fillRect(const ZRect& rect)
{
    imp_->fillRect(offset(rect, origin_));
    dirty_ = true;
}

void ZCanvas::framePolygon(ZPoint* points, int count)
{
    {
        PolygonOffset moved(points, count, origin_);
        imp_->framePolygon(points, count);
    }
    dirty_ = true;
}

void ZCanvas::fillPolygon(ZPoint* points, int count)
{
    {
        PolygonOffset moved(points, count, origin_);
        imp_->fillPolygon(points, count);
    }
    dirty_ = true;
}

void ZCanvas::setFont(const char* name, int pixelSize, int style)
{
    imp_->setFont(name, pixelSize, style);
    dirty_ = true;
}

void ZCanvas::setStandardFont(int sizeIndex, int style)
{
    imp_->setStandardFont(sizeIndex, style);
    dirty_ = true;
}

int ZCanvas::getFontSize()
{
    return imp_->getFontSize();
}

int ZCanvas::getTextWidth(const char* text)
{
    return imp_->getTextWidth(text);
}

void ZCanvas::drawText(const char* text, const ZRect& rect, int alignment)
{
    imp_->drawText(text, offset(rect, origin_), alignment);
    dirty_ = true;
}

void ZCanvas::drawCanvas(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint)
{
    if (source.isTransparent()) {
        ZColor key{255, 0, 255};
        source.getTransparentColor(key);
        drawCanvasKeyed(source, destination, sourcePoint, key);
    } else {
        drawCanvasPlain(source, destination, sourcePoint);
    }
}

void ZCanvas::drawCanvasPlain(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawCanvasPlain(source.getImp(), offset(destination, origin_), offset(sourcePoint, source.origin_));
    dirty_ = true;
}

void ZCanvas::drawCanvasKeyed(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint,
                              const ZColor& key)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawCanvasKeyed(source.getImp(), offset(destination, origin_), offset(sourcePoint, source.origin_),
                          key);
    dirty_ = true;
}

void ZCanvas::drawCanvasAlpha(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint,
                              uint8_t alpha)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawCanvasAlpha(source.getImp(), offset(destination, origin_), offset(sourcePoint, source.origin_),
                          alpha);
    dirty_ = true;
}

void ZCanvas::drawCanvasStretched(const ZCanvas& source, const ZRect& destination, const ZRect& sourceRect)
{
    if (destination.isEmpty() || sourceRect.isEmpty()) {
        return;
    }
    imp_->drawCanvasStretched(source.getImp(), offset(destination, origin_),
                              offset(sourceRect, source.origin_));
    dirty_ = true;
}

void ZCanvas::drawBitmap(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint)
{
    if (bitmap.isTransparent()) {
        ZColor key{255, 0, 255};
        bitmap.getTransparentColor(key);
        drawBitmapKeyed(bitmap, destination, sourcePoint, key);
    } else {
        drawBitmapPlain(bitmap, destination, sourcePoint);
    }
}

void ZCanvas::drawBitmapPlain(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawBitmapPlain(bitmap.getImp(), offset(destination, origin_), sourcePoint);
    dirty_ = true;
}

void ZCanvas::drawBitmapKeyed(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                              const ZColor& key)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawBitmapKeyed(bitmap.getImp(), offset(destination, origin_), sourcePoint, key);
    dirty_ = true;
}

void ZCanvas::drawBitmapAlpha(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                              uint8_t alpha)
{
    if (destination.isEmpty()) {
        return;
    }
    imp_->drawBitmapAlpha(bitmap.getImp(), offset(destination, origin_), sourcePoint, alpha);
    dirty_ = true;
}

void ZCanvas::drawBitmapStretched(ZBitmap& bitmap, const ZRect& destination, const ZRect& sourceRect)
{
    if (destination.isEmpty() || sourceRect.isEmpty()) {
        return;
    }
    imp_->drawBitmapStretched(bitmap.getImp(), offset(destination, origin_), sourceRect);
    dirty_ = true;
}
