#include "server/link/SendObserverThread.h"

#include "server/link/OutThread.h"

namespace lx62::server {

namespace {
constexpr uint32_t kNoInterval = 0xFFFFFFFF;
}

SendObserverThread* SendObserverThread::create(OutThread& owner)
{
    return new SendObserverThread(owner);
}

SendObserverThread::SendObserverThread(OutThread& owner)
    : IntervalThread("SendOb", kNoInterval), owner_(&owner)
{
    start();
}

SendObserverThread::~SendObserverThread()
{
    stop();
}

void SendObserverThread::detach()
{
    stop();
    owner_ = nullptr;
}

HRESULT SendObserverThread::QueryInterface(REFIID, void** object)
{
    // The component never asks; nobody else may hold this object by another interface.
    if (object)
        *object = nullptr;
    return E_FAIL;
}

ULONG SendObserverThread::AddRef()
{
    return ++useCount_;
}

ULONG SendObserverThread::Release()
{
    const ULONG count = --useCount_;
    if (count == 0)
        delete this;
    return count;
}

HRESULT SendObserverThread::notify(IUsbBulkPort*, uint32_t kind, void* data, void* extra)
{
    if (kind != kUsbNotifyWriteDone)
        return E_FAIL;
    if (data && extra)
        CoTaskMemFree(extra);
    wake();
    return S_OK;
}

void SendObserverThread::run()
{
    if (owner_)
        owner_->writeCompleted();
}

} // namespace lx62::server
