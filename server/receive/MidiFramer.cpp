#include "server/receive/MidiFramer.h"

#include "protocol/SysExCodec.h"

namespace lx62::server {

using namespace lx62::protocol;

void MidiFramer::feed(const uint8_t* bytes, size_t count, std::vector<MidiReceiveData>& complete)
{
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == sysex::kStart) {
            openTail_.reset();
            start = i;
        } else if (bytes[i] == sysex::kEnd) {
            MidiReceiveData message = openTail_ ? std::move(*openTail_) : MidiReceiveData{};
            openTail_.reset();
            message.bytes.insert(message.bytes.end(), bytes + start, bytes + i + 1);
            complete.push_back(std::move(message));
            start = i + 1;
        }
    }
    if (start < count) {
        if (!openTail_)
            openTail_.emplace();
        openTail_->bytes.insert(openTail_->bytes.end(), bytes + start, bytes + count);
        if (openTail_->bytes.size() > kMaxMessageSize)
            openTail_.reset();
    }
}

} // namespace lx62::server
