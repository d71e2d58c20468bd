#include "server/link/SysExEncoder.h"

#include "protocol/SysExCodec.h"

#include <cstring>

namespace lx62::server {

using namespace lx62::protocol;

using namespace sysex;

namespace {

void appendHeader(std::vector<uint8_t>& out, uint8_t function)
{
    out.insert(out.end(), {kStart, kLx62SysExManufacturerId, static_cast<uint8_t>(function << 4),
                           kLx62SysExModel1, kLx62SysExModel2});
}

const ParamChangeCommand* record(const void* payload)
{
    return static_cast<const ParamChangeCommand*>(payload);
}

// A caller's byte of 0x80 or more would end the message early or start another one.
bool isDataByte(uint32_t value)
{
    return value < 0x80;
}

} // namespace

SysExEncoder::SysExEncoder(IUsbBulkPort* port) : outThread_(std::make_unique<OutThread>(port)) {}

SysExEncoder::~SysExEncoder() = default;

bool SysExEncoder::mayWriteSynchronously(ModelCommand type)
{
    return type == ModelCommand::ParamChange || type == ModelCommand::MeterStart ||
           type == ModelCommand::MeterStop || type == ModelCommand::HostMode;
}

bool SysExEncoder::build(ModelCommand type, const void* payload, uint32_t length, std::vector<uint8_t>& out)
{
    out.clear();
    switch (type) {
    case ModelCommand::ParamChange: {
        if (!payload)
            return false;
        const ParamChangeCommand& change = *record(payload);
        appendHeader(out, kFunctionChange);
        out.push_back(0x01);
        out.push_back(change.flags != 0 ? 0x03 : 0x01);
        appendGroup16(out, change.paramId);
        appendGroup16(out, change.element);
        appendGroup32(out, change.value);
        break;
    }
    case ModelCommand::StoreRequest1:
    case ModelCommand::StoreRequest2:
        appendHeader(out, kFunctionRequest);
        out.insert(out.end(), {0x03, 0x02, 0x01});
        appendGroup16(out, type == ModelCommand::StoreRequest1 ? 1 : 2);
        break;
    case ModelCommand::DumpRequest1:
    case ModelCommand::DumpRequest2:
    case ModelCommand::DumpRequest3: {
        const int32_t address = type == ModelCommand::DumpRequest1   ? 1
                                : type == ModelCommand::DumpRequest2 ? 2
                                                                     : 3;
        appendHeader(out, kFunctionDumpRequest);
        out.insert(out.end(), {0x01, 0x01});
        appendGroup32(out, address);
        break;
    }
    case ModelCommand::MeterStart:
    case ModelCommand::MeterStop:
        appendHeader(out, kFunctionRequest);
        out.insert(out.end(),
                   {0x02, 0x02, 0x32, static_cast<uint8_t>(type == ModelCommand::MeterStart ? 0x7F : 0x00)});
        break;
    case ModelCommand::VersionRequest:
        appendHeader(out, kFunctionRequest);
        out.insert(out.end(), {0x00, 0x70, 0x02});
        break;
    case ModelCommand::ParamRequest: {
        if (!payload)
            return false;
        appendHeader(out, kFunctionRequest);
        out.insert(out.end(), {0x01, 0x01});
        appendGroup16(out, record(payload)->paramId);
        appendGroup16(out, record(payload)->element);
        break;
    }
    case ModelCommand::EditorInfo: {
        if (!payload && length != 0)
            return false;
        const auto* text = static_cast<const uint8_t*>(payload);
        appendHeader(out, kFunctionChange);
        out.insert(out.end(), {0x00, 0x01});
        for (uint32_t i = 0; i < length; ++i) {
            if (!isDataByte(text[i]))
                return false;
            out.push_back(text[i] == 0x0A ? 0x00 : text[i]);
        }
        break;
    }
    case ModelCommand::HostMode:
        if (!isDataByte(length & 0xFF))
            return false;
        appendHeader(out, kFunctionChange);
        out.insert(out.end(), {0x03, 0x09, 0x01, static_cast<uint8_t>(length & 0xFF)});
        break;
    case ModelCommand::EffectAssign:
    case ModelCommand::EffectRelease: {
        if (!payload)
            return false;
        const ParamChangeCommand& effect = *record(payload);
        const uint32_t kind = static_cast<uint32_t>(effect.value) & 0xFF;
        const uint32_t point = effect.flags & 0xFFu;
        const bool assign = type == ModelCommand::EffectAssign;
        if (!isDataByte(kind) || (assign && !isDataByte(point)))
            return false;
        appendHeader(out, kFunctionChange);
        out.insert(out.end(),
                   {0x03, 0x08, static_cast<uint8_t>(assign ? 0x01 : 0x02), static_cast<uint8_t>(kind)});
        appendGroup16(out, effect.element);
        if (assign)
            out.push_back(static_cast<uint8_t>(point));
        break;
    }
    default: // the bulk types and unknown codes
        return false;
    }
    out.push_back(kEnd);
    return true;
}

bool SysExEncoder::send(ModelCommand type, const void* payload, uint32_t length, bool queued)
{
    std::vector<uint8_t> message;
    if (!build(type, payload, length, message))
        return false;
    return hand(message, queued || !mayWriteSynchronously(type));
}

bool SysExEncoder::hand(const std::vector<uint8_t>& message, bool queued)
{
    return outThread_->send(message.data(), static_cast<uint32_t>(message.size()), queued);
}

} // namespace lx62::server
