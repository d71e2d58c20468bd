// The memory observer a plug-in registers on its device memory; passes every change on to its
// owner.
#pragma once

#include "framework/core/vst/ZPJMemHandler.h"
#include "interfaces/IMemObserver.h"
#include "platform/com/ComObject.h"

#include <atomic>

// Made with lx62::com::make. Notified on the server's threads; the owner is set and cleared on
// the owner's thread while the observer is registered nowhere (the owner must outlive every
// notification). The server's references may keep it alive after its owner let go.
class ZPJMemObserver : public lx62::com::ComObject<IMemObserver>
{
public:
    ZPJMemObserver() = default;

    // The owner's onMemChanged when one is set; S_OK.
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value,
                                     LPCOLESTR text) override;
    // Not counted.
    void setOwner(ZPJMemHandler* owner) { owner_.store(owner, std::memory_order_release); }

protected:
    ~ZPJMemObserver() override = default;

private:
    std::atomic<ZPJMemHandler*> owner_{nullptr};
};
