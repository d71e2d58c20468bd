// A platform bitmap: the picture behind a ZBitmap.
#pragma once

class ZBitmapImp
{
public:
    virtual ~ZBitmapImp() = default;
    // The resource name it was made from, at most 255 characters.
    virtual const char* getName() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
};
