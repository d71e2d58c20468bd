#include "standins/device/DeviceEmulator.h"

#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "standins/device/DeviceMessages.h"

namespace lx62::device {

using namespace lx62::protocol;

namespace sysex = protocol::sysex;

namespace {

constexpr uint32_t kSampleRates[] = {44100, 48000, 88200, 96000, 176400, 192000};

MessageOutcome dropped(std::string note)
{
    return {false, std::move(note), {}};
}

MessageOutcome accepted(std::vector<Bytes> replies = {})
{
    return {true, {}, std::move(replies)};
}

std::string refusal(StoreResult result)
{
    switch (result) {
    case StoreResult::BadParameter:
        return "refused: no such parameter";
    case StoreResult::BadElement:
        return "refused: no such element";
    case StoreResult::BadIndex:
        return "refused: no such array entry";
    case StoreResult::Stored:
        break;
    }
    return "refused: the value cannot be stored";
}

std::string effectText(EffectResult result)
{
    switch (result) {
    case EffectResult::Done:
        return "done";
    case EffectResult::NotNow:
        return "not now";
    case EffectResult::NoInsert:
        return "no such insert";
    case EffectResult::NoResource:
        return "no free unit";
    case EffectResult::OtherEffectGuitar:
    case EffectResult::OtherEffectStrip:
        return "the channel carries the other effect";
    case EffectResult::PairedChannel:
        return "paired channel";
    case EffectResult::BadArgument:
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
        memory_.store(protocol::param::SysFsCode, 0, 0, *code, false);
}

MessageOutcome DeviceEmulator::handleMessage(std::span<const uint8_t> message)
{
    if (message.size() < sysex::kHeaderSize + 1 || message.front() != sysex::kStart ||
        message.back() != sysex::kEnd)
        return dropped("not a system-exclusive message");
    if (message[sysex::kManufacturerAt] != kLx62SysExManufacturerId)
        return dropped("another manufacturer");
    if (message[sysex::kModel1At] != kLx62SysExModel1)
        return dropped("another model");
    const uint8_t function = sysex::functionOf(message[sysex::kFunctionAt]);
    if (function == sysex::kFunctionBulkDump)
        return handleBulkDump(message);
    // Every other message has both model bytes in its header.
    if (message[sysex::kModel2At] != kLx62SysExModel2)
        return dropped("another model");
    switch (function) {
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
    const size_t size = message.size();
    if (size <= sysex::kSubAt + 1)
        return dropped("too short");
    const uint8_t messageClass = message[sysex::kClassAt];
    const uint8_t sub = message[sysex::kSubAt];
    if (messageClass == sysex::kClassParam) {
        if (sub != sysex::kSubChange && sub != sysex::kSubIndexedChange && sub != sysex::kSubForcedChange)
            return dropped("unknown message");
        if (size != (sub == sysex::kSubIndexedChange ? sysex::indexedchange::kSize : sysex::change::kSize))
            return dropped("wrong length");
        const std::optional<sysex::ParamChangeFields> change = sysex::readParamChange(message);
        if (!change)
            return dropped("not 7-bit data");
        return storeValue(change->param, change->element, change->index, change->value,
                          change->sub == sysex::kSubForcedChange);
    }
    if (messageClass == sysex::kClassSystem && sub == sysex::kSubEditorInfo) {
        // Texts separated by zero bytes, as the host turned its line breaks into zeros.
        std::string text(message.begin() + sysex::editorinfo::kTextAt, message.end() - 1);
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        for (char& c : text) {
            if (c == '\0')
                c = '\n';
        }
        editorInfo_ = std::move(text);
        return accepted();
    }
    if (messageClass == sysex::kClassControl && sub == sysex::kSubHostMode &&
        message[sysex::hostmode::kOperationAt] == sysex::kHostModeOperation) {
        if (size != sysex::hostmode::kSize)
            return dropped("wrong length");
        hostMode_ = message[sysex::hostmode::kModeAt];
        return accepted();
    }
    if (messageClass == sysex::kClassControl && sub == sysex::kSubEffect &&
        (message[sysex::effect::kOperationAt] == sysex::kEffectAssign ||
         message[sysex::effect::kOperationAt] == sysex::kEffectRelease))
        return handleEffect(message);
    return dropped("unknown message");
}

MessageOutcome DeviceEmulator::handleEffect(std::span<const uint8_t> message)
{
    const bool assign = message[sysex::effect::kOperationAt] == sysex::kEffectAssign;
    if (message.size() != (assign ? sysex::effect::kAssignSize : sysex::effect::kReleaseSize))
        return dropped("wrong length");
    sysex::GroupReader groups(message);
    const uint8_t kind = message[sysex::effect::kKindAt];
    const uint16_t channel = groups.group16(sysex::effect::kChannelAt);
    if (!groups.ok())
        return dropped("not 7-bit data");
    const uint8_t point = assign ? message[sysex::effect::kPointAt] : 0;
    const EffectResult result =
        assign ? memory_.assignEffect(kind, channel, point) : memory_.releaseEffect(kind, channel);
    std::string entry = std::string(assign ? "assign" : "release") + " kind " + std::to_string(kind) +
                        " channel " + std::to_string(channel);
    if (assign)
        entry += point == sysex::kInsertPre    ? " pre"
                 : point == sysex::kInsertPost ? " post"
                                               : " point " + std::to_string(point);
    entry += ": " + effectText(result);
    effectHistory_.push_back(entry);
    if (result != EffectResult::Done)
        return dropped("refused: " + effectText(result));
    return accepted();
}

MessageOutcome DeviceEmulator::handleRequest(std::span<const uint8_t> message)
{
    const size_t size = message.size();
    if (size < sysex::version::kRequestSize)
        return dropped("too short");
    const uint8_t messageClass = message[sysex::kClassAt];
    const uint8_t sub = message[sysex::kSubAt];
    if (messageClass == sysex::kClassSystem && sub == sysex::kSubVersion &&
        message[sysex::version::kMarkerAt] == sysex::kVersionMarker) {
        if (size != sysex::version::kRequestSize)
            return dropped("wrong length");
        std::array<sysex::VersionField, sysex::version::kFieldCount> fields;
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = {kVersionLabels[i], kVersionTexts[i]};
        return accepted({sysex::versionReply(fields)});
    }
    if (messageClass == sysex::kClassParam && sub == sysex::kSubRequest) {
        if (size != sysex::paramrequest::kSize)
            return dropped("wrong length");
        sysex::GroupReader groups(message);
        const uint16_t param = groups.group16(sysex::paramrequest::kParamAt);
        const uint16_t element = groups.group16(sysex::paramrequest::kElementAt);
        if (!groups.ok())
            return dropped("not 7-bit data");
        const std::optional<int32_t> current = memory_.read(param, element, 0);
        if (!current)
            return dropped("refused: no such parameter or element");
        return accepted({messages::paramChange(param, element, *current)});
    }
    if (messageClass == sysex::kClassMeter && sub == sysex::kSubMeter &&
        message[sysex::meter::kSwitchAt] == sysex::kMeterSwitch) {
        const uint8_t state = size == sysex::meter::kRequestSize ? message[sysex::meter::kStateAt] : 0xFF;
        if (state != sysex::kMeterOn && state != sysex::kMeterOff)
            return dropped("malformed meter request");
        metersRunning_ = state == sysex::kMeterOn;
        return accepted();
    }
    if (messageClass == sysex::kClassControl && sub == sysex::kSubStore &&
        message[sysex::store::kOperationAt] == sysex::kStoreOperation) {
        if (size != sysex::store::kSize)
            return dropped("wrong length");
        sysex::GroupReader groups(message);
        const uint16_t number = groups.group16(sysex::store::kNumberAt);
        if (!groups.ok())
            return dropped("not 7-bit data");
        ++storeCount_;
        return accepted({messages::operationDone(number)});
    }
    return dropped("unknown request");
}

MessageOutcome DeviceEmulator::handleDumpRequest(std::span<const uint8_t> message)
{
    if (message.size() != sysex::dumprequest::kSize)
        return dropped("wrong length");
    if (message[sysex::kClassAt] != sysex::kClassParam || message[sysex::kSubAt] != sysex::kSubDump)
        return dropped("unknown dump request");
    sysex::GroupReader groups(message);
    const auto address = static_cast<uint32_t>(groups.group32(sysex::dumprequest::kAddressAt));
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
    const std::optional<sysex::BulkDump> dump = sysex::readBulkDump(message);
    if (!dump)
        return dropped("malformed bulk dump (layout, byte count or checksum)");
    if (chunkName(dump->address).empty())
        return dropped("unknown dump address");
    if (!memory_.load(dump->address, dump->data))
        return dropped("refused: the chunk cannot be read");
    return accepted();
}

MessageOutcome DeviceEmulator::storeValue(uint16_t param, uint16_t element, uint16_t index, int32_t value,
                                          bool force)
{
    const StoreResult result = memory_.store(param, element, index, value, force);
    if (result != StoreResult::Stored)
        return dropped(refusal(result));
    return accepted();
}

PanelChange DeviceEmulator::turnKnob(uint16_t param, uint16_t element, uint16_t index, int32_t value)
{
    PanelChange change;
    const protocol::ParamDescriptor* descriptor = protocol::paramDescriptor(param);
    if (element == protocol::kAllElements) {
        change.error = "a knob changes one element";
        return change;
    }
    int32_t stored = 0;
    const StoreResult result = memory_.store(param, element, index, value, false, &stored);
    if (result != StoreResult::Stored) {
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

std::vector<uint8_t> DeviceEmulator::memoryChunk() const
{
    return memory_.chunk(sysex::address::All).value_or(std::vector<uint8_t>{});
}

bool DeviceEmulator::restoreMemory(std::span<const uint8_t> chunk)
{
    if (!memory_.load(sysex::address::All, chunk))
        return false;
    setSampleRate(sampleRate_);
    return true;
}

std::optional<Bytes> DeviceEmulator::setSampleRate(uint32_t hertz)
{
    sampleRate_ = hertz;
    const std::optional<int32_t> code = sampleRateCode(hertz);
    if (!code || memory_.read(protocol::param::SysFsCode, 0) == code)
        return std::nullopt;
    memory_.store(protocol::param::SysFsCode, 0, 0, *code, false);
    return messages::paramChange(protocol::param::SysFsCode, 0, *code);
}

Bytes DeviceEmulator::meterMessage()
{
    const auto values = meters_.next(memory_);
    return messages::meterValues(values);
}

} // namespace lx62::device
