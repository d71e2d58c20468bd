#include "framework/gui/gdiplus/ZWinGDIPlusBitmapImp.h"

#include "platform/text/Text.h"

#include <cstring>

using namespace Gdiplus;

ZWinGDIPlusBitmapImp::ZWinGDIPlusBitmapImp(HINSTANCE module, const char* name)
{
    if (!name) {
        return;
    }
    const std::u16string wideName = lx62::text::utf8ToUtf16(name);
    if (HRSRC resource = FindResourceW(module, wideName.c_str(), u"PNG")) {
        HGLOBAL loaded = LoadResource(module, resource);
        const void* bytes = LockResource(loaded);
        const DWORD size = SizeofResource(module, resource);
        HGLOBAL memory = bytes && size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
        if (void* copy = memory ? GlobalLock(memory) : nullptr) {
            std::memcpy(copy, bytes, size);
            GlobalUnlock(memory);
            if (CreateStreamOnHGlobal(memory, 1, &stream_) == S_OK) {
                GdipLoadImageFromStream(stream_, &image_);
            } else {
                GlobalFree(memory);
            }
        } else if (memory) {
            GlobalFree(memory);
        }
    }
    std::strncpy(name_, name, sizeof name_ - 1);
    name_[sizeof name_ - 1] = 0;
}

ZWinGDIPlusBitmapImp::~ZWinGDIPlusBitmapImp()
{
    if (stream_) {
        stream_->Release();
    }
    if (image_) {
        GdipDisposeImage(image_);
    }
}

const char* ZWinGDIPlusBitmapImp::getName() const
{
    return name_;
}

int ZWinGDIPlusBitmapImp::getWidth() const
{
    UINT width = 0;
    return image_ && GdipGetImageWidth(image_, &width) == Ok ? static_cast<int>(width) : 0;
}

int ZWinGDIPlusBitmapImp::getHeight() const
{
    UINT height = 0;
    return image_ && GdipGetImageHeight(image_, &height) == Ok ? static_cast<int>(height) : 0;
}

GpImage* ZWinGDIPlusBitmapImp::getImage() const
{
    return image_;
}
