// The events (notes) of one processing block, in or out.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/vst/IEventList.h"

#include <vector>

namespace lx62::vst3host {

// Room for a fixed number of events, allocated at construction; adding never allocates.
// Processing thread (and the host thread between blocks) only.
class EventList : public Korvat::FObject, public Korvat::Vst::IEventList
{
public:
    explicit EventList(Korvat::int32 maxEvents);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    Korvat::int32 getEventCount() override { return count; }
    Korvat::tresult getEvent(Korvat::int32 index, Korvat::Vst::Event& e) override;
    // kResultFalse when the list is full.
    Korvat::tresult addEvent(Korvat::Vst::Event& e) override;

    KORVAT_CLASS_NAME("EventList", Korvat::FObject)

    void clear() { count = 0; }

private:
    std::vector<Korvat::Vst::Event> events;
    Korvat::int32 count = 0;
};

} // namespace lx62::vst3host
