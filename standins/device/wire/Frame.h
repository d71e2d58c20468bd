// The framed protocol between the device emulator and its clients (the USB bulk component and
// control tools) on the emulator's Unix socket.
//
// A frame is one type byte, the payload length as u32 little-endian, then the payload. The first
// frame a client sends is Hello (u32 protocol version, u8 role); the emulator closes a connection
// that starts otherwise, names another version or role, or sends a frame longer than
// kMaxFramePayload.
//
//   client -> emulator
//     Hello        u32 version (kWireVersion), u8 role (WireRole)
//     Write        u32 sequence, then the bytes written to the device's bulk port (driver role)
//     Control      one command line, UTF-8, words separated by spaces (control role)
//   emulator -> client
//     State        u8 present, u16 vendor id, u16 product id, u32 sample rate (Hz); sent to a
//                  driver after its Hello and whenever one of them changes
//     Data         bytes the device sends on its bulk port (driver role)
//     WriteDone    u32 sequence, u32 status (WriteStatus): one for every Write, in order
//     ControlReply u8 1 success / 0 failure, then the answer's text, UTF-8 (control role)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::device::wire {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kWireVersion = 1;
inline constexpr size_t kFrameHeaderSize = 5;
inline constexpr uint32_t kMaxFramePayload = 1u << 20;
// The most a single Write frame carries of device bytes.
inline constexpr uint32_t kMaxWriteLength = kMaxFramePayload - 4;

enum class FrameType : uint8_t
{
    Hello = 0x01,
    Write = 0x02,
    Control = 0x03,
    State = 0x81,
    Data = 0x82,
    WriteDone = 0x83,
    ControlReply = 0x84,
};

enum class WireRole : uint8_t
{
    Driver = 1,
    Control = 2,
};

enum class WriteStatus : uint32_t
{
    Delivered = 0,
    DeviceAbsent = 1, // unplugged: the bytes did not reach the device
};

struct Frame
{
    FrameType type{};
    Bytes payload;
};

// A frame read in place: the payload lies in the reader's buffer, valid until its next call.
struct FrameView
{
    FrameType type{};
    std::span<const uint8_t> payload;
};

struct Hello
{
    uint32_t version = kWireVersion;
    WireRole role = WireRole::Driver;
};

struct DeviceState
{
    bool present = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint32_t sampleRate = 0;

    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

struct WriteRequest
{
    uint32_t sequence = 0;
    std::span<const uint8_t> bytes;
};

struct WriteDone
{
    uint32_t sequence = 0;
    WriteStatus status = WriteStatus::Delivered;
};

struct ControlReply
{
    bool ok = false;
    std::string text;
};

// Whole frames, ready to send.
Bytes encodeFrame(FrameType type, std::span<const uint8_t> payload);
Bytes encodeHello(const Hello& hello);
Bytes encodeState(const DeviceState& state);
Bytes encodeWrite(uint32_t sequence, std::span<const uint8_t> bytes);
Bytes encodeData(std::span<const uint8_t> bytes);
Bytes encodeWriteDone(const WriteDone& done);
Bytes encodeControl(std::string_view commandLine);
Bytes encodeControlReply(const ControlReply& reply);

// Payload readers: nullopt when the payload does not have the frame's layout.
std::optional<Hello> decodeHello(std::span<const uint8_t> payload);
std::optional<DeviceState> decodeState(std::span<const uint8_t> payload);
std::optional<WriteRequest> decodeWrite(std::span<const uint8_t> payload);
std::optional<WriteDone> decodeWriteDone(std::span<const uint8_t> payload);
std::optional<ControlReply> decodeControlReply(std::span<const uint8_t> payload);

// Cuts a byte stream into frames. One reader per connection, used by one thread.
class FrameReader
{
public:
    // Room for a whole read of the socket from the start, so that steady input does not grow it.
    static constexpr size_t kInitialRoom = 64 * 1024;

    FrameReader() { buffer_.reserve(kInitialRoom); }

    // Takes received bytes; false once the stream is broken (a frame longer than the limit), after
    // which the connection must be closed.
    bool append(std::span<const uint8_t> bytes);
    // The next whole frame, in order of arrival.
    std::optional<Frame> next();
    // The same without a copy of the payload, for readers that keep nothing of it: the view holds
    // until the next append() or next call.
    std::optional<FrameView> nextView();
    bool broken() const { return broken_; }

private:
    Bytes buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

} // namespace lx62::device::wire
