// Keeps GDI+ started for as long as it lives (start-ups are counted).
#pragma once

#include <cstdint>

class ZGdiplusToken
{
public:
    ZGdiplusToken();
    ~ZGdiplusToken();
    ZGdiplusToken(const ZGdiplusToken&) = delete;
    ZGdiplusToken& operator=(const ZGdiplusToken&) = delete;

    bool isStarted() const { return token_ != 0; }

private:
    uintptr_t token_ = 0;
};
