// The canvas of one paint of the editor's window, over a surface it does not own.
#pragma once

#include "framework/gui/canvas/ZCanvas.h"

class ZOnscreenCanvas : public ZCanvas
{
public:
    explicit ZOnscreenCanvas(ZCanvasImp* implementation);
    ~ZOnscreenCanvas() override;

    bool isOffscreen() const override;
    ZCanvasImp* getImp() const override;
    ZCanvasImp* createOffscreenImp(const ZRect& size) override;
};
