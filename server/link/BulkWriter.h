// Builds the bulk dumps the server sends (a scene at address 1, a morphing table at address 2).
#pragma once

#include "protocol/SysExLayout.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lx62::server {

class SysExEncoder;

// Threads: write() from the send thread and synchronous callers; its lock keeps one dump whole.
class BulkWriter
{
public:
    static constexpr uint32_t kSceneAddress = protocol::sysex::address::CurrentScene;
    static constexpr uint32_t kMorphingTableAddress = protocol::sysex::address::MorphingTable;
    // The byte count 7 + packed size travels in 14 bits: 2047 groups of seven bytes at most.
    static constexpr size_t kMaxDataSize = protocol::sysex::bulk::kMaxDataSize;

    explicit BulkWriter(SysExEncoder& encoder);

    // Queues one dump of the data. False for null or empty data, data above kMaxDataSize, or
    // when the output thread refuses it.
    bool write(const uint8_t* data, uint32_t length, uint32_t address);

    static bool build(const uint8_t* data, size_t length, uint32_t address, std::vector<uint8_t>& message);

private:
    std::mutex lock_;
    SysExEncoder& encoder_;
};

} // namespace lx62::server
