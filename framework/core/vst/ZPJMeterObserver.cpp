#include "framework/core/vst/ZPJMeterObserver.h"

HRESULT STDMETHODCALLTYPE ZPJMeterObserver::notify(const int32_t* values, uint32_t count)
{
    if (ZPJMeterHandler* owner = owner_.load(std::memory_order_acquire)) {
        owner->onMeterData(values, count);
    }
    return S_OK;
}
