#include "portability/CPJSwitcherLow.h"

#include "platform/kernel/NamedObjectFailure.h"
#include "platform/kernel/Wait.h"

using namespace lx62::kernel;

CPJSwitcherLow::CPJSwitcherLow(std::string_view prefix)
    : eventName_(handoverObjectName(prefix, kDeviceHandoverEventSuffix)),
      mutexName_(handoverObjectName(prefix, kDeviceHandoverMutexSuffix))
{
    objectsReady();
}

CPJSwitcherLow::~CPJSwitcherLow()
{
    if (started_) {
        stop_ = true;
        if (handler_)
            handler_->wake();
        // The thread sees the stop flag within one wait step.
        thread_.wait(kInfinite);
        started_ = false;
    }
}

bool CPJSwitcherLow::start(std::unique_ptr<CPJSwitcherHandler> handler)
{
    if (started_)
        return false;
    handler_ = std::move(handler);
    started_ = thread_.create(&CPJSwitcherLow::run, this);
    return started_;
}

uint32_t CPJSwitcherLow::run(void* parameter)
{
    return static_cast<CPJSwitcherLow*>(parameter)->runLoop();
}

uint32_t CPJSwitcherLow::runLoop()
{
    for (;;) {
        if (handler_)
            handler_->beforeAcquire();
        if (!acquire())
            break;
        if (handler_)
            handler_->acquired();
        waitForRequest();
        // Also when stopping: the device is given up before the thread ends.
        if (handler_)
            handler_->releaseRequested();
        mutex_.release();
        if (stop_)
            break;
        if (handler_)
            handler_->released();
        sleepMs(kPauseAfterReleaseMs);
        if (stop_)
            break;
    }
    return 0;
}

bool CPJSwitcherLow::objectsReady()
{
    if (objectsReady_)
        return true;
    objectsReady_ = event_.create(eventName_.c_str(), false) && mutex_.create(mutexName_.c_str());
    const std::string failure = objectsReady_ ? std::string() : lastNamedObjectFailure();
    std::lock_guard<std::mutex> lock(failureLock_);
    failure_ = failure;
    return objectsReady_;
}

std::string CPJSwitcherLow::objectsFailure() const
{
    std::lock_guard<std::mutex> lock(failureLock_);
    return failure_;
}

bool CPJSwitcherLow::acquire()
{
    while (!stop_) {
        // Without its objects the hand-over cannot work: stay released, try again later, do not spin.
        if (!objectsReady()) {
            sleepMs(kWaitStepMs);
            continue;
        }
        const uint32_t result = mutex_.wait(kWaitStepMs);
        if (result == kWaitObject0 || result == kWaitAbandoned) {
            // An abandoned mutex is ours as much as a free one (the extension ended holding it).
            if (!stop_)
                return true;
            mutex_.release(); // never end the thread owning it
            return false;
        }
        if (result != kWaitTimeout) {
            objectsReady_ = false;
            sleepMs(kWaitStepMs);
        }
    }
    return false;
}

void CPJSwitcherLow::waitForRequest()
{
    while (!stop_) {
        const uint32_t result = event_.wait(kWaitStepMs);
        if (result == kWaitObject0)
            return;
        if (result != kWaitTimeout)
            sleepMs(kWaitStepMs);
    }
}
