// The device-linked edit controller every plug-in registers: the generic controller plus the
// device link, that is every edit written to the device memory, device changes turned into host
// edits, and the rules that keep linked device switches consistent (the numbers come from the
// plug-in's storage, ZDeviceLinkRules).
#pragma once

#include "framework/core/vst/ZPJDeviceChangeQueue.h"
#include "framework/core/vst/ZPJMemObserver.h"
#include "framework/core/vst/ZVst3ControllerWrapper.h"
#include "interfaces/IExternalEffectUsingHXP.h"
#include "interfaces/IZelvanePlugin.h"
#include "interfaces/IZelvanePluginController.h"
#include "platform/com/ComPtr.h"
#include "sdk/base/IPtr.h"

#include <map>

class ZK2XParameterStorage;

namespace Korvat::Vst {

// What the editor receives with property 20000 for each device change.
struct ZDeviceChangeRecord
{
    uint16_t deviceId;
    uint16_t channel;
    int32_t value;
    const char16_t* text; // valid for the call only
};

// Host user-interface thread, except onMemChanged, which the device-memory server calls on its
// threads with its lock held. The device memory's design has the controller call the editor,
// write the storage and call the host from that thread; here onMemChanged only queues the change
// and the 20 ms timer applies it on the user-interface thread, so nothing races with the host's
// calls and no host call is made while the server's lock is held.
class ZPJVst3ControllerWrapper : public ZVst3ControllerWrapper,
                                 public IExternalEffectUsingHXP,
                                 public IZelvanePluginController,
                                 public ZPJMemHandler
{
public:
    // The editor property of a device change (value: ZDeviceChangeRecord*).
    static constexpr int32_t kDeviceChangeProperty = 20000;

    explicit ZPJVst3ControllerWrapper(std::function<uint32_t()> clock = ZEditGestures::steadyTicks);
    ~ZPJVst3ControllerWrapper() override;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(ZVst3ControllerWrapper)

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IEditController
    tresult setComponentState(IBStream* state) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;

    // IConnectionPoint: adds "IZelvanePluginController" and "IZelvanePlugin".
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;
    using ZVst3ControllerWrapper::notify;

    // IExternalEffectUsingHXP
    tresult registerWithService() override;
    tresult getInterfaceVersion(float* version) override;

    // IZelvanePluginController
    IComponentHandler* getComponentHandler() override;

    // ZPJMemHandler (server thread): queues the change; 0.
    int32_t onMemChanged(uint16_t deviceId, uint16_t element, int32_t value, LPCOLESTR text) override;

    // Applies the queued device changes, then closes idle gestures.
    void onTimer() override;

    void attachStorage(ZParameterStorageBase* storage) override;
    // A storage the processor rebuilt for a new layout takes the memory observer over.
    void refreshParameters(ZParameterStorageBase* storage) override;
    void buildParameters(ZParameterStorageBase* storage) override;
    void beginGuiEdit(ParamID id) override;
    // An edit of the editor lands on the device's step before the storage, the device and the host
    // take it: a value between two steps (a knob on a half step) would otherwise be rounded by
    // each on its own, and a host that keeps fewer digits of it lands on the other step.
    tresult applyGuiValue(ParamID id, ParamValue value) override;

    // Same as applyGuiValue.
    virtual tresult applyDeviceValue(ParamID id, ParamValue value);
    // The generic setParamNormalized (no device write, no linked rules), then performEdit.
    virtual tresult applyLinkedValue(ParamID id, ParamValue value);

    ZK2XParameterStorage* getLinkedStorage() const { return linkedStorage; }
    IZelvanePlugin* getPluginLink() const { return pluginLink.get(); }

private:
    // One device change on the user-interface thread: editors, then (unless the plug-in's own
    // write caused it) the parameter and the host.
    void applyDeviceChange(uint16_t deviceId, uint16_t channel, int32_t value, const char16_t* text,
                           bool own);
    // After dropped changes: every observed device value again.
    void resyncFromDevice();
    void applyLinkedRules(uint16_t deviceId);
    // The storage's current plain value of `index` as the device's integer (rounded half up).
    int32_t roundedPlain(int32_t index) const;
    // The indices of the device ids linked to `index`'s device id (the linked gestures).
    std::vector<int32_t> linkedIndices(ParamID index) const;

    lx62::com::ComPtr<ZPJMemObserver> memObserver;
    // Adopted with the one reference its message carried; released at disconnect.
    IPtr<IZelvanePlugin> pluginLink;
    ZK2XParameterStorage* linkedStorage = nullptr;
    ZPJDeviceChangeQueue changes;
    // The step each open user's gesture has performed last: a control that still shows the value
    // the pointer chose may send that step itself next.
    std::map<ParamID, float> guiSteps;
};

} // namespace Korvat::Vst
