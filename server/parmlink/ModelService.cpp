#include "server/parmlink/ModelService.h"

#include "server/link/CmdSendThread.h"
#include "server/link/TraceHook.h"
#include "server/link/UsbDeviceLink.h"
#include "server/parmlink/MeterObserver.h"
#include "server/parmlink/StatusObserver.h"
#include "server/receive/MidiReceiveThread.h"

#include <new>

namespace lx62::server {

using lx62::kernel::CriticalSection;

namespace {

// A request whose answer meets the image: the dumps the image takes, and version requests (whose
// replies also end the server's own value reads).
std::optional<DeviceDumps::Request> imageRequest(ModelCommand type)
{
    using Kind = DeviceDumps::Request::Kind;
    switch (type) {
    case ModelCommand::DumpRequest1:
        return DeviceDumps::Request{Kind::Dump, DeviceDumps::kSceneAddress};
    case ModelCommand::DumpRequest3:
        return DeviceDumps::Request{Kind::Dump, DeviceDumps::kAllAddress};
    case ModelCommand::VersionRequest:
        return DeviceDumps::Request{Kind::Version};
    default:
        return std::nullopt;
    }
}

} // namespace

ModelService::ModelService(ILXParmlink& parmlink, DeviceDumps& dumps, std::optional<IUsbBulk*> component)
    : OwnedObject(&parmlink), parmlink_(parmlink), dumps_(dumps)
{
    traceHook("ModelService::ModelService() Constructor called - useCount: 1\n");
    meterObserver_ = lx62::com::make<MeterObserver>(this);
    statusObserver_ = lx62::com::make<StatusObserver>(this);
    if (!meterObserver_ || !statusObserver_)
        throw std::bad_alloc();
    auto receiver =
        std::make_unique<MidiReceiveThread>(&dumps_, meterObserver_.get(), statusObserver_.get());
    receiveThread_ = receiver.get();
    link_ = component
                ? std::make_unique<UsbDeviceLink>(*component, std::move(receiver), statusObserver_.get())
                : std::make_unique<UsbDeviceLink>(std::move(receiver), statusObserver_.get());
}

ModelService::~ModelService()
{
    // No report of the driver's reaches this object from now on.
    link_->stopReporting();
    // Whatever is queued still leaves while the port is set.
    std::shared_ptr<CmdSendThread> last;
    {
        std::lock_guard<std::mutex> guard(sendThreadLock_);
        last.swap(sendThread_);
    }
    last.reset();
    // Received bytes stop here, before the link lets go of the port and its observers.
    receiveThread_->shutdown();
    link_.reset();
    {
        // A notification still on its way out of the lists ends before they go.
        std::lock_guard<CriticalSection> guard(lock_);
    }
    // This object's own count has reached zero: its parts go with it.
    meterObserver_->ownerGone();
    statusObserver_->ownerGone();
    meterObserver_.reset();
    statusObserver_.reset();
}

ModelService::OpenSession ModelService::openSession()
{
    std::lock_guard<std::mutex> guard(sendThreadLock_);
    return {sendThread_, sessionNumber_};
}

void ModelService::endSession()
{
    std::shared_ptr<CmdSendThread> ending;
    {
        std::lock_guard<std::mutex> guard(sendThreadLock_);
        ending.swap(sendThread_);
    }
    if (!ending)
        return;
    // Nothing queued for a device that went away may reach it later: without a port, what the
    // thread still holds goes with it.
    ending->stopSending();
    ending->outThread().setPort(nullptr);
}

void ModelService::openDeviceLost()
{
    std::lock_guard<std::mutex> session(sessionLock_);
    // A client may have opened the device again meanwhile.
    if (!link_->heldDeviceGone())
        return;
    endSession();
    link_->closeDevice();
}

bool ModelService::isOpen()
{
    return sendThread() != nullptr;
}

HRESULT ModelService::addMeterObserver(IMeterObserver* observer)
{
    if (!observer)
        return E_POINTER;
    std::lock_guard<CriticalSection> guard(lock_);
    meterObservers_.add(observer);
    return S_OK;
}

HRESULT ModelService::removeMeterObserver(IMeterObserver* observer)
{
    std::lock_guard<CriticalSection> guard(lock_);
    meterObservers_.removeAll(observer);
    return S_OK;
}

HRESULT ModelService::addStatusObserver(IStatusObserver* observer)
{
    if (!observer)
        return E_POINTER;
    std::lock_guard<CriticalSection> guard(lock_);
    statusObservers_.add(observer);
    return S_OK;
}

HRESULT ModelService::removeStatusObserver(IStatusObserver* observer)
{
    std::lock_guard<CriticalSection> guard(lock_);
    statusObservers_.removeAll(observer);
    return S_OK;
}

void ModelService::notifyMeters(const int32_t* values, uint32_t count)
{
    std::lock_guard<CriticalSection> guard(lock_);
    meterObservers_.notifyEach([&](IMeterObserver* observer) { observer->notify(values, count); });
}

void ModelService::notifyStatus(uint32_t kind, uintptr_t first, uint32_t second)
{
    std::lock_guard<CriticalSection> guard(lock_);
    statusObservers_.notifyEach([&](IStatusObserver* observer) { observer->notify(kind, first, second); });
}

HRESULT ModelService::stopMeters()
{
    return sendNow(ModelCommand::MeterStop, nullptr, 0);
}

HRESULT ModelService::startMeters()
{
    return sendCommand(ModelCommand::MeterStart, nullptr, 0);
}

HRESULT ModelService::sendCommand(ModelCommand type, const void* data, uint32_t length)
{
    if (type == ModelCommand::HostMode)
        return sendNow(type, data, length);
    return queueCommand(type, data, length, false);
}

HRESULT ModelService::queueCommand(ModelCommand type, const void* data, uint32_t length, bool batch)
{
    const OpenSession session = openSession();
    if (!session.thread)
        return E_FAIL;
    const auto queue = [&] { return session.thread->queue(type, data, length, batch); };
    const std::optional<DeviceDumps::Request> request = imageRequest(type);
    if (!(request ? dumps_.queueRequest(*request, session.number, queue) : queue()))
        return E_FAIL;
    if (request)
        receiveThread_->answerAwaited();
    if (type == ModelCommand::StoreRequest1)
        parmlink_.clearModified();
    return S_OK;
}

HRESULT ModelService::queueValueRead(uint16_t param, uint16_t element)
{
    const OpenSession session = openSession();
    if (!session.thread)
        return E_FAIL;
    const ParamChangeCommand read{param, element, 0, 0};
    const auto queue = [&] {
        return session.thread->queue(ModelCommand::ParamRequest, &read, sizeof read, false) &&
               session.thread->queue(ModelCommand::VersionRequest, nullptr, 0, false);
    };
    if (!dumps_.queueRequest({DeviceDumps::Request::Kind::Value, 0, param, element}, session.number, queue))
        return E_FAIL;
    receiveThread_->answerAwaited();
    return S_OK;
}

HRESULT ModelService::sendNow(ModelCommand type, const void* data, uint32_t length)
{
    const std::shared_ptr<CmdSendThread> thread = sendThread();
    if (!thread)
        return E_FAIL;
    return thread->sendNow(type, data, length) ? S_OK : E_FAIL;
}

HRESULT ModelService::open()
{
    std::lock_guard<std::mutex> session(sessionLock_);
    if (!link_)
        return E_FAIL;
    endSession();
    // Every byte of the device from its opening on counts to the new session.
    const uint32_t number = sessionNumber_ + 1;
    receiveThread_->sessionOpened(number);
    if (!link_->openDevice())
        return E_FAIL;
    auto thread = std::make_shared<CmdSendThread>(link_->port().get());
    std::lock_guard<std::mutex> guard(sendThreadLock_);
    sendThread_ = std::move(thread);
    sessionNumber_ = number;
    return S_OK;
}

HRESULT ModelService::close()
{
    std::lock_guard<std::mutex> session(sessionLock_);
    if (!link_)
        return E_FAIL;
    endSession();
    link_->closeDevice();
    return S_OK;
}

HRESULT ModelService::getSampleRate(int32_t* hertz)
{
    if (!hertz)
        return E_POINTER;
    uint32_t rate = 0;
    if (!link_ || !link_->sampleRate(rate))
        return E_FAIL;
    *hertz = static_cast<int32_t>(rate);
    return S_OK;
}

HRESULT ModelService::isDevicePresent()
{
    if (!link_)
        return E_FAIL;
    return link_->isPresent() ? S_OK : S_FALSE;
}

} // namespace lx62::server
