#include "framework/gui/gdiplus/ZGdiplusToken.h"

#include "platform/gdiplus/GdiPlus.h"

ZGdiplusToken::ZGdiplusToken()
{
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = 0;
    input.SuppressExternalCodecs = 0;
    Gdiplus::ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
        token_ = token;
    }
}

ZGdiplusToken::~ZGdiplusToken()
{
    if (token_) {
        Gdiplus::GdiplusShutdown(token_);
    }
}
