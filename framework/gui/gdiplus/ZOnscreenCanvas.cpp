#include "framework/gui/gdiplus/ZOnscreenCanvas.h"

#include "framework/gui/canvas/ZCanvasImp.h"

ZOnscreenCanvas::ZOnscreenCanvas(ZCanvasImp* implementation)
{
    imp_ = implementation;
}

ZOnscreenCanvas::~ZOnscreenCanvas()
{
    imp_ = nullptr;
}

bool ZOnscreenCanvas::isOffscreen() const
{
    return false;
}

ZCanvasImp* ZOnscreenCanvas::getImp() const
{
    return imp_;
}

ZCanvasImp* ZOnscreenCanvas::createOffscreenImp(const ZRect& size)
{
    return imp_->createOffscreen(size);
}
