#include "standins/device/wire/ControlClient.h"

#include "standins/device/wire/UnixSocket.h"

#include <chrono>
#include <poll.h>

namespace lx62::device::wire {

std::optional<ControlReply> sendControlCommand(const std::string& socketPath, std::string_view commandLine,
                                               int timeoutMs, std::string* error)
{
    auto fail = [error](std::string message) -> std::optional<ControlReply> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    FileDescriptor fd = connectUnixSocket(socketPath);
    if (!fd)
        return fail("no device emulator listens at " + socketPath);
    if (!setNonBlocking(fd.get()))
        return fail("cannot use the socket");
    FrameConnection connection(std::move(fd));
    Bytes request = encodeHello({kWireVersion, WireRole::Control});
    const Bytes command = encodeControl(commandLine);
    request.insert(request.end(), command.begin(), command.end());
    if (!connection.send(request))
        return fail("the device emulator closed the connection");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        while (auto frame = connection.nextFrame()) {
            if (frame->type != FrameType::ControlReply)
                continue;
            if (auto reply = decodeControlReply(frame->payload))
                return reply;
            return fail("the device emulator sent a malformed answer");
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return fail("the device emulator did not answer in time");
        pollfd poller{connection.fd(), static_cast<short>(POLLIN | (connection.wantsWrite() ? POLLOUT : 0)),
                      0};
        if (::poll(&poller, 1, static_cast<int>(left.count())) < 0)
            continue;
        if ((poller.revents & POLLOUT) && !connection.flush())
            return fail("the device emulator closed the connection");
        if ((poller.revents & (POLLIN | POLLHUP | POLLERR)) && !connection.readable()) {
            // The answer may have come with the end of the stream.
            while (auto frame = connection.nextFrame()) {
                if (frame->type == FrameType::ControlReply) {
                    if (auto reply = decodeControlReply(frame->payload))
                        return reply;
                }
            }
            return fail("the device emulator closed the connection");
        }
    }
}

} // namespace lx62::device::wire
