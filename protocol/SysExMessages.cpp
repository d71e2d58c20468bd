#include "protocol/SysExMessages.h"

#include <initializer_list>

namespace lx62::protocol::sysex {

namespace {

bool isDataByte(uint32_t value)
{
    return value < 0x80;
}

void appendGroup21(Bytes& out, uint32_t value)
{
    value &= meter::kMaxValue;
    out.push_back(static_cast<uint8_t>((value >> 14) & 0x7F));
    out.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
    out.push_back(static_cast<uint8_t>(value & 0x7F));
}

void appendPadded(Bytes& out, std::string_view text, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const auto c = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{0};
        out.push_back(isDataByte(c) ? c : uint8_t{'?'});
    }
}

Bytes withHeader(uint8_t function, std::initializer_list<uint8_t> body)
{
    Bytes out;
    appendHeader(out, function);
    out.insert(out.end(), body);
    return out;
}

} // namespace

void appendHeader(Bytes& out, uint8_t function)
{
    out.insert(out.end(), {kStart, kLx62SysExManufacturerId, functionByte(function), kLx62SysExModel1,
                           kLx62SysExModel2});
}

bool hasHeader(std::span<const uint8_t> message, uint8_t function)
{
    return message.size() >= kHeaderSize && message[0] == kStart &&
           message[kManufacturerAt] == kLx62SysExManufacturerId &&
           functionOf(message[kFunctionAt]) == function && message[kModel1At] == kLx62SysExModel1 &&
           message[kModel2At] == kLx62SysExModel2;
}

Bytes paramChange(uint16_t param, uint16_t element, int32_t value, bool forced)
{
    Bytes out = withHeader(kFunctionChange, {kClassParam, forced ? kSubForcedChange : kSubChange});
    appendGroup16(out, param);
    appendGroup16(out, element);
    appendGroup32(out, value);
    out.push_back(kEnd);
    return out;
}

Bytes indexedParamChange(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    Bytes out = withHeader(kFunctionChange, {kClassParam, kSubIndexedChange});
    appendGroup16(out, param);
    appendGroup16(out, element);
    appendGroup16(out, index);
    appendGroup32(out, value);
    out.push_back(kEnd);
    return out;
}

Bytes paramRequest(uint16_t param, uint16_t element)
{
    Bytes out = withHeader(kFunctionRequest, {kClassParam, kSubRequest});
    appendGroup16(out, param);
    appendGroup16(out, element);
    out.push_back(kEnd);
    return out;
}

Bytes storeRequest(uint16_t number)
{
    Bytes out = withHeader(kFunctionRequest, {kClassControl, kSubStore, kStoreOperation});
    appendGroup16(out, number);
    out.push_back(kEnd);
    return out;
}

Bytes dumpRequest(uint32_t address)
{
    Bytes out = withHeader(kFunctionDumpRequest, {kClassParam, kSubDump});
    appendGroup32(out, static_cast<int32_t>(address));
    out.push_back(kEnd);
    return out;
}

Bytes meterRequest(bool on)
{
    return withHeader(kFunctionRequest,
                      {kClassMeter, kSubMeter, kMeterSwitch, on ? kMeterOn : kMeterOff, kEnd});
}

Bytes versionRequest()
{
    return withHeader(kFunctionRequest, {kClassSystem, kSubVersion, kVersionMarker, kEnd});
}

std::optional<Bytes> editorInfo(std::span<const uint8_t> text)
{
    Bytes out = withHeader(kFunctionChange, {kClassSystem, kSubEditorInfo});
    for (const uint8_t c : text) {
        if (!isDataByte(c))
            return std::nullopt;
        out.push_back(c == '\n' ? uint8_t{0x00} : c);
    }
    out.push_back(kEnd);
    return out;
}

std::optional<Bytes> hostMode(uint8_t mode)
{
    if (!isDataByte(mode))
        return std::nullopt;
    return withHeader(kFunctionChange, {kClassControl, kSubHostMode, kHostModeOperation, mode, kEnd});
}

std::optional<Bytes> effectAssign(uint8_t kind, uint16_t channel, uint8_t insertPoint)
{
    if (!isDataByte(kind) || !isDataByte(insertPoint))
        return std::nullopt;
    Bytes out = withHeader(kFunctionChange, {kClassControl, kSubEffect, kEffectAssign, kind});
    appendGroup16(out, channel);
    out.push_back(insertPoint);
    out.push_back(kEnd);
    return out;
}

std::optional<Bytes> effectRelease(uint8_t kind, uint16_t channel)
{
    if (!isDataByte(kind))
        return std::nullopt;
    Bytes out = withHeader(kFunctionChange, {kClassControl, kSubEffect, kEffectRelease, kind});
    appendGroup16(out, channel);
    out.push_back(kEnd);
    return out;
}

Bytes operationDone(uint32_t value)
{
    Bytes out = withHeader(kFunctionChange, {kClassControl, kSubStore, kStoreOperation});
    appendGroup21(out, value);
    out.push_back(kEnd);
    return out;
}

Bytes meterValues(std::span<const int32_t> values)
{
    Bytes out = withHeader(kFunctionChange, {kClassMeter, kSubMeter});
    out.reserve(meter::reportSize(values.size()));
    for (const int32_t value : values)
        appendGroup21(out, static_cast<uint32_t>(value));
    out.push_back(kEnd);
    return out;
}

Bytes versionReply(const std::array<VersionField, version::kFieldCount>& fields)
{
    Bytes out = withHeader(kFunctionChange, {kClassSystem, kSubVersion, kVersionMarker, kVersionReplyMarker});
    for (const VersionField& field : fields) {
        appendPadded(out, field.skipped, version::kSkippedSize);
        appendPadded(out, field.text, version::kTextSize);
    }
    out.push_back(kEnd);
    return out;
}

std::optional<Bytes> bulkDump(uint32_t address, std::span<const uint8_t> data)
{
    if (data.empty() || data.size() > bulk::kMaxDataSize)
        return std::nullopt;
    const size_t packed = packedSize(data.size());
    const size_t count = bulk::countOf(packed);
    Bytes out;
    out.reserve(bulk::messageSize(data.size()));
    out.insert(out.end(), {kStart, kLx62SysExManufacturerId, functionByte(kFunctionBulkDump),
                           kLx62SysExModel1, static_cast<uint8_t>((count >> 7) & 0x7F),
                           static_cast<uint8_t>(count & 0x7F), kLx62SysExModel2, kClassParam, kSubDump});
    appendGroup32(out, static_cast<int32_t>(address));
    out.resize(bulk::kDataAt + packed);
    pack87(data.data(), data.size(), out.data() + bulk::kDataAt);
    out.push_back(checksum(out.data() + bulk::kChecksumFrom, out.size() - bulk::kChecksumFrom));
    out.push_back(kEnd);
    return out;
}

bool GroupReader::check(size_t at, size_t size)
{
    ok_ = ok_ && at <= message_.size() && size <= message_.size() - at && isDataBytes(&message_[at], size);
    return ok_;
}

uint16_t GroupReader::group16(size_t at)
{
    return check(at, kGroup16Size) ? decodeGroup16(&message_[at]) : 0;
}

uint32_t GroupReader::group21(size_t at)
{
    return check(at, kGroup21Size) ? decodeGroup21(&message_[at]) : 0;
}

int32_t GroupReader::group32(size_t at)
{
    return check(at, kGroup32Size) ? decodeGroup32(&message_[at]) : 0;
}

std::optional<ParamChangeFields> readParamChange(std::span<const uint8_t> message)
{
    if (message.size() <= kSubAt || message[kClassAt] != kClassParam)
        return std::nullopt;
    ParamChangeFields fields;
    fields.sub = message[kSubAt];
    GroupReader groups(message);
    if (fields.sub == kSubChange || fields.sub == kSubForcedChange) {
        fields.param = groups.group16(change::kParamAt);
        fields.element = groups.group16(change::kElementAt);
        fields.value = groups.group32(change::kValueAt);
        fields.size = change::kSize;
    } else if (fields.sub == kSubIndexedChange) {
        fields.param = groups.group16(indexedchange::kParamAt);
        fields.element = groups.group16(indexedchange::kElementAt);
        fields.index = groups.group16(indexedchange::kIndexAt);
        fields.value = groups.group32(indexedchange::kValueAt);
        fields.size = indexedchange::kSize;
    } else {
        return std::nullopt;
    }
    if (!groups.ok())
        return std::nullopt;
    return fields;
}

std::optional<BulkDump> readBulkDump(std::span<const uint8_t> message)
{
    const size_t size = message.size();
    if (size < bulk::kOverhead || message[0] != kStart ||
        message[kManufacturerAt] != kLx62SysExManufacturerId ||
        functionOf(message[kFunctionAt]) != kFunctionBulkDump || message[kModel1At] != kLx62SysExModel1 ||
        message[bulk::kModel2At] != kLx62SysExModel2 || message[bulk::kClassAt] != kClassParam ||
        message[bulk::kSubAt] != kSubDump || message.back() != kEnd)
        return std::nullopt;
    GroupReader groups(message);
    const auto address = static_cast<uint32_t>(groups.group32(bulk::kAddressAt));
    if (!groups.ok() || !isDataBytes(&message[bulk::kCountHighAt], 2))
        return std::nullopt;
    const size_t count = (size_t{message[bulk::kCountHighAt]} << 7) | message[bulk::kCountLowAt];
    if (count < bulk::kCountFixed)
        return std::nullopt;
    // The packed data, then the checksum and the 0xF7: the count must tell the message's length.
    const size_t packed = count - bulk::kCountFixed;
    if (size - bulk::kDataAt != packed + 2)
        return std::nullopt;
    const size_t wholeGroups = packed / 8 * 8;
    const size_t checksumAt = bulk::kDataAt + wholeGroups;
    if (!isDataBytes(&message[bulk::kDataAt], wholeGroups) ||
        checksum(&message[bulk::kChecksumFrom], checksumAt - bulk::kChecksumFrom) != message[checksumAt])
        return std::nullopt;
    BulkDump dump;
    dump.address = address;
    dump.data.resize(unpackedSize(packed));
    unpack87(&message[bulk::kDataAt], wholeGroups, dump.data.data());
    return dump;
}

} // namespace lx62::protocol::sysex
