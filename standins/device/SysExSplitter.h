// Cuts the byte stream the host writes to the device's bulk port into system-exclusive messages.
// USB writes do not follow message boundaries, so a message may arrive over several writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lx62::device {

// One splitter per host connection; used by one thread.
class SysExSplitter
{
public:
    // No message of the protocol comes near this; a longer one is dropped rather than buffered.
    static constexpr size_t kMaxMessageSize = 65536;

    struct Piece
    {
        enum class Kind
        {
            Message,   // 0xF0 ... 0xF7
            Stray,     // bytes outside any message
            Truncated, // a message cut short by the next 0xF0
            Overlong,  // a message longer than kMaxMessageSize (bytes: its start)
        };
        Kind kind;
        std::vector<uint8_t> bytes;
    };

    // The pieces completed by `bytes`, in stream order. Stray bytes of one call form one piece.
    std::vector<Piece> append(std::span<const uint8_t> bytes);
    // Bytes of a message begun and not yet ended.
    size_t pendingSize() const { return open_.size(); }

private:
    static constexpr size_t kOverlongKept = 32;

    std::vector<uint8_t> open_;
    bool inMessage_ = false;
    bool overlong_ = false;
};

} // namespace lx62::device
