// Applies the bulk dumps the device sends: a scene at address 1, the whole memory at address 3.
#pragma once

#include "server/link/SysExDecoder.h"
#include "server/receive/DeviceDumps.h"

namespace lx62::server {

// Called on the receive thread only; holds no reference to the image's owner.
class BulkDumpReader
{
public:
    static constexpr uint32_t kSceneAddress = DeviceDumps::kSceneAddress;
    static constexpr uint32_t kAllAddress = DeviceDumps::kAllAddress;

    explicit BulkDumpReader(DeviceDumps* dumps);

    // Other addresses are not applied. The data is a checked, unpacked dump the device sent in
    // session `session`.
    void apply(const sysex::BulkDump& dump, uint32_t session);

private:
    DeviceDumps* dumps_;
};

} // namespace lx62::server
