#include "standins/device/DeviceMessages.h"

#include "protocol/SysExIds.h"
#include "interfaces/ModelCommand.h"
#include "server/link/BulkWriter.h"
#include "protocol/SysExCodec.h"
#include "server/link/SysExEncoder.h"

namespace lx62::device::messages {

using namespace lx62::protocol;

namespace sysex = protocol::sysex;

namespace {

// The device answers with function 1 and device number 0.
Bytes changeHeader()
{
    return {sysex::kStart, kLx62SysExManufacturerId, static_cast<uint8_t>(sysex::kFunctionChange << 4),
            kLx62SysExModel1, kLx62SysExModel2};
}

void appendGroup21(Bytes& out, uint32_t value)
{
    value &= kMax21BitValue;
    out.push_back(static_cast<uint8_t>((value >> 14) & 0x7F));
    out.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
    out.push_back(static_cast<uint8_t>(value & 0x7F));
}

void appendText(Bytes& out, const std::string& text)
{
    for (size_t i = 0; i < 8; ++i) {
        const auto c = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0};
        out.push_back(c & 0x80 ? uint8_t{'?'} : c);
    }
}

} // namespace

Bytes paramChange(uint16_t param, uint16_t element, int32_t value)
{
    // The device reports in the form the host sends its changes in.
    const ParamChangeCommand change{param, element, value, 0};
    Bytes message;
    server::SysExEncoder::build(ModelCommand::ParamChange, &change, sizeof change, message);
    return message;
}

Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    Bytes message = changeHeader();
    message.insert(message.end(), {0x01, 0x02});
    sysex::appendGroup16(message, param);
    sysex::appendGroup16(message, element);
    sysex::appendGroup16(message, index);
    sysex::appendGroup32(message, value);
    message.push_back(sysex::kEnd);
    return message;
}

Bytes operationDone(uint32_t value)
{
    Bytes message = changeHeader();
    message.insert(message.end(), {0x03, 0x02, 0x01});
    appendGroup21(message, value);
    message.push_back(sysex::kEnd);
    return message;
}

Bytes versionReply(const std::array<std::string, 3>& labels, const std::array<std::string, 3>& texts)
{
    Bytes message = changeHeader();
    message.insert(message.end(), {0x00, 0x70, 0x02, 0x00});
    for (size_t field = 0; field < 3; ++field) {
        appendText(message, labels[field]);
        appendText(message, texts[field]);
    }
    message.push_back(sysex::kEnd);
    return message;
}

Bytes meterValues(std::span<const int32_t> values)
{
    Bytes message = changeHeader();
    message.insert(message.end(), {0x02, 0x02});
    for (const int32_t value : values)
        appendGroup21(message, static_cast<uint32_t>(value));
    message.push_back(sysex::kEnd);
    return message;
}

std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data)
{
    // The same layout as the host's bulk writes.
    Bytes message;
    if (!server::BulkWriter::build(data.data(), data.size(), address, message))
        return std::nullopt;
    return message;
}

} // namespace lx62::device::messages
