// The buses of one media type and direction.
#pragma once

#include "sdk/base/IPtr.h"
#include "sdk/containers/TLinkedList.h"
#include "sdk/vst/Bus.h"

namespace Korvat::Vst {

// Holds one reference of every bus, in the order they were added. Host control thread only.
class BusList : public FObject, public TLinkedList<IPtr<Bus>>
{
public:
    BusList(MediaType type, BusDirection direction) : type(type), direction(direction) {}

    MediaType getType() const { return type; }
    BusDirection getDirection() const { return direction; }
    // The bus at `index`, or null.
    Bus* busAt(int32 index) { return at(index).get(); }

    KORVAT_CLASS_NAME("Vst::BusList", FObject)

private:
    MediaType type;
    BusDirection direction;
};

} // namespace Korvat::Vst
