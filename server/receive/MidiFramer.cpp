#include "server/receive/MidiFramer.h"

namespace lx62::server {

void MidiFramer::feed(const uint8_t* bytes, size_t count, std::vector<MidiReceiveData>& complete)
{
    feed(bytes, count, [&complete](std::span<const uint8_t> message) {
        complete.push_back(MidiReceiveData{{message.begin(), message.end()}});
    });
}

} // namespace lx62::server
