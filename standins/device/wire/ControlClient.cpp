#include "standins/device/wire/ControlClient.h"

#include <chrono>
#include <poll.h>

namespace lx62::device::wire {

namespace {

std::optional<ControlReply> failed(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return std::nullopt;
}

bool refused(std::string* error, std::string message)
{
    failed(error, std::move(message));
    return false;
}

} // namespace

std::optional<ControlReply> sendControlCommand(const std::string& socketPath, std::string_view commandLine,
                                               int timeoutMs, std::string* error)
{
    ControlSession session;
    if (!session.open(socketPath, error))
        return std::nullopt;
    if (!session.send(commandLine))
        return failed(error, "the device emulator closed the connection");
    return session.reply(timeoutMs, error);
}

bool ControlSession::open(const std::string& socketPath, std::string* error)
{
    connection_.reset();
    std::string refusal;
    FileDescriptor fd = connectUnixSocket(socketPath, &refusal);
    if (!fd && !refusal.empty())
        return refused(error, "refused " + socketPath + ": " + refusal);
    if (!fd)
        return refused(error, "nothing listens at " + socketPath + " (no device emulator runs there)");
    if (!setNonBlocking(fd.get()))
        return refused(error, "cannot use the socket " + socketPath);
    connection_.emplace(std::move(fd));
    if (!connection_->send(encodeHello({kWireVersion, WireRole::Control}))) {
        connection_.reset();
        return refused(error, "the device emulator closed the connection");
    }
    return true;
}

bool ControlSession::send(std::string_view commandLine)
{
    return connection_ && connection_->send(encodeControl(commandLine));
}

bool ControlSession::send(std::initializer_list<std::string_view> commandLines)
{
    Bytes frames;
    for (const std::string_view line : commandLines) {
        const Bytes frame = encodeControl(line);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return connection_ && connection_->send(frames);
}

std::optional<ControlReply> ControlSession::reply(int timeoutMs, std::string* error)
{
    if (!connection_)
        return failed(error, "no connection to the device emulator");
    FrameConnection& connection = *connection_;
    const auto answer = [&]() -> std::optional<std::optional<ControlReply>> {
        while (auto frame = connection.nextFrame()) {
            if (frame->type != FrameType::ControlReply)
                continue;
            if (auto reply = decodeControlReply(frame->payload))
                return reply;
            return failed(error, "the device emulator sent a malformed answer");
        }
        return std::nullopt;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (auto reply = answer())
            return *reply;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return failed(error, "the device emulator did not answer in time");
        pollfd poller{connection.fd(), static_cast<short>(POLLIN | (connection.wantsWrite() ? POLLOUT : 0)), 0};
        if (::poll(&poller, 1, static_cast<int>(left.count())) < 0)
            continue;
        if ((poller.revents & POLLOUT) && !connection.flush())
            return failed(error, "the device emulator closed the connection");
        if ((poller.revents & (POLLIN | POLLHUP | POLLERR)) && !connection.readable()) {
            // The answer may have come with the end of the stream.
            if (auto reply = answer())
                return *reply;
            return failed(error, "the device emulator closed the connection");
        }
    }
}

} // namespace lx62::device::wire
