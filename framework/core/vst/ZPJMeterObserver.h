// The meter observer a plug-in registers on its device memory; passes every meter message on to
// its owner.
#pragma once

#include "framework/core/vst/ZPJMeterHandler.h"
#include "interfaces/IMeterObserver.h"
#include "platform/com/ComObject.h"

#include <atomic>

// Made with lx62::com::make. Notified on the server's receive thread; the owner is set and
// cleared on the owner's thread while the observer is registered nowhere (the owner must outlive
// every notification).
class ZPJMeterObserver : public lx62::com::ComObject<IMeterObserver>
{
public:
    ZPJMeterObserver() = default;

    // The owner's onMeterData when one is set; S_OK.
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override;
    // Not counted.
    void setOwner(ZPJMeterHandler* owner) { owner_.store(owner, std::memory_order_release); }

protected:
    ~ZPJMeterObserver() override = default;

private:
    std::atomic<ZPJMeterHandler*> owner_{nullptr};
};
