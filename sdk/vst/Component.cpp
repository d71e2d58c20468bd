#include "sdk/vst/Component.h"

namespace Korvat::Vst {

Component::Component() = default;

tresult Component::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IComponent>(this, iid, obj)) {
        return kResultOk;
    }
    return ComponentBase::queryInterface(iid, obj);
}

tresult Component::initialize(FUnknown* context)
{
    return ComponentBase::initialize(context);
}

tresult Component::terminate()
{
    removeAllBusses();
    return ComponentBase::terminate();
}

tresult Component::getControllerClassId(TUID classId)
{
    if (!classId || !controllerClass.isValid()) {
        return kResultFalse;
    }
    controllerClass.copyTo(classId);
    return kResultOk;
}

tresult Component::setIoMode(IoMode)
{
    return kNotImplemented;
}

BusList* Component::getBusList(MediaType type, BusDirection dir)
{
    if (dir != kInput && dir != kOutput) {
        return nullptr;
    }
    if (type == kAudio) {
        return dir == kInput ? &audioInputs : &audioOutputs;
    }
    if (type == kEvent) {
        return dir == kInput ? &eventInputs : &eventOutputs;
    }
    return nullptr;
}

int32 Component::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    return list ? list->total() : 0;
}

tresult Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = getBusList(type, dir);
    Bus* bus = list ? list->busAt(index) : nullptr;
    if (!bus) {
        return kResultFalse;
    }
    info.mediaType = type;
    info.direction = dir;
    bus->getInfo(info);
    return kResultOk;
}

tresult Component::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = getBusList(type, dir);
    Bus* bus = list ? list->busAt(index) : nullptr;
    if (!bus) {
        return kResultFalse;
    }
    bus->setActive(state != 0);
    return kResultOk;
}

tresult Component::setActive(TBool)
{
    return kResultOk;
}

tresult Component::setState(IBStream*)
{
    return kNotImplemented;
}

tresult Component::getState(IBStream*)
{
    return kNotImplemented;
}

template <class B, class... Args> B* Component::addBus(BusList& list, Args&&... args)
{
    IPtr<B> bus = owned(new (std::nothrow) B(std::forward<Args>(args)...));
    if (!bus || !list.add(IPtr<Bus>(bus.get()))) {
        return nullptr;
    }
    return bus.get(); // the list keeps the bus alive
}

AudioBus* Component::addAudioInput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                   int32 flags)
{
    return addBus<AudioBus>(audioInputs, name, busType, flags, arrangement);
}

AudioBus* Component::addAudioOutput(const TChar* name, SpeakerArrangement arrangement, BusType busType,
                                    int32 flags)
{
    return addBus<AudioBus>(audioOutputs, name, busType, flags, arrangement);
}

EventBus* Component::addEventInput(const TChar* name, int32 channelCount, BusType busType, int32 flags)
{
    return addBus<EventBus>(eventInputs, name, busType, flags, channelCount);
}

void Component::removeAudioBusses()
{
    audioInputs.removeAll();
    audioOutputs.removeAll();
}

void Component::removeEventBusses()
{
    eventInputs.removeAll();
    eventOutputs.removeAll();
}

void Component::removeAllBusses()
{
    removeAudioBusses();
    removeEventBusses();
}

} // namespace Korvat::Vst
