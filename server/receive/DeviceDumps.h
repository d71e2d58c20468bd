// Where the device's dumps meet the image: a dump request queued as one step with the image's own
// changes, the dumps the device sends, and the end of a session, after which no answer comes. The
// Parmlink object implements it.
#pragma once

#include "protocol/SysExLayout.h"

#include <cstdint>
#include <functional>
#include <span>

namespace lx62::server {

class DeviceDumps
{
public:
    // The dump addresses the image takes: a "CurrentScene" chunk and the whole memory ("All").
    static constexpr uint32_t kSceneAddress = protocol::sysex::address::CurrentScene;
    static constexpr uint32_t kAllAddress = protocol::sysex::address::All;

    // Any client thread: runs `queue`, which queues the request for the dump at `address` and
    // answers whether it went, so that no change of the image is queued meanwhile.
    virtual bool queueRequest(uint32_t address, const std::function<bool()>& queue) = 0;
    // The receive thread: a checked, unpacked dump at one of the two addresses.
    virtual void take(uint32_t address, std::span<const uint8_t> chunk) = 0;
    // The session's threads: the session ended; requests not answered yet get no answer.
    virtual void sessionEnded() = 0;

protected:
    ~DeviceDumps() = default;
};

} // namespace lx62::server
