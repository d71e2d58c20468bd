#include "framework/gui/canvas/ZOffscreenCanvas.h"

#include "framework/gui/canvas/ZCanvasImp.h"

ZOffscreenCanvas::ZOffscreenCanvas(ZCanvas& parent, const ZRect& area)
{
    imp_ = parent.createOffscreenImp(ZRect{0, 0, area.width(), area.height()});
    origin_ = ZPoint{-area.left, -area.top};
}

ZOffscreenCanvas::~ZOffscreenCanvas()
{
    delete imp_;
}

bool ZOffscreenCanvas::isOffscreen() const
{
    return true;
}

ZCanvasImp* ZOffscreenCanvas::getImp() const
{
    return imp_;
}

ZCanvasImp* ZOffscreenCanvas::createOffscreenImp(const ZRect& size)
{
    return imp_->createOffscreen(size);
}
