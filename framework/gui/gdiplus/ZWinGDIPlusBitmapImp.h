// A bitmap decoded from a PNG resource of a module. Names match without regard to case; a name
// the module does not hold gives a bitmap of 0 x 0 that draws nothing.
#pragma once

#include "framework/gui/canvas/ZBitmapImp.h"
#include "platform/gdiplus/GdiPlus.h"

class ZWinGDIPlusBitmapImp : public ZBitmapImp
{
public:
    // `name` in UTF-8, for example "vlcs_knb.png".
    ZWinGDIPlusBitmapImp(HINSTANCE module, const char* name);
    ~ZWinGDIPlusBitmapImp() override;
    ZWinGDIPlusBitmapImp(const ZWinGDIPlusBitmapImp&) = delete;
    ZWinGDIPlusBitmapImp& operator=(const ZWinGDIPlusBitmapImp&) = delete;

    const char* getName() const override;
    int getWidth() const override;
    int getHeight() const override;
    virtual Gdiplus::GpImage* getImage() const;

private:
    Gdiplus::GpImage* image_ = nullptr;
    IStream* stream_ = nullptr;
    char name_[256] = {};
};
