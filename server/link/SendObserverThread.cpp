#include "server/link/SendObserverThread.h"

#include "platform/com/TaskMemory.h"
#include "server/link/OutThread.h"

namespace lx62::server {

namespace {
constexpr uint32_t kNoInterval = 0xFFFFFFFF;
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
    if (object)
        *object = nullptr;
    return E_FAIL;
}

HRESULT SendObserverThread::notify(IUsbBulkPort*, uint32_t kind, void* data, void* extra)
{
    if (kind != kUsbNotifyWriteDone)
        return E_FAIL;
    if (data && extra) {
        // The written block comes back to be freed here (the cookie is the block itself).
        lx62::com::TaskMemory<void> written(extra);
    }
    completed_ = true;
    wake();
    return S_OK;
}

void SendObserverThread::run()
{
    if (owner_ && completed_.exchange(false))
        owner_->writeCompleted();
}

} // namespace lx62::server
