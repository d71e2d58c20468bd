// The write-completion observer of the port: frees each completed block and wakes the output thread.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "portability/IntervalThread.h"

#include <atomic>

namespace lx62::server {

class OutThread;

// Threads: notify(), AddRef() and Release() on the component's threads; run() on its own thread;
// creation and detach() by the owning OutThread. The owner pointer is read only by run().
class SendObserverThread final : public IntervalThread, public lx62::com::ComObject<IUsbBulkPortObserver>
{
public:
    // Started; make<SendObserverThread>(owner) creates it.
    explicit SendObserverThread(OutThread& owner);

    // Stops the thread and forgets the owner; completions then only free their blocks.
    void detach();

    // E_FAIL for every interface id: the component never asks, and nobody else may hold this
    // object by another interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE notify(IUsbBulkPort* source, uint32_t kind, void* data, void* extra) override;

protected:
    void run() override;

private:
    ~SendObserverThread() override;

    OutThread* owner_;
    // Set by a completion and taken by the thread: the thread's first pass, and wakes from stop, must
    // not report a write as done.
    std::atomic<bool> completed_{false};
};

} // namespace lx62::server
