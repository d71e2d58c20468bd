#include "standins/device/wire/Frame.h"

namespace lx62::device::wire {

namespace {

void putU16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(Bytes& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint16_t getU16(std::span<const uint8_t> in, size_t at)
{
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

uint32_t getU32(std::span<const uint8_t> in, size_t at)
{
    return uint32_t{in[at]} | (uint32_t{in[at + 1]} << 8) | (uint32_t{in[at + 2]} << 16) |
           (uint32_t{in[at + 3]} << 24);
}

Bytes frameWithHeader(FrameType type, size_t payloadSize)
{
    Bytes frame;
    frame.reserve(kFrameHeaderSize + payloadSize);
    frame.push_back(static_cast<uint8_t>(type));
    putU32(frame, static_cast<uint32_t>(payloadSize));
    return frame;
}

} // namespace

Bytes encodeFrame(FrameType type, std::span<const uint8_t> payload)
{
    Bytes frame = frameWithHeader(type, payload.size());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Bytes encodeHello(const Hello& hello)
{
    Bytes frame = frameWithHeader(FrameType::Hello, 5);
    putU32(frame, hello.version);
    frame.push_back(static_cast<uint8_t>(hello.role));
    return frame;
}

Bytes encodeState(const DeviceState& state)
{
    Bytes frame = frameWithHeader(FrameType::State, 9);
    frame.push_back(state.present ? 1 : 0);
    putU16(frame, state.vendorId);
    putU16(frame, state.productId);
    putU32(frame, state.sampleRate);
    return frame;
}

Bytes encodeWrite(uint32_t sequence, std::span<const uint8_t> bytes)
{
    Bytes frame = frameWithHeader(FrameType::Write, 4 + bytes.size());
    putU32(frame, sequence);
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    return frame;
}

Bytes encodeData(std::span<const uint8_t> bytes)
{
    return encodeFrame(FrameType::Data, bytes);
}

Bytes encodeWriteDone(const WriteDone& done)
{
    Bytes frame = frameWithHeader(FrameType::WriteDone, 8);
    putU32(frame, done.sequence);
    putU32(frame, static_cast<uint32_t>(done.status));
    return frame;
}

Bytes encodeControl(std::string_view commandLine)
{
    return encodeFrame(FrameType::Control,
                       {reinterpret_cast<const uint8_t*>(commandLine.data()), commandLine.size()});
}

Bytes encodeControlReply(const ControlReply& reply)
{
    Bytes frame = frameWithHeader(FrameType::ControlReply, 1 + reply.text.size());
    frame.push_back(reply.ok ? 1 : 0);
    frame.insert(frame.end(), reply.text.begin(), reply.text.end());
    return frame;
}

std::optional<Hello> decodeHello(std::span<const uint8_t> payload)
{
    if (payload.size() != 5)
        return std::nullopt;
    return Hello{getU32(payload, 0), static_cast<WireRole>(payload[4])};
}

std::optional<DeviceState> decodeState(std::span<const uint8_t> payload)
{
    if (payload.size() != 9 || payload[0] > 1)
        return std::nullopt;
    return DeviceState{payload[0] == 1, getU16(payload, 1), getU16(payload, 3), getU32(payload, 5)};
}

std::optional<WriteRequest> decodeWrite(std::span<const uint8_t> payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    return WriteRequest{getU32(payload, 0), payload.subspan(4)};
}

std::optional<WriteDone> decodeWriteDone(std::span<const uint8_t> payload)
{
    if (payload.size() != 8)
        return std::nullopt;
    const uint32_t status = getU32(payload, 4);
    if (status > static_cast<uint32_t>(WriteStatus::DeviceAbsent))
        return std::nullopt;
    return WriteDone{getU32(payload, 0), static_cast<WriteStatus>(status)};
}

std::optional<ControlReply> decodeControlReply(std::span<const uint8_t> payload)
{
    if (payload.empty() || payload[0] > 1)
        return std::nullopt;
    return ControlReply{payload[0] == 1, std::string(payload.begin() + 1, payload.end())};
}

bool FrameReader::append(std::span<const uint8_t> bytes)
{
    if (broken_)
        return false;
    // Drop what was consumed before the buffer grows again.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    if (buffer_.size() - start_ >= kFrameHeaderSize &&
        getU32(std::span<const uint8_t>(buffer_).subspan(start_), 1) > kMaxFramePayload)
        broken_ = true;
    return !broken_;
}

std::optional<Frame> FrameReader::next()
{
    const std::optional<FrameView> view = nextView();
    if (!view)
        return std::nullopt;
    return Frame{view->type, Bytes(view->payload.begin(), view->payload.end())};
}

std::optional<FrameView> FrameReader::nextView()
{
    if (broken_)
        return std::nullopt;
    // What the last view showed is given up only now, so that it held until this call.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    const std::span<const uint8_t> pending = std::span<const uint8_t>(buffer_).subspan(start_);
    if (pending.size() < kFrameHeaderSize)
        return std::nullopt;
    const uint32_t length = getU32(pending, 1);
    if (length > kMaxFramePayload) {
        broken_ = true;
        return std::nullopt;
    }
    if (pending.size() - kFrameHeaderSize < length)
        return std::nullopt;
    start_ += kFrameHeaderSize + length;
    return FrameView{static_cast<FrameType>(pending[0]), pending.subspan(kFrameHeaderSize, length)};
}

} // namespace lx62::device::wire
