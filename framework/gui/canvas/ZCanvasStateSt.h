// Saves a canvas's origin and state for a scope; a pane puts one around its drawing so that its
// origin changes never reach the next pane.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZCanvas;

class ZCanvasStateSt
{
public:
    explicit ZCanvasStateSt(ZCanvas& canvas);
    virtual ~ZCanvasStateSt();
    ZCanvasStateSt(const ZCanvasStateSt&) = delete;
    ZCanvasStateSt& operator=(const ZCanvasStateSt&) = delete;

private:
    ZCanvas* canvas_;
    ZPoint origin_;
};
