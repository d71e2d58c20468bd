#include "standins/device/DeviceEmulator.h"

#include "protocol/SysExIds.h"
#include "standins/device/DeviceMessages.h"
#include "protocol/SysExCodec.h"
#include "server/link/SysExDecoder.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

namespace lx62::device {

using namespace lx62::protocol;

namespace sysex = protocol::sysex;

namespace {

constexpr size_t kHeaderSize = 5;
constexpr uint32_t kSampleRates[] = {44100, 48000, 88200, 96000, 176400, 192000};

MessageOutcome dropped(std::string note)
{
    return {false, std::move(note), {}};
}

MessageOutcome accepted(std::vector<Bytes> replies = {})
{
    return {true, {}, std::move(replies)};
}

// Reads the number groups of a message at fixed offsets, failing on any byte that is not 7-bit.
class GroupReader
{
public:
    explicit GroupReader(std::span<const uint8_t> message) : message_(message) {}

    bool ok() const { return ok_; }
    uint16_t group16(size_t at)
    {
        return check(at, sysex::kGroup16Size) ? sysex::decodeGroup16(&message_[at]) : 0;
    }
    int32_t group32(size_t at)
    {
        return check(at, sysex::kGroup32Size) ? sysex::decodeGroup32(&message_[at]) : 0;
    }

private:
    bool check(size_t at, size_t size)
    {
        ok_ = ok_ && at + size <= message_.size() && sysex::isDataBytes(&message_[at], size);
        return ok_;
    }

    std::span<const uint8_t> message_;
    bool ok_ = true;
};

std::string refusal(server::ModelResult result)
{
    switch (result) {
    case server::ModelResult::BadParameter:
        return "refused: no such parameter";
    case server::ModelResult::BadElement:
        return "refused: no such element";
    case server::ModelResult::BadIndex:
        return "refused: no such array entry";
    default:
        return "refused: the value cannot be stored";
    }
}

std::string effectText(server::EffectResult result)
{
    switch (result) {
    case server::EffectResult::Success:
        return "done";
    case server::EffectResult::NotNow:
        return "not now";
    case server::EffectResult::NoInsert:
        return "no such insert";
    case server::EffectResult::NoResource:
        return "no free unit";
    case server::EffectResult::OtherEffectGuitar:
    case server::EffectResult::OtherEffectStrip:
        return "the channel carries the other effect";
    case server::EffectResult::PairedChannel:
        return "paired channel";
    case server::EffectResult::BadArgument:
        return "bad argument";
    }
    return "failed";
}

} // namespace

std::optional<int32_t> sampleRateCode(uint32_t hertz)
{
    for (size_t code = 0; code < std::size(kSampleRates); ++code) {
        if (kSampleRates[code] == hertz)
            return static_cast<int32_t>(code);
    }
    return std::nullopt;
}

DeviceEmulator::DeviceEmulator(uint32_t sampleRate) : sampleRate_(sampleRate)
{
    if (const auto code = sampleRateCode(sampleRate))
        memory_.write(protocol::param::SysFsCode, 0, 0, *code, false);
}

MessageOutcome DeviceEmulator::handleMessage(std::span<const uint8_t> message)
{
    if (message.size() < kHeaderSize + 1 || message.front() != sysex::kStart || message.back() != sysex::kEnd)
        return dropped("not a system-exclusive message");
    if (message[1] != kLx62SysExManufacturerId)
        return dropped("another manufacturer");
    if (message[3] != kLx62SysExModel1)
        return dropped("another model");
    switch (message[2] >> 4) {
    case sysex::kFunctionBulkDump:
        return handleBulkDump(message);
    case sysex::kFunctionChange:
        return handleChange(message);
    case sysex::kFunctionDumpRequest:
        return handleDumpRequest(message);
    case sysex::kFunctionRequest:
        return handleRequest(message);
    default:
        return dropped("unknown function");
    }
}

MessageOutcome DeviceEmulator::handleChange(std::span<const uint8_t> message)
{
    if (message[4] != kLx62SysExModel2)
        return dropped("another model");
    const size_t size = message.size();
    if (size < 8)
        return dropped("too short");
    GroupReader groups(message);
    const uint8_t messageClass = message[5];
    const uint8_t sub = message[6];
    if (messageClass == 0x01 && (sub == 0x01 || sub == 0x03)) {
        if (size != 19)
            return dropped("wrong length");
        const uint16_t param = groups.group16(7);
        const uint16_t element = groups.group16(10);
        const int32_t value = groups.group32(13);
        if (!groups.ok())
            return dropped("not 7-bit data");
        return storeValue(param, element, 0, value, sub == 0x03);
    }
    if (messageClass == 0x01 && sub == 0x02) {
        if (size != 22)
            return dropped("wrong length");
        const uint16_t param = groups.group16(7);
        const uint16_t element = groups.group16(10);
        const uint16_t index = groups.group16(13);
        const int32_t value = groups.group32(16);
        if (!groups.ok())
            return dropped("not 7-bit data");
        return storeValue(param, element, index, value, false);
    }
    if (messageClass == 0x00 && sub == 0x01) {
        // Texts separated by zero bytes, as the host turned its line breaks into zeros.
        std::string text(message.begin() + 7, message.end() - 1);
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        for (char& c : text) {
            if (c == '\0')
                c = '\n';
        }
        editorInfo_ = std::move(text);
        return accepted();
    }
    if (messageClass == 0x03 && sub == 0x09 && message[7] == 0x01) {
        if (size != 10)
            return dropped("wrong length");
        hostMode_ = message[8];
        return accepted();
    }
    if (messageClass == 0x03 && sub == 0x08 && (message[7] == 0x01 || message[7] == 0x02))
        return handleEffect(message);
    return dropped("unknown message");
}

MessageOutcome DeviceEmulator::handleEffect(std::span<const uint8_t> message)
{
    const bool assign = message[7] == 0x01;
    if (message.size() != (assign ? 14u : 13u))
        return dropped("wrong length");
    GroupReader groups(message);
    const uint8_t kind = message[8];
    const uint16_t channel = groups.group16(9);
    if (!groups.ok())
        return dropped("not 7-bit data");
    const uint8_t point = assign ? message[12] : 0;
    const server::EffectResult result =
        assign ? memory_.assignEffect(kind, channel, point) : memory_.releaseEffect(kind, channel);
    std::string entry = std::string(assign ? "assign" : "release") + " kind " + std::to_string(kind) +
                        " channel " + std::to_string(channel);
    if (assign)
        entry += point == 0 ? " pre" : point == 1 ? " post" : " point " + std::to_string(point);
    entry += ": " + effectText(result);
    effectHistory_.push_back(entry);
    if (result != server::EffectResult::Success)
        return dropped("refused: " + effectText(result));
    return accepted();
}

MessageOutcome DeviceEmulator::handleRequest(std::span<const uint8_t> message)
{
    if (message[4] != kLx62SysExModel2)
        return dropped("another model");
    const size_t size = message.size();
    if (size < 9)
        return dropped("too short");
    const uint8_t messageClass = message[5];
    if (messageClass == 0x00 && message[6] == 0x70 && message[7] == 0x02) {
        if (size != 9)
            return dropped("wrong length");
        std::array<std::string, 3> labels;
        std::array<std::string, 3> texts;
        for (size_t i = 0; i < 3; ++i) {
            labels[i] = kVersionLabels[i];
            texts[i] = kVersionTexts[i];
        }
        return accepted({messages::versionReply(labels, texts)});
    }
    if (messageClass == 0x01 && message[6] == 0x01) {
        if (size != 14)
            return dropped("wrong length");
        GroupReader groups(message);
        const uint16_t param = groups.group16(7);
        const uint16_t element = groups.group16(10);
        if (!groups.ok())
            return dropped("not 7-bit data");
        const std::optional<int32_t> current = memory_.read(param, element, 0);
        if (!current)
            return dropped("refused: no such parameter or element");
        return accepted({messages::paramChange(param, element, *current)});
    }
    if (messageClass == 0x02 && message[6] == 0x02 && message[7] == 0x32) {
        if (size != 10 || (message[8] != 0x7F && message[8] != 0x00))
            return dropped("malformed meter request");
        metersRunning_ = message[8] == 0x7F;
        return accepted();
    }
    if (messageClass == 0x03 && message[6] == 0x02 && message[7] == 0x01) {
        if (size != 12)
            return dropped("wrong length");
        GroupReader groups(message);
        const uint16_t number = groups.group16(8);
        if (!groups.ok())
            return dropped("not 7-bit data");
        ++storeCount_;
        return accepted({messages::operationDone(number)});
    }
    return dropped("unknown request");
}

MessageOutcome DeviceEmulator::handleDumpRequest(std::span<const uint8_t> message)
{
    if (message[4] != kLx62SysExModel2)
        return dropped("another model");
    if (message.size() != 13)
        return dropped("wrong length");
    if (message[5] != 0x01 || message[6] != 0x01)
        return dropped("unknown dump request");
    GroupReader groups(message);
    const auto address = static_cast<uint32_t>(groups.group32(7));
    if (!groups.ok())
        return dropped("not 7-bit data");
    const std::optional<Bytes> chunk = memory_.chunk(address);
    if (!chunk)
        return dropped("unknown dump address");
    std::optional<Bytes> dump = messages::bulkDump(address, *chunk);
    if (!dump)
        return dropped("dump too long");
    return accepted({std::move(*dump)});
}

MessageOutcome DeviceEmulator::handleBulkDump(std::span<const uint8_t> message)
{
    // The host's bulk writes have the layout of the device's own dumps.
    const server::sysex::ReceivedMessage decoded = server::sysex::decodeMessage(message.data(), message.size());
    const auto* dump = std::get_if<server::sysex::BulkDump>(&decoded);
    if (!dump)
        return dropped("malformed bulk dump (layout, byte count or checksum)");
    if (!memory_.load(dump->address, dump->data))
        return dropped(isChunkAddress(dump->address) ? "refused: the chunk cannot be read"
                                                     : "unknown dump address");
    return accepted();
}

MessageOutcome DeviceEmulator::storeValue(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                                          bool force)
{
    const server::ModelResult result = memory_.write(param, element, index, value, force);
    if (!server::succeeded(result))
        return dropped(refusal(result));
    return accepted();
}

PanelChange DeviceEmulator::turnKnob(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    PanelChange change;
    const protocol::ParamDescriptor* descriptor = protocol::paramDescriptor(param);
    if (element == server::kAllElements) {
        change.error = "a knob changes one element";
        return change;
    }
    int32_t stored = 0;
    const server::ModelResult result = memory_.write(param, element, index, value, false, &stored);
    if (!server::succeeded(result)) {
        change.error = refusal(result);
        return change;
    }
    change.ok = true;
    change.stored = stored;
    change.message = descriptor && descriptor->isArray()
                         ? messages::indexedParamChange(param, element, index, stored)
                         : messages::paramChange(param, element, stored);
    return change;
}

std::optional<int32_t> DeviceEmulator::value(uint16_t param, uint16_t element, uint16_t index) const
{
    return memory_.read(param, element, index);
}

std::optional<Bytes> DeviceEmulator::setSampleRate(uint32_t hertz)
{
    sampleRate_ = hertz;
    const std::optional<int32_t> code = sampleRateCode(hertz);
    if (!code || memory_.read(protocol::param::SysFsCode, 0) == code)
        return std::nullopt;
    memory_.write(protocol::param::SysFsCode, 0, 0, *code, false);
    return messages::paramChange(protocol::param::SysFsCode, 0, *code);
}

Bytes DeviceEmulator::meterMessage()
{
    const auto values = meters_.next();
    return messages::meterValues(values);
}

} // namespace lx62::device
