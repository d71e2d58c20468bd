// Arbitrary bytes through everything of the device emulator that reads outside input: the host's
// byte stream (cut into messages and answered), the socket's frames, and control command lines.
// Nothing may crash or read out of bounds, and every answer must be a framed message.
#include "standins/device/ControlCommand.h"
#include "standins/device/DeviceEmulator.h"
#include "standins/device/SysExSplitter.h"
#include "standins/device/wire/Frame.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace lx62::device;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "device_input_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);

    DeviceEmulator device;
    SysExSplitter splitter;
    // Two writes, split in the middle, as USB writes do not follow message boundaries.
    for (const auto part : {input.first(size / 2), input.subspan(size / 2)}) {
        for (const SysExSplitter::Piece& piece : splitter.append(part)) {
            check(piece.bytes.size() <= SysExSplitter::kMaxMessageSize + 1, "piece longer than the limit");
            if (piece.kind != SysExSplitter::Piece::Kind::Message)
                continue;
            const MessageOutcome outcome = device.handleMessage(piece.bytes);
            check(outcome.accepted || outcome.replies.empty(), "a dropped message was answered");
            for (const Bytes& reply : outcome.replies)
                check(reply.size() >= 2 && reply.front() == 0xF0 && reply.back() == 0xF7, "unframed reply");
        }
    }
    check(device.meterMessage().back() == 0xF7, "unframed meter report");

    wire::FrameReader reader;
    reader.append(input);
    while (const auto frame = reader.next()) {
        wire::decodeHello(frame->payload);
        wire::decodeState(frame->payload);
        wire::decodeWrite(frame->payload);
        wire::decodeWriteDone(frame->payload);
        wire::decodeControlReply(frame->payload);
    }

    std::string error;
    parseControlCommand(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
