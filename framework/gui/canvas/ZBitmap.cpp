#include "framework/gui/canvas/ZBitmap.h"

#include "framework/gui/canvas/ZBitmapImp.h"

ZBitmap::ZBitmap(ZBitmapImp* implementation) : imp_(implementation) {}

ZBitmap::~ZBitmap()
{
    delete imp_;
}

ZBitmapImp* ZBitmap::getImp() const
{
    return imp_;
}

void ZBitmap::setTransparentColor(const ZColor& color)
{
    transparentColor_ = color;
    transparent_ = true;
}

void ZBitmap::getTransparentColor(ZColor& out) const
{
    out = transparentColor_;
}

void ZBitmap::setTransparent(bool transparent)
{
    transparent_ = transparent;
}

bool ZBitmap::isTransparent() const
{
    return transparent_;
}

const char* ZBitmap::getName() const
{
    return imp_ ? imp_->getName() : "";
}

int ZBitmap::getWidth() const
{
    return imp_ ? imp_->getWidth() : 0;
}

int ZBitmap::getHeight() const
{
    return imp_ ? imp_->getHeight() : 0;
}
