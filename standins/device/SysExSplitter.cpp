#include "standins/device/SysExSplitter.h"

namespace lx62::device {

namespace {
constexpr uint8_t kStart = 0xF0;
constexpr uint8_t kEnd = 0xF7;
} // namespace

std::vector<SysExSplitter::Piece> SysExSplitter::append(std::span<const uint8_t> bytes)
{
    std::vector<Piece> pieces;
    std::vector<uint8_t> stray;
    auto flushStray = [&] {
        if (!stray.empty())
            pieces.push_back({Piece::Kind::Stray, std::move(stray)});
        stray.clear();
    };
    for (const uint8_t byte : bytes) {
        if (byte == kStart) {
            flushStray();
            if (inMessage_)
                pieces.push_back(
                    {overlong_ ? Piece::Kind::Overlong : Piece::Kind::Truncated, std::move(open_)});
            open_.assign(1, byte);
            inMessage_ = true;
            overlong_ = false;
            continue;
        }
        if (!inMessage_) {
            stray.push_back(byte);
            continue;
        }
        if (!overlong_) {
            open_.push_back(byte);
            if (open_.size() > kMaxMessageSize) {
                overlong_ = true;
                open_.resize(kOverlongKept);
            }
        }
        if (byte == kEnd) {
            pieces.push_back({overlong_ ? Piece::Kind::Overlong : Piece::Kind::Message, std::move(open_)});
            open_.clear();
            inMessage_ = false;
            overlong_ = false;
        }
    }
    flushStray();
    return pieces;
}

} // namespace lx62::device
