// Where the device's dumps and reports meet the image: a dump request queued as one step with the
// image's own changes, the dumps the device sends, and the device's reports of its own changes,
// which a dump may have to settle. All name the device session they belong to (the model service
// counts the sessions it opens), so that a dump read late, after its session ended, still answers
// its own request and never one of a later session. The Parmlink object implements it.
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

    // A request whose answer meets the image: a dump at `address`; a read of one value, followed by
    // a version request whose reply ends it; a client's version request.
    struct Request
    {
        enum class Kind
        {
            Dump,
            Value,
            Version,
        };
        Kind kind = Kind::Dump;
        uint32_t address = 0;
        uint16_t param = 0;
        uint16_t element = 0;
    };

    // Any client thread: runs `queue`, which queues `request` on the send thread of session
    // `session` and answers whether it went, so that no change of the image is queued meanwhile.
    virtual bool queueRequest(const Request& request, uint32_t session, const std::function<bool()>& queue) = 0;
    // The receive thread: a checked, unpacked dump at one of the two addresses, as the device sent
    // it in session `session`.
    virtual void take(uint32_t address, std::span<const uint8_t> chunk, uint32_t session) = 0;
    // The receive thread: the device changed a value itself (its panel, a forced change with
    // `flags` Force) and says so in session `session`. Written into the image without sending,
    // unless it may have crossed a change the image sent: then the device's memory decides.
    virtual void takeReport(uint16_t param, uint16_t element, uint16_t index, int32_t value, uint16_t flags,
                            uint32_t session) = 0;
    // The receive thread, while an answer is awaited: whether one is, and, on its interval, giving
    // up the requests the device has not answered in the time it answers within (asking again).
    // The receive thread: a version reply read in session `session`; true when it ends a value read
    // of the server's own (the clients do not hear it).
    virtual bool takeVersionReply(uint32_t session) = 0;
    virtual bool awaitsAnswer() = 0;
    virtual void giveUpUnanswered() = 0;

protected:
    ~DeviceDumps() = default;
};

} // namespace lx62::server
