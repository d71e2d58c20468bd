#include "framework/gui/canvas/ZCanvasStateSt.h"

#include "framework/gui/canvas/ZCanvas.h"

ZCanvasStateSt::ZCanvasStateSt(ZCanvas& canvas) : canvas_(&canvas)
{
    canvas.getOrigin(origin_);
    canvas.saveState();
}

ZCanvasStateSt::~ZCanvasStateSt()
{
    canvas_->restoreState();
    canvas_->setOrigin(origin_);
    canvas_ = nullptr;
}
