// The write-completion observer of the port: frees each completed block and wakes the output thread.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "portability/IntervalThread.h"

#include <atomic>

namespace lx62::server {

class OutThread;

// Threads: notify(), AddRef() and Release() on the component's threads; run() on its own thread;
// creation and detach() by the owning OutThread. The owner pointer is read only by run().
class SendObserverThread final : public IntervalThread, public IUsbBulkPortObserver
{
public:
    // Started, with one reference for the caller.
    static SendObserverThread* create(OutThread& owner);

    // Stops the thread and forgets the owner; completions then only free their blocks.
    void detach();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE notify(IUsbBulkPort* source, uint32_t kind, void* data, void* extra) override;

protected:
    void run() override;

private:
    explicit SendObserverThread(OutThread& owner);
    ~SendObserverThread() override;

    OutThread* owner_;
    std::atomic<ULONG> useCount_{1};
};

} // namespace lx62::server
