#include "standins/vst3host/EventList.h"

namespace lx62::vst3host {

using namespace Korvat;

EventList::EventList(int32 maxEvents) : events(static_cast<size_t>(maxEvents > 0 ? maxEvents : 1)) {}

tresult EventList::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<Vst::IEventList>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || index >= count) {
        return kResultFalse;
    }
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult EventList::addEvent(Vst::Event& e)
{
    if (count == static_cast<int32>(events.size())) {
        return kResultFalse;
    }
    events[static_cast<size_t>(count++)] = e;
    return kResultOk;
}

} // namespace lx62::vst3host
