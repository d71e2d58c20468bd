// A picture of the editor: owns its platform bitmap and carries the transparent (key) colour
// that keyed copies leave out.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZBitmapImp;

class ZBitmap
{
public:
    // Takes ownership.
    explicit ZBitmap(ZBitmapImp* implementation);
    virtual ~ZBitmap();
    ZBitmap(const ZBitmap&) = delete;
    ZBitmap& operator=(const ZBitmap&) = delete;

    virtual ZBitmapImp* getImp() const;
    // Also turns transparency on.
    virtual void setTransparentColor(const ZColor& color);
    virtual void getTransparentColor(ZColor& out) const;
    virtual void setTransparent(bool transparent);
    virtual bool isTransparent() const;
    virtual const char* getName() const;
    virtual int getWidth() const;
    virtual int getHeight() const;

private:
    ZBitmapImp* imp_;
    ZColor transparentColor_{255, 0, 255};
    bool transparent_ = false;
};
