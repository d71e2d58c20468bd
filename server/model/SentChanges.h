// The image's changes that went to the device while the device is asked for its memory. The device
// answers a dump request with its memory as it was when it read the request, so without the
// changes sent after it: they are made again over the answer, and the image ends as the device's
// memory, whatever the device rearranged and however late its answer is read.
#pragma once

#include "server/model/MemoryModel.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lx62::server {

// One change, as the image made it and sent it.
struct ValueSent
{
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    int32_t value = 0; // the value stored (Relative resolved)
    uint16_t flags = 0;
};

// Every element of a parameter's group took the same value.
struct AllElementsSent
{
    uint16_t param = 0;
    int32_t value = 0;
};

struct EffectSent
{
    bool assign = false;
    uint16_t kind = 0;
    uint16_t channel = 0;
    uint8_t insertPoint = 0;
};

// A scene or morphing-table chunk sent as a bulk write.
struct ChunkSent
{
    std::string name;
    std::vector<uint8_t> bytes;
};

using SentChange = std::variant<ValueSent, AllElementsSent, EffectSent, ChunkSent>;

// Makes `change` on `model` as the image made it when it was sent (the device makes it so too).
void redoChange(MemoryModel& model, const SentChange& change);

// The image's part in writing every element of a group: element 0 takes the value, the others
// element 0's final value, without partner rule. `stored` receives it.
ModelResult writeAllElements(MemoryModel& model, uint16_t param, int32_t value, int32_t& stored);

// Not thread-safe: the owner of the image serialises every call.
class SentChanges
{
public:
    // Changes kept while requests wait. Beyond this the oldest requests are given up: a device
    // that answers none for so long gets its answers taken as they come.
    static constexpr size_t kMaxKept = 4096;

    // A request for the dump at `address` went to the device in session `session` (sessions are
    // numbered upwards).
    void requested(uint32_t address, uint32_t session);
    // A change went to the device; kept only while a request waits.
    void sent(SentChange change);
    // The device's dump at `address`, sent in session `session`, has been read: it answers the
    // oldest request of that session for that address. Requests of earlier sessions get no answer
    // any more; those of later ones (a dump read late, after its device went) keep waiting. The
    // changes sent after that request, in order; none when no request waits for it.
    std::vector<SentChange> answered(uint32_t address, uint32_t session);

private:
    struct Request
    {
        uint32_t address;
        uint32_t session;
        uint64_t firstChange; // the number of the first change sent after it
    };

    // Drops the changes no waiting request needs.
    void forgetUnneeded();

    std::deque<Request> requests_;
    std::deque<SentChange> changes_;
    uint64_t firstKept_ = 0; // the number of changes_.front()
};

} // namespace lx62::server
