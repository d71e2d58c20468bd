#include "standins/device/DeviceMessages.h"

#include "protocol/SysExMessages.h"

namespace lx62::device::messages {

namespace sysex = protocol::sysex;

Bytes paramChange(uint16_t param, uint16_t element, int32_t value)
{
    return sysex::paramChange(param, element, value);
}

Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    return sysex::indexedParamChange(param, element, index, value);
}

Bytes operationDone(uint32_t value)
{
    return sysex::operationDone(value);
}

Bytes meterValues(std::span<const int32_t> values)
{
    return sysex::meterValues(values);
}

std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data)
{
    return sysex::bulkDump(address, data);
}

} // namespace lx62::device::messages
