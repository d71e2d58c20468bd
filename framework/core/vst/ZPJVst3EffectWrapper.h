// The processor every plug-in registers: the generic processor linked to the device. The audio
// is the device's; this processor keeps the plug-in's storage on the device memory the host
// extension's service gives it and publishes the device's meters.
#pragma once

#include "framework/core/vst/ZPJMemObserver.h"
#include "framework/core/vst/ZPJMeterObserver.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "interfaces/IZelvanePlugin.h"
#include "interfaces/IZelvaneService.h"
#include "platform/com/ComPtr.h"
#include "sdk/base/IPtr.h"

#include <atomic>
#include <memory>

class ZK2XParameterStorage;

namespace Korvat::Vst {

// Threads as ZVst3EffectWrapper; IZelvanePlugin on the host's main thread. onMemChanged and
// onMeterData run on the device-memory server's threads with its lock held: the first does
// nothing, the second only writes the meter table (atomics) that process reads on the audio
// thread.
class ZPJVst3EffectWrapper : public ZVst3EffectWrapper,
                             public IZelvanePlugin,
                             public ZPJMemHandler,
                             public ZPJMeterHandler
{
public:
    ZPJVst3EffectWrapper();
    ~ZPJVst3EffectWrapper() override;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(ZVst3EffectWrapper)

    // The generic initialisation, then the device link; without the host extension's service the
    // processor terminates itself and answers kResultFalse.
    tresult initialize(FUnknown* context) override;
    // Ends the device link first; may be called again.
    tresult terminate() override;

    // The "0000" chunk; restoring it writes the values to the device. kResultFalse without a
    // device memory.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // Meters only: audio, input changes and events are left alone.
    tresult process(ProcessData& data) override;
    tresult setupProcessing(ProcessSetup& setup) override;

    // IConnectionPoint: adds the exchange of "IZelvanePlugin" and "IZelvanePluginController".
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    using ZVst3EffectWrapper::notify;
    tresult notify(IMessage* message) override;

    // IZelvanePlugin
    int32_t getEffectNumber() override;
    int32_t isSupported() override { return 1; }
    int32_t setDeviceFlag(bool flag) override;
    int32_t attachDeviceMemory(ILXParmlink* memory, uint16_t element, uint8_t flag) override;
    IComponentHandler* queryController() override;

    // ZPJMemHandler: the processor leaves device changes to the controller.
    int32_t onMemChanged(uint16_t deviceId, uint16_t element, int32_t value, LPCOLESTR text) override;
    // ZPJMeterHandler: the meter table takes the storage's normalized meter values.
    int32_t onMeterData(const int32_t* values, uint32_t count) override;

    // The device-linked storage, null before initialize or for a plug-in without one.
    ZK2XParameterStorage* getLinkedStorage() const;
    bool isLinked() const { return service.get() != nullptr; }
    // The device memory the service made for this plug-in (null without one).
    ILXParmlink* getOwnDeviceMemory() const { return ownMemory.get(); }

protected:
    // Carries the device link (observers, providers, element, flags) over to the new storage.
    void rebuildParameterStorage(int32 channelCount) override;

private:
    struct MeterEntry
    {
        std::atomic<double> value{0.0};
        std::atomic<bool> present{false};
    };

    // Link steps 1 to 3 on `storage`, and the device memory when there is one.
    void attachStorage(ZK2XParameterStorage* storage);
    // Observers off `storage` and its fallback cleared (which detaches them from the device).
    void detachStorage(ZK2XParameterStorage* storage);
    void unlink();

    IPtr<IZelvaneService> service;
    lx62::com::ComPtr<ILXParmlink> ownMemory;
    lx62::com::ComPtr<ZPJMemObserver> memObserver;
    lx62::com::ComPtr<ZPJMeterObserver> meterObserver;
    // The storage the meter observer may read; null while none is linked.
    std::atomic<ZK2XParameterStorage*> meterStorage{nullptr};
    // One entry per meter, allocated before any observer is registered and never moved.
    std::unique_ptr<MeterEntry[]> meterTable;
    int32_t meterTableSize = 0;
    // Adopted with the one reference its message carried; released at disconnect.
    IPtr<IZelvanePluginController> peerController;
    double sampleRate = 44100.0;
};

} // namespace Korvat::Vst
