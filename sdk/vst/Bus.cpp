#include "sdk/vst/Bus.h"

#include "sdk/vst/Utf16Buffer.h"

namespace Korvat::Vst {

Bus::Bus(const TChar* name, BusType busType, int32 flags) : name(name), busType(busType), flags(flags) {}

bool Bus::getInfo(BusInfo& info)
{
    Utf16Buffer(info.name, 128).assign(name.text16());
    info.busType = busType;
    info.flags = static_cast<uint32>(flags);
    return true;
}

} // namespace Korvat::Vst
