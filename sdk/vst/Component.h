// The processor component: controller class id and the four bus lists.
#pragma once

#include "sdk/vst/AudioBus.h"
#include "sdk/vst/BusList.h"
#include "sdk/vst/ComponentBase.h"
#include "sdk/vst/EventBus.h"
#include "sdk/vst/IComponent.h"

namespace Korvat::Vst {

// Host control thread only; the bus lists change only in initialize, terminate and bus
// arrangement calls, never while processing.
class Component : public ComponentBase, public IComponent
{
public:
    Component();

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(ComponentBase)

    // IPluginBase
    tresult initialize(FUnknown* context) override;
    // Removes every bus, then lets go of context and peer.
    tresult terminate() override;

    // IComponent
    // kResultFalse while no valid controller class id is set.
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    KORVAT_CLASS_NAME("Component", ComponentBase)

    // New buses are appended to their list, which holds the only reference; answer the bus
    // (null when it cannot be added).
    AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive);
    EventBus* addEventInput(const TChar* name, int32 channelCount = 16, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    void removeAudioBusses();
    void removeEventBusses();
    void removeAllBusses();
    // The list of that media type and direction, or null.
    BusList* getBusList(MediaType type, BusDirection dir);

    void setControllerClass(const FUID& classId) { controllerClass = classId; }
    const FUID& getControllerClass() const { return controllerClass; }

protected:
    FUID controllerClass;
    BusList audioInputs{kAudio, kInput};
    BusList audioOutputs{kAudio, kOutput};
    BusList eventInputs{kEvent, kInput};
    BusList eventOutputs{kEvent, kOutput};

private:
    template <class B, class... Args> B* addBus(BusList& list, Args&&... args);
};

} // namespace Korvat::Vst
