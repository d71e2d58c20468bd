#include "server/link/SysExDecoder.h"

#include "protocol/SysExCodec.h"

namespace lx62::server::sysex {

using namespace lx62::protocol;
using namespace lx62::protocol::sysex;

namespace {

// The message from its function byte on, without the closing 0xF7 when it has one.
struct Body
{
    const uint8_t* bytes;
    size_t size;

    bool has(size_t at, size_t count) const { return at + count <= size; }
    bool dataAt(size_t at, size_t count) const { return has(at, count) && isDataBytes(bytes + at, count); }
};

constexpr size_t kClassAt = 3;
constexpr size_t kVersionFieldSize = 16;
constexpr size_t kVersionSkipped = 8;
constexpr size_t kVersionTextSize = 8;

ReceivedMessage versionReply(const Body& body)
{
    constexpr uint8_t kMarkers[] = {0x70, 0x02, 0x00};
    if (!body.has(kClassAt + 1, 3))
        return {};
    for (size_t i = 0; i < 3; ++i) {
        if (body.bytes[kClassAt + 1 + i] != kMarkers[i])
            return {};
    }
    VersionReply reply;
    size_t at = kClassAt + 4;
    for (auto& text : reply.texts) {
        const size_t textAt = at + kVersionSkipped;
        if (!body.has(textAt, kVersionTextSize))
            break;
        std::string value;
        for (size_t i = 0; i < kVersionTextSize && body.bytes[textAt + i] != 0; ++i)
            value.push_back(static_cast<char>(body.bytes[textAt + i]));
        text = std::move(value);
        at += kVersionFieldSize;
    }
    return reply;
}

ReceivedMessage paramChange(const Body& body)
{
    const size_t subAt = kClassAt + 1;
    if (!body.has(subAt, 1))
        return {};
    const uint8_t sub = body.bytes[subAt];
    const bool indexed = sub == 0x02;
    if (sub != 0x01 && sub != 0x02 && sub != 0x03)
        return {};
    const size_t groups = kGroup16Size * (indexed ? 3 : 2) + kGroup32Size;
    size_t at = subAt + 1;
    if (!body.dataAt(at, groups))
        return {};
    ParamReport report;
    report.paramId = decodeGroup16(body.bytes + at);
    at += kGroup16Size;
    report.element = decodeGroup16(body.bytes + at);
    at += kGroup16Size;
    if (indexed) {
        report.index = decodeGroup16(body.bytes + at);
        at += kGroup16Size;
    }
    report.value = decodeGroup32(body.bytes + at);
    report.flags = sub == 0x03 ? kForceFlag : 0;
    return report;
}

ReceivedMessage meters(const Body& body, uint8_t function)
{
    const size_t subAt = kClassAt + 1;
    if (function != kFunctionChange || !body.has(subAt, 1) || body.bytes[subAt] != 0x02)
        return {};
    const size_t at = subAt + 1;
    const size_t count = (body.size - at) / kGroup21Size;
    if (!body.dataAt(at, count * kGroup21Size))
        return {};
    MeterReport report;
    report.values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        report.values.push_back(static_cast<int32_t>(decodeGroup21(body.bytes + at + i * kGroup21Size)));
    return report;
}

ReceivedMessage operationDone(const Body& body)
{
    const size_t subAt = kClassAt + 1;
    if (!body.has(subAt, 2) || body.bytes[subAt] != 0x02 || body.bytes[subAt + 1] != 0x01)
        return {};
    if (!body.dataAt(subAt + 2, kGroup21Size))
        return {};
    return OperationDone{decodeGroup21(body.bytes + subAt + 2)};
}

ReceivedMessage classify(const Body& body)
{
    if (!body.has(kClassAt, 1))
        return {};
    switch (body.bytes[kClassAt]) {
    case 0x00:
        return versionReply(body);
    case 0x01:
        return paramChange(body);
    case 0x02:
        return meters(body, body.bytes[0] >> 4);
    case 0x03:
        return operationDone(body);
    default:
        return {};
    }
}

// Body layout: function, model 1, count high, count low, model 2, 0x01, 0x01, address (5), packed
// data, checksum. The count covers everything from the first 0x01 to the closing 0xF7.
ReceivedMessage bulkDump(const uint8_t* body, size_t size)
{
    constexpr size_t kFixedAt = 5;
    constexpr size_t kAddressAt = 7;
    constexpr size_t kDataAt = kAddressAt + kGroup32Size;
    if (size < 2 || body[1] != kLx62SysExModel1)
        return {};
    const uint8_t function = body[0] >> 4;
    if (function != kFunctionBulkDump || size < kDataAt)
        return {}; // a dump request is parsed no further: the server does not answer dumps
    if (body[4] != kLx62SysExModel2 || body[kFixedAt] != 0x01 || body[kFixedAt + 1] != 0x01 ||
        !isDataBytes(body + 2, 2) || !isDataBytes(body + kAddressAt, kGroup32Size))
        return {};
    const size_t count = (size_t{body[2]} << 7) | body[3];
    // The bytes after the address, the closing 0xF7 included, must number count - 5.
    if (count < 7 || size - kDataAt != count - 5)
        return {};
    const size_t packed = count - 7;
    const size_t wholeGroups = packed / 8 * 8;
    const size_t checksumAt = kDataAt + wholeGroups;
    if (!isDataBytes(body + kDataAt, wholeGroups))
        return {};
    if (checksum(body + kFixedAt, checksumAt - kFixedAt) != body[checksumAt])
        return {};
    BulkDump dump;
    dump.address = static_cast<uint32_t>(decodeGroup32(body + kAddressAt));
    dump.data.resize(unpackedSize(packed));
    unpack87(body + kDataAt, wholeGroups, dump.data.data());
    return dump;
}

} // namespace

ReceivedMessage decodeMessage(const uint8_t* message, size_t length)
{
    if (!message || length <= 2 || message[0] != kStart || message[1] != kLx62SysExManufacturerId)
        return {};
    const uint8_t* body = message + 2;
    const size_t size = length - 2;
    const uint8_t function = body[0] >> 4;
    if (size > 2 && (function == kFunctionChange || function == kFunctionRequest) &&
        body[1] == kLx62SysExModel1 && body[2] == kLx62SysExModel2) {
        // Closing 0xF7 set aside: layouts are checked against the bytes before it.
        const size_t inner = body[size - 1] == kEnd ? size - 1 : size;
        return classify(Body{body, inner});
    }
    return bulkDump(body, size);
}

} // namespace lx62::server::sysex
