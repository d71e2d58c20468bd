// Applies the bulk dumps the device sends: a scene at address 1, the whole memory at address 3.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "server/link/SysExDecoder.h"

namespace lx62::server {

// Called on the receive thread only; holds no reference to the Parmlink object.
class BulkDumpReader
{
public:
    static constexpr uint32_t kSceneAddress = 1;
    static constexpr uint32_t kAllAddress = 3;

    explicit BulkDumpReader(ILXParmlink* parmlink);

    // Other addresses are not applied. The data is a checked, unpacked dump.
    void apply(const sysex::BulkDump& dump);

private:
    ILXParmlink* parmlink_;
};

} // namespace lx62::server
