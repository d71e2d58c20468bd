#include "mixer/app/binding/MemObserver.h"

HRESULT STDMETHODCALLTYPE MemObserver::QueryInterface(REFIID, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE MemObserver::notify(uint16_t, uint16_t, int32_t value, LPCOLESTR text)
{
    // One observer serves exactly one binding, so parameter and element need no reading.
    if (m_controller == nullptr) {
        return E_FAIL;
    }
    m_controller->postParamChange(value, text);
    return S_OK;
}
