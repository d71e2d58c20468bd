#include "framework/core/vst/ZPJMemObserver.h"

HRESULT STDMETHODCALLTYPE ZPJMemObserver::notify(uint16_t param, uint16_t element, int32_t value,
                                                 LPCOLESTR text)
{
    if (ZPJMemHandler* owner = owner_.load(std::memory_order_acquire)) {
        owner->onMemChanged(param, element, value, text);
    }
    return S_OK;
}
