#include "server/link/SysExDecoder.h"

#include "protocol/SysExMessages.h"

#include <span>

namespace lx62::server::sysex {

using namespace lx62::protocol;
using namespace lx62::protocol::sysex;

namespace {

// The message without its closing 0xF7: layouts are checked against the bytes before it.
using Inner = std::span<const uint8_t>;

ReceivedMessage decodeVersionReply(Inner inner)
{
    if (inner.size() < version::kFieldsAt || inner[kSubAt] != kSubVersion ||
        inner[version::kMarkerAt] != kVersionMarker || inner[version::kReplyMarkerAt] != kVersionReplyMarker)
        return {};
    VersionReply reply;
    size_t at = version::kFieldsAt;
    for (auto& text : reply.texts) {
        const size_t textAt = at + version::kSkippedSize;
        if (textAt + version::kTextSize > inner.size())
            break;
        std::string value;
        for (size_t i = 0; i < version::kTextSize && inner[textAt + i] != 0; ++i)
            value.push_back(static_cast<char>(inner[textAt + i]));
        text = std::move(value);
        at += version::kFieldSize;
    }
    return reply;
}

ReceivedMessage decodeParamChange(Inner inner)
{
    const std::optional<ParamChangeFields> fields = readParamChange(inner);
    if (!fields)
        return {};
    return ParamReport{fields->param, fields->element, fields->index, fields->value,
                       static_cast<uint16_t>(fields->sub == kSubForcedChange ? kForceFlag : 0)};
}

ReceivedMessage decodeMeters(Inner inner, uint8_t function)
{
    if (function != kFunctionChange || inner.size() <= kSubAt || inner[kSubAt] != kSubMeter)
        return {};
    // One value a whole group; a stray byte before the 0xF7 makes none.
    const size_t count = (inner.size() - meter::kValuesAt) / kGroup21Size;
    GroupReader groups(inner);
    for (size_t i = 0; i < count; ++i)
        groups.group21(meter::kValuesAt + i * kGroup21Size);
    if (!groups.ok())
        return {};
    return MeterReport{inner.subspan(meter::kValuesAt, count * kGroup21Size), count};
}

ReceivedMessage decodeOperationDone(Inner inner)
{
    if (inner.size() <= store::kOperationAt || inner[kSubAt] != kSubStore ||
        inner[store::kOperationAt] != kStoreOperation)
        return {};
    GroupReader groups(inner);
    const uint32_t result = groups.group21(store::kNumberAt);
    if (!groups.ok())
        return {};
    return OperationDone{result};
}

ReceivedMessage classify(Inner inner)
{
    if (inner.size() <= kClassAt)
        return {};
    switch (inner[kClassAt]) {
    case kClassSystem:
        return decodeVersionReply(inner);
    case kClassParam:
        return decodeParamChange(inner);
    case kClassMeter:
        return decodeMeters(inner, functionOf(inner[kFunctionAt]));
    case kClassControl:
        return decodeOperationDone(inner);
    default:
        return {};
    }
}

} // namespace

std::vector<int32_t> MeterReport::values() const
{
    std::vector<int32_t> all(count);
    for (size_t i = 0; i < count; ++i)
        all[i] = value(i);
    return all;
}

ReceivedMessage decodeMessage(const uint8_t* message, size_t length)
{
    if (!message || length <= 2 || message[0] != kStart ||
        message[kManufacturerAt] != kLx62SysExManufacturerId)
        return {};
    const std::span<const uint8_t> whole(message, length);
    const uint8_t function = functionOf(message[kFunctionAt]);
    if (length >= kHeaderSize && (function == kFunctionChange || function == kFunctionRequest) &&
        message[kModel1At] == kLx62SysExModel1 && message[kModel2At] == kLx62SysExModel2)
        return classify(message[length - 1] == kEnd ? whole.first(length - 1) : whole);
    // Everything else is a bulk dump or nothing: a dump request is not answered by the server.
    std::optional<BulkDump> dump = readBulkDump(whole);
    if (!dump)
        return {};
    return std::move(*dump);
}

} // namespace lx62::server::sysex
