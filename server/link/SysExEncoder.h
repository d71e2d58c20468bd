// Builds the system-exclusive message of each command type and hands it to the output thread.
#pragma once

#include "interfaces/ModelCommand.h"
#include "server/link/OutThread.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lx62::server {

// Threads: send() from the send thread and from synchronous callers; it keeps no state of its own
// besides the output thread, which has its own lock.
class SysExEncoder
{
public:
    // Creates the output thread on the port (which may be null).
    explicit SysExEncoder(IUsbBulkPort* port);
    ~SysExEncoder();
    SysExEncoder(const SysExEncoder&) = delete;
    SysExEncoder& operator=(const SysExEncoder&) = delete;

    // False for the bulk types (the BulkWriter builds those), unknown codes, a missing payload where
    // one is needed, and a caller's byte that would break the message's framing. The queued flag
    // reaches the output thread only for ParamChange, MeterStart, MeterStop and HostMode.
    bool send(ModelCommand type, const void* payload, uint32_t length, bool queued);
    // Hands a finished message to the output thread.
    bool hand(const std::vector<uint8_t>& message, bool queued);

    // The message of one command, as send() hands it over; false where send() refuses.
    static bool build(ModelCommand type, const void* payload, uint32_t length, std::vector<uint8_t>& message);
    // Whether send() honours the queued flag for the type.
    static bool mayWriteSynchronously(ModelCommand type);

    OutThread& outThread() { return *outThread_; }

private:
    std::unique_ptr<OutThread> outThread_;
};

} // namespace lx62::server
