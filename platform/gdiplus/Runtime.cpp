#include "platform/gdiplus/GdiPlusObjects.h"

#include <atomic>

namespace Gdiplus {

namespace {
std::atomic<int> startCount{0};
std::atomic<ULONG_PTR> nextToken{1};
} // namespace

bool detail::started()
{
    return startCount.load(std::memory_order_relaxed) > 0;
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input) {
        return InvalidParameter;
    }
    if (input->GdiplusVersion != 1) {
        return UnsupportedGdiplusVersion;
    }
    // The hooks are for callers that run their own background thread; there is none to hand over.
    if (input->SuppressBackgroundThread && !output) {
        return InvalidParameter;
    }
    if (output) {
        *output = GdiplusStartupOutput{};
    }
    *token = nextToken.fetch_add(1);
    startCount.fetch_add(1);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token == 0) {
        return;
    }
    int count = startCount.load();
    while (count > 0 && !startCount.compare_exchange_weak(count, count - 1)) {
    }
}

} // namespace Gdiplus
