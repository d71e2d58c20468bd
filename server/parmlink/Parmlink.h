// The Parmlink component's object: the image of the device memory behind ILXParmlink, its memory
// observers, and the model service it aggregates for everything that goes to the device.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IUsbBulk.h"
#include "interfaces/ModelCommand.h"
#include "platform/kernel/CriticalSection.h"
#include "protocol/ParamDescriptor.h"
#include "server/model/MemoryModel.h"
#include "server/model/SceneChunk.h"
#include "server/model/SentChanges.h"
#include "server/parmlink/ObserverList.h"
#include "server/receive/DeviceDumps.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace lx62::server {

using namespace lx62::protocol;

class ModelService;
struct ParmlinkImage;

// Threads: any client thread, the receive thread (changes from the device) and the driver's
// notification threads may call. `lock_` (re-entrant) guards the images, their models and the
// observer map, and is held across every memory observer's notify. The reference count, the
// modified flag and the model-service pointer are atomic; the connection state is the model
// service's. QueryInterface, AddRef, Release, initialize, getRange, getDefault (which locks for its
// reads), connect, disconnect, isConnected and clearModified run without the lock.
//
// A call that sends and cannot hand its change to the device (no device open) still changes the
// image, notifies and marks as it would otherwise, and answers kParmlinkNotSent.
//
// The image makes its changes before the device does, and the device's reports of its own changes
// cross them on the way. Where the device rearranges (effect units moved by an insert, a release,
// a pairing or the sample rate, a scene written over everything) a report sent before it did would
// land in the wrong place, so the image asks for the device's whole memory right after, and takes
// every dump with the changes it sent after the request made again over it (`SentChanges`): once
// the answer is in, the image is the device's memory. A report of the device's panel that may have
// been sent before the device took a change the image sent of the same value is settled the same
// way: the device took whichever came last, so the image asks for its memory rather than guess.
class Parmlink final : public ILXParmlink, public DeviceDumps
{
public:
    Parmlink();

    // For tests: initialize over the given driver component instead of creating one (null stands
    // for a component that is not installed).
    HRESULT initializeWithComponent(IUsbBulk* root);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE initialize() override;
    HRESULT STDMETHODCALLTYPE getValue(uint16_t param, uint16_t element, int32_t* value,
                                       uint16_t index) override;
    HRESULT STDMETHODCALLTYPE setValue(uint16_t param, uint16_t element, int32_t value, uint16_t index,
                                       uint16_t flags, bool send) override;
    HRESULT STDMETHODCALLTYPE getRange(uint16_t param, int32_t* minimum, int32_t* maximum,
                                       int32_t* isSigned) override;
    HRESULT STDMETHODCALLTYPE getDefault(uint16_t param, int32_t* value, int32_t* isSigned,
                                         uint16_t element) override;
    HRESULT STDMETHODCALLTYPE valueToText(uint16_t param, uint16_t element, int32_t value,
                                          LPOLESTR* text) override;
    HRESULT STDMETHODCALLTYPE textToValue(uint16_t param, uint16_t element, LPCOLESTR text,
                                          int32_t* value) override;
    HRESULT STDMETHODCALLTYPE getCurrentScene(uint8_t** chunk, uint32_t* size, bool leaveOutMaster) override;
    HRESULT STDMETHODCALLTYPE setCurrentScene(const uint8_t* chunk, uint32_t size,
                                              uint32_t sendMode) override;
    HRESULT STDMETHODCALLTYPE getMorphingTable(uint8_t** chunk, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE setMorphingTable(const MorphTableRecord* records) override;
    HRESULT STDMETHODCALLTYPE reserved() override;
    HRESULT STDMETHODCALLTYPE addMemObserver(uint16_t param, uint16_t element,
                                             IMemObserver* observer) override;
    HRESULT STDMETHODCALLTYPE removeMemObserver(uint16_t param, uint16_t element,
                                                IMemObserver* observer) override;
    HRESULT STDMETHODCALLTYPE isModified() override;
    HRESULT STDMETHODCALLTYPE isMorphEdited(uint16_t element) override;
    HRESULT STDMETHODCALLTYPE connect() override;
    HRESULT STDMETHODCALLTYPE disconnect() override;
    HRESULT STDMETHODCALLTYPE isConnected() override;
    HRESULT STDMETHODCALLTYPE clearModified() override;
    HRESULT STDMETHODCALLTYPE setAll(const uint8_t* chunk, uint32_t size) override;
    HRESULT STDMETHODCALLTYPE setValueAllElements(uint16_t param, int32_t value, bool send) override;
    HRESULT STDMETHODCALLTYPE setValuePair(uint16_t param, uint16_t element, int32_t value,
                                           bool send) override;
    HRESULT STDMETHODCALLTYPE getChannelFxScene(uint8_t** chunk, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE getInitialValue(uint16_t param, uint16_t element, int32_t* value,
                                              uint16_t index) override;
    HRESULT STDMETHODCALLTYPE setValues(const ParamValueRecord* records, uint16_t count) override;
    HRESULT STDMETHODCALLTYPE setValueImmediate(uint16_t param, uint16_t element, int32_t value,
                                                uint16_t index, uint16_t flags) override;
    HRESULT STDMETHODCALLTYPE assignEffect(uint16_t kind, uint16_t element, uint8_t insertPoint) override;
    HRESULT STDMETHODCALLTYPE releaseEffect(uint16_t kind, uint16_t element) override;
    HRESULT STDMETHODCALLTYPE checkEffectResource(uint16_t kind, uint16_t element) override;

    // DeviceDumps.
    bool queueRequest(const Request& request, uint32_t session, const std::function<bool()>& queue) override;
    void take(uint32_t address, std::span<const uint8_t> chunk, uint32_t session) override;
    void takeReport(uint16_t param, uint16_t element, uint16_t index, int32_t value, uint16_t flags,
                    uint32_t session) override;
    bool takeVersionReply(uint32_t session) override;
    bool awaitsAnswer() override;
    void giveUpUnanswered() override;

private:
    using MemObserverList = ObserverList<IMemObserver, true>;

    ~Parmlink() override;
    // Tears the object down: the model service (and with it every worker thread) first.
    void destroy();
    HRESULT initializeOver(std::optional<IUsbBulk*> component);

    // Slot 5's work; `stored` receives the value the image took.
    HRESULT applyValue(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                       bool send, int32_t& stored);
    // Under the lock. The value stored (after Relative and Clamp) in `stored`.
    HRESULT writeValue(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                       int32_t& stored);
    // The stored value goes to the device, so that it ends up with what the image holds. S_OK, or
    // kParmlinkNotSent when it cannot be queued (no device open).
    HRESULT queueChange(uint16_t param, uint16_t element, int32_t stored, uint16_t flags, bool batch = false);
    // A command for the device: S_OK, or kParmlinkNotSent.
    HRESULT sendToDevice(ModelCommand type, const void* data, uint32_t length);
    // Under the lock: a change that went to the device (`sent` S_OK) is kept while a dump request
    // waits. A change after which the device moves its effect units asks for its memory.
    void noteSent(HRESULT sent, SentChange change);
    // S_OK when the request went to the device.
    HRESULT askDeviceMemory();
    HRESULT askDeviceValue(uint16_t param, uint16_t element);
    // Asks what a report crossing changes of ours needs, after an answer of session `session`.
    void askAgain(uint32_t session);
    // Notifies the observers of every pending (parameter, element); true when anything was pending.
    bool dispatchChanges();
    void notifyObservers(uint16_t param, uint16_t element);
    // Sets the modified flag after a write that notified something, for a scene parameter.
    void noteSceneChange(uint16_t param, bool notified);
    // Reads a chunk into the current image, whole or not at all; no notification.
    HRESULT loadChunk(const uint8_t* chunk, uint32_t size, const char* name,
                      SceneChunk::Source source = SceneChunk::Source::Host);
    HRESULT makeChunk(uint8_t** chunk, uint32_t* size, ParamList list, const char* name);
    // The unit as its morph position gives it, in a scratch image copied from the current one.
    bool morphScratch(uint16_t unit, std::array<uint8_t, kImageSize>& scratch);
    HRESULT effectOperation(uint16_t kind, uint16_t element, uint8_t insertPoint, bool assign);
    ModelService* modelService() const { return modelService_.load(); }

    std::atomic<long> useCount_{1};
    lx62::kernel::CriticalSection lock_;
    std::unique_ptr<ParmlinkImage> current_;
    std::unique_ptr<ParmlinkImage> initial_;
    // The aggregated part, holding its own reference: released last, by the aggregation rule (the
    // part counts itself only once told that this object's count has reached zero).
    std::atomic<ModelService*> modelService_{nullptr};
    std::map<uint32_t, MemObserverList> observers_; // key (element << 16) | param
    std::atomic<bool> modified_{false};
    SentChanges sentChanges_;
};

} // namespace lx62::server
