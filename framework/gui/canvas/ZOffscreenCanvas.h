// A canvas over an off-screen surface made by a parent canvas. Its origin is set so that the
// caller keeps drawing in the parent's coordinates: what falls inside the area lands here.
#pragma once

#include "framework/gui/canvas/ZCanvas.h"

class ZOffscreenCanvas : public ZCanvas
{
public:
    ZOffscreenCanvas(ZCanvas& parent, const ZRect& area);
    // Deletes the surface it owns.
    ~ZOffscreenCanvas() override;

    bool isOffscreen() const override;
    ZCanvasImp* getImp() const override;
    ZCanvasImp* createOffscreenImp(const ZRect& size) override;
};
