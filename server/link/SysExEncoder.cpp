#include "server/link/SysExEncoder.h"

#include "protocol/SysExMessages.h"

#include <optional>

namespace lx62::server {

using namespace lx62::protocol;
using namespace lx62::protocol::sysex;

namespace {

const ParamChangeCommand* record(const void* payload)
{
    return static_cast<const ParamChangeCommand*>(payload);
}

// Refused (nothing) where the protocol refuses: a caller's byte of 0x80 or more would end the
// message early or start another one.
bool take(std::optional<Bytes> message, std::vector<uint8_t>& out)
{
    if (!message)
        return false;
    out = std::move(*message);
    return true;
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
    case ModelCommand::ParamChange:
        if (!payload)
            return false;
        out = paramChange(record(payload)->paramId, record(payload)->element, record(payload)->value,
                          record(payload)->flags != 0);
        return true;
    case ModelCommand::StoreRequest1:
        out = storeRequest(kStoreNumber1);
        return true;
    case ModelCommand::StoreRequest2:
        out = storeRequest(kStoreNumber2);
        return true;
    case ModelCommand::DumpRequest1:
        out = dumpRequest(address::CurrentScene);
        return true;
    case ModelCommand::DumpRequest2:
        out = dumpRequest(address::MorphingTable);
        return true;
    case ModelCommand::DumpRequest3:
        out = dumpRequest(address::All);
        return true;
    case ModelCommand::MeterStart:
    case ModelCommand::MeterStop:
        out = meterRequest(type == ModelCommand::MeterStart);
        return true;
    case ModelCommand::VersionRequest:
        out = versionRequest();
        return true;
    case ModelCommand::ParamRequest:
        if (!payload)
            return false;
        out = paramRequest(record(payload)->paramId, record(payload)->element);
        return true;
    case ModelCommand::EditorInfo:
        if (!payload && length != 0)
            return false;
        return take(editorInfo({static_cast<const uint8_t*>(payload), length}), out);
    case ModelCommand::HostMode:
        return take(hostMode(static_cast<uint8_t>(length & 0xFF)), out);
    case ModelCommand::EffectAssign:
    case ModelCommand::EffectRelease: {
        if (!payload)
            return false;
        // The low bytes of the value and flag fields: effect kind and insert point.
        const ParamChangeCommand& effect = *record(payload);
        const auto kind = static_cast<uint8_t>(effect.value & 0xFF);
        const auto point = static_cast<uint8_t>(effect.flags & 0xFF);
        return take(type == ModelCommand::EffectAssign ? effectAssign(kind, effect.element, point)
                                                       : effectRelease(kind, effect.element),
                    out);
    }
    default: // the bulk types and unknown codes
        return false;
    }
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
