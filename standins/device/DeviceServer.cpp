#include "standins/device/DeviceServer.h"

#include "protocol/ParamTable.h"
#include "standins/device/HexText.h"
#include "standins/device/MemoryFile.h"
#include "standins/device/wire/SocketPath.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lx62::device {

namespace {

const char* pieceNote(SysExSplitter::Piece::Kind kind)
{
    switch (kind) {
    case SysExSplitter::Piece::Kind::Stray:
        return "dropped: bytes outside a message";
    case SysExSplitter::Piece::Kind::Truncated:
        return "dropped: cut short by the next message";
    case SysExSplitter::Piece::Kind::Overlong:
        return "dropped: message too long (first bytes shown)";
    case SysExSplitter::Piece::Kind::Message:
        break;
    }
    return "";
}

std::string hexNumber(uint32_t value, int digits)
{
    std::ostringstream out;
    out << "0x" << std::uppercase << std::hex;
    out.width(digits);
    out.fill('0');
    out << value;
    return out.str();
}

} // namespace

DeviceServer::DeviceServer(DeviceServerOptions options)
    : options_(std::move(options)), emulator_(options_.sampleRate)
{
    if (options_.meterInterval.count() < 1)
        options_.meterInterval = std::chrono::milliseconds(1);
    emulator_.setMeterInterval(options_.meterInterval);
}

DeviceServer::~DeviceServer()
{
    removeSocketFile();
}

bool DeviceServer::listen(std::string& error)
{
    if (!options_.memoryFile.empty() && !loadMemoryFile(options_.memoryFile, emulator_, error))
        return false;
    if (!wire::prepareSocketFolder(options_.socketPath, error))
        return false;
    listener_ = wire::listenUnixSocket(options_.socketPath, error);
    if (!listener_)
        return false;
    struct stat info
    {
    };
    if (::lstat(options_.socketPath.c_str(), &info) == 0) {
        socketDevice_ = info.st_dev;
        socketInode_ = info.st_ino;
    }
    wake_.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake_) {
        error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void DeviceServer::stop()
{
    stopping_.store(true);
    if (wake_) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
    }
}

void DeviceServer::removeSocketFile()
{
    if (!listener_)
        return;
    listener_.reset();
    // Only our own socket: a later emulator may have taken the path over.
    struct stat info
    {
    };
    if (::lstat(options_.socketPath.c_str(), &info) == 0 && info.st_dev == socketDevice_ &&
        info.st_ino == socketInode_)
        ::unlink(options_.socketPath.c_str());
}

bool DeviceServer::run(std::string& error)
{
    std::vector<pollfd> pollers;
    while (!stopping_.load()) {
        const auto now = std::chrono::steady_clock::now();
        const bool metering = present_ && emulator_.metersRunning();
        if (!metering)
            nextMeter_ = {};
        else if (nextMeter_ == std::chrono::steady_clock::time_point{})
            nextMeter_ = now + options_.meterInterval;

        pollers.clear();
        pollers.push_back({wake_.get(), POLLIN, 0});
        pollers.push_back({listener_.get(), POLLIN, 0});
        for (const Client& client : clients_) {
            pollers.push_back({client.connection.fd(),
                               static_cast<short>(POLLIN | (client.connection.wantsWrite() ? POLLOUT : 0)),
                               0});
        }
        int timeout = -1;
        if (metering) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextMeter_ - now).count();
            timeout = wait < 0 ? 0 : static_cast<int>(wait);
        }
        if (::poll(pollers.data(), pollers.size(), timeout) < 0 && errno != EINTR)
            break;
        if (pollers[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &count, sizeof count);
        }
        if (stopping_.load())
            break;

        size_t at = 2;
        for (Client& client : clients_) {
            const short events = pollers[at++].revents;
            if ((events & POLLOUT) && !client.connection.flush())
                client.closing = true;
            if (!client.closing && (events & (POLLIN | POLLHUP | POLLERR))) {
                const bool open = client.connection.readable();
                if (!serviceFrames(client) || !open)
                    client.closing = true;
            }
        }
        if (pollers[1].revents & POLLIN)
            acceptClients();

        if (present_ && emulator_.metersRunning() && nextMeter_ != std::chrono::steady_clock::time_point{} &&
            std::chrono::steady_clock::now() >= nextMeter_) {
            sendToHost(emulator_.meterMessage(), true);
            nextMeter_ += options_.meterInterval;
            if (nextMeter_ < std::chrono::steady_clock::now())
                nextMeter_ = std::chrono::steady_clock::now() + options_.meterInterval;
        }
        clients_.remove_if([](const Client& client) {
            return client.closing || client.connection.queuedBytes() > kMaxClientBacklog;
        });
    }
    clients_.clear();
    removeSocketFile();
    return options_.memoryFile.empty() || saveMemoryFile(options_.memoryFile, emulator_, error);
}

void DeviceServer::acceptClients()
{
    while (true) {
        wire::FileDescriptor fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd)
            return;
        if (!wire::peerIsSameUser(fd.get()))
            continue;
        clients_.emplace_back(std::move(fd));
    }
}

bool DeviceServer::serviceFrames(Client& client)
{
    while (std::optional<wire::Frame> frame = client.connection.nextFrame()) {
        if (!handleFrame(client, *frame))
            return false;
    }
    return !client.connection.broken();
}

bool DeviceServer::handleFrame(Client& client, const wire::Frame& frame)
{
    if (!client.greeted) {
        const std::optional<wire::Hello> hello =
            frame.type == wire::FrameType::Hello ? wire::decodeHello(frame.payload) : std::nullopt;
        if (!hello || hello->version != wire::kWireVersion ||
            (hello->role != wire::WireRole::Driver && hello->role != wire::WireRole::Control))
            return false;
        client.greeted = true;
        client.role = hello->role;
        if (client.role == wire::WireRole::Driver)
            send(client, wire::encodeState(state()));
        return true;
    }
    if (client.role == wire::WireRole::Control) {
        if (frame.type != wire::FrameType::Control)
            return false;
        const std::string line(frame.payload.begin(), frame.payload.end());
        std::string error;
        const std::optional<ControlCommand> command = parseControlCommand(line, error);
        send(client,
             wire::encodeControlReply(command ? execute(*command) : wire::ControlReply{false, error}));
        return true;
    }
    if (frame.type != wire::FrameType::Write)
        return false;
    const std::optional<wire::WriteRequest> write = wire::decodeWrite(frame.payload);
    if (!write)
        return false;
    if (present_)
        receiveFromHost(client, write->bytes);
    send(client, wire::encodeWriteDone({write->sequence, present_ ? wire::WriteStatus::Delivered
                                                                  : wire::WriteStatus::DeviceAbsent}));
    return true;
}

void DeviceServer::receiveFromHost(Client& client, std::span<const uint8_t> bytes)
{
    for (const SysExSplitter::Piece& piece : client.splitter.append(bytes)) {
        if (piece.kind != SysExSplitter::Piece::Kind::Message) {
            log_.add(piece.bytes, pieceNote(piece.kind));
            if (options_.trace)
                *options_.trace << "< " << toHexText(piece.bytes) << " ; " << pieceNote(piece.kind)
                                << std::endl;
            continue;
        }
        MessageOutcome outcome = emulator_.handleMessage(piece.bytes);
        if (options_.trace) {
            *options_.trace << "< " << toHexText(piece.bytes);
            if (!outcome.accepted)
                *options_.trace << " ; dropped: " << outcome.note;
            *options_.trace << std::endl;
        }
        log_.add(piece.bytes, outcome.accepted ? std::string() : "dropped: " + outcome.note);
        for (const Bytes& reply : outcome.replies)
            sendToHost(reply);
    }
}

wire::ControlReply DeviceServer::execute(const ControlCommand& command)
{
    switch (command.kind) {
    case ControlCommand::Kind::Set: {
        const PanelChange change =
            emulator_.turnKnob(command.param, command.element, command.index, command.value);
        if (!change.ok)
            return {false, change.error};
        if (present_)
            sendToHost(change.message);
        std::string text = std::to_string(command.param) + " " + std::to_string(command.element) + " " +
                           std::to_string(change.stored);
        if (!present_)
            text += " (stored; not sent while unplugged)";
        else if (silent_)
            text += " (stored; not sent while silent)";
        else if (holding_)
            text += " (stored; its report waits while held)";
        return {true, text};
    }
    case ControlCommand::Kind::Get: {
        const std::optional<int32_t> value = emulator_.value(command.param, command.element, command.index);
        if (!value)
            return {false, "no such parameter, element or array entry"};
        return {true, std::to_string(*value)};
    }
    case ControlCommand::Kind::Rate: {
        const std::optional<Bytes> codeChange = emulator_.setSampleRate(command.sampleRate);
        broadcastState();
        if (codeChange && present_)
            sendToHost(*codeChange);
        return {true, std::to_string(emulator_.sampleRate())};
    }
    case ControlCommand::Kind::Input: {
        const std::optional<int32_t> reading =
            command.decibels ? std::optional(meterscale::readingOf(*command.decibels)) : std::nullopt;
        emulator_.holdInput(command.element, reading);
        return {true,
                "input " + std::to_string(command.element) + " " +
                    (command.decibels ? std::to_string(*command.decibels) + " dB" : std::string("wave"))};
    }
    case ControlCommand::Kind::Unplug:
        if (present_) {
            present_ = false;
            held_.clear();
            emulator_.stopMeters();
            for (Client& client : clients_)
                client.splitter = SysExSplitter();
            broadcastState();
        }
        return {true, "unplugged"};
    case ControlCommand::Kind::Plug:
        if (!present_) {
            present_ = true;
            broadcastState();
        }
        return {true, "plugged in"};
    case ControlCommand::Kind::Silent:
        silent_ = command.value != 0;
        return {true, silent_ ? "silent" : "answering"};
    case ControlCommand::Kind::Hold:
        holding_ = command.value != 0;
        if (!holding_) {
            const std::vector<Bytes> held = std::move(held_);
            held_.clear();
            for (const Bytes& message : held)
                sendToHost(message);
            return {true, "sent " + std::to_string(held.size()) + " held messages"};
        }
        return {true, "holding"};
    case ControlCommand::Kind::Log:
        return {true, log_.text()};
    case ControlCommand::Kind::ClearLog:
        log_.clear();
        return {true, "cleared"};
    case ControlCommand::Kind::Send:
        if (!present_)
            return {false, "unplugged: nothing can be sent"};
        sendToHost(command.bytes);
        return {true, "sent " + std::to_string(command.bytes.size()) + " bytes"};
    case ControlCommand::Kind::Status:
        return {true, statusText()};
    case ControlCommand::Kind::Memory:
        return {true, memoryText()};
    case ControlCommand::Kind::Help:
        return {true, controlCommandHelp()};
    }
    return {false, "unknown command"};
}

std::string DeviceServer::memoryText() const
{
    std::string text;
    for (uint16_t id = 0; id < protocol::kParamCount; ++id) {
        const protocol::ParamDescriptor* descriptor = protocol::paramDescriptor(id);
        if (!descriptor)
            continue;
        for (uint16_t element = 0; element < protocol::elementCount(*descriptor); ++element) {
            for (uint16_t index = 0; index < descriptor->arrayCount(); ++index) {
                const std::optional<int32_t> value = emulator_.value(id, element, index);
                if (!value)
                    continue;
                text += std::to_string(id) + " " + std::to_string(element) + " " + std::to_string(index) +
                        " " + std::to_string(*value) + " " + descriptor->name + "\n";
            }
        }
    }
    return text;
}

std::string DeviceServer::statusText() const
{
    size_t drivers = 0;
    for (const Client& client : clients_) {
        if (client.greeted && client.role == wire::WireRole::Driver)
            ++drivers;
    }
    std::string text;
    text += std::string("present ") + (present_ ? "yes" : "no") + "\n";
    text += std::string("answering ") + (silent_ ? "no" : "yes") + "\n";
    text += "sample-rate " + std::to_string(emulator_.sampleRate()) + "\n";
    text += "vendor-id " + hexNumber(options_.vendorId, 4) + "\n";
    text += "product-id " + hexNumber(options_.productId, 4) + "\n";
    text += std::string("meters ") + (emulator_.metersRunning() ? "on" : "off") + "\n";
    // Levels of the last report: the guitar unit's input left, right, output left, right; the FX
    // units' gain reduction, unit 1 to 4.
    const auto lastReadings = [&](const char* name, size_t firstPoint, size_t points) {
        text += name;
        const auto& last = emulator_.meters().last();
        if (!last)
            text += " -";
        for (size_t point = firstPoint; last && point < firstPoint + points; ++point)
            text += " " + std::to_string((*last)[2 * point]);
        text += "\n";
    };
    lastReadings("amp-levels", MeterGenerator::kAmpFirstPoint,
                 MeterGenerator::kPointCount - MeterGenerator::kAmpFirstPoint);
    lastReadings("strip-reductions", MeterGenerator::kReductionFirstPoint, protocol::kFxUnitCount);
    const std::optional<uint8_t> hostMode = emulator_.hostMode();
    text += "host-mode " + (hostMode ? std::to_string(*hostMode) : std::string("-")) + "\n";
    std::string editor = emulator_.editorInfo().value_or("-");
    for (size_t at = editor.find('\n'); at != std::string::npos; at = editor.find('\n', at + 2))
        editor.replace(at, 1, "\\n");
    text += "editor-info " + editor + "\n";
    text += "stores " + std::to_string(emulator_.storeCount()) + "\n";
    for (const std::string& entry : emulator_.effectHistory())
        text += "effect " + entry + "\n";
    text += "drivers " + std::to_string(drivers) + "\n";
    text += "received " + std::to_string(log_.size()) + "\n";
    return text;
}

void DeviceServer::sendToHost(const Bytes& message, bool meter)
{
    if (silent_)
        return;
    if (holding_ && !meter) {
        held_.push_back(message);
        return;
    }
    if (!meter && options_.trace)
        *options_.trace << "> " << toHexText(message) << std::endl;
    const Bytes frame = wire::encodeData(message);
    for (Client& client : clients_) {
        if (client.greeted && client.role == wire::WireRole::Driver)
            send(client, frame);
    }
}

void DeviceServer::broadcastState()
{
    const Bytes frame = wire::encodeState(state());
    for (Client& client : clients_) {
        if (client.greeted && client.role == wire::WireRole::Driver)
            send(client, frame);
    }
}

void DeviceServer::send(Client& client, const Bytes& frame)
{
    if (!client.closing && !client.connection.send(frame))
        client.closing = true;
}

wire::DeviceState DeviceServer::state() const
{
    return {present_, options_.vendorId, options_.productId, emulator_.sampleRate()};
}

} // namespace lx62::device
