// The memory observer a plug-in registers on its device memory; passes every change on to its
// owner.
#pragma once

#include "framework/core/vst/ZPJCountedObserver.h"
#include "framework/core/vst/ZPJMemHandler.h"
#include "interfaces/IMemObserver.h"

// Notified on the server's threads; the owner is set and cleared on the owner's thread while the
// observer is registered nowhere (the owner must outlive every notification).
class ZPJMemObserver : public ZPJCountedObserver<IMemObserver>
{
public:
    // The owner's onMemChanged when one is set; 0.
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value,
                                     LPCOLESTR text) override;
    // Not counted.
    void setOwner(ZPJMemHandler* owner) { owner_.store(owner, std::memory_order_release); }

private:
    std::atomic<ZPJMemHandler*> owner_{nullptr};
};
