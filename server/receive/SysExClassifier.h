// Applies the device's meters, operation results and version replies.
#pragma once

#include "interfaces/IMeterObserver.h"
#include "interfaces/IStatusObserver.h"
#include "server/link/SysExDecoder.h"

#include <vector>

namespace lx62::server {

// Called on the receive thread only. Holds no references: the Parmlink object owns the model
// service, whose link owns the receive thread that owns this.
class SysExClassifier
{
public:
    SysExClassifier(IMeterObserver* meters, IStatusObserver* status);

    // One notify with every value, in an array of the server's that holds for the call only.
    void apply(const sysex::MeterReport& report);
    void apply(const sysex::OperationDone& done);
    // VersionInfo with three 16-bit texts (null where the reply had none), freed after the call.
    void apply(const sysex::VersionReply& reply);

private:
    IMeterObserver* meters_;
    IStatusObserver* status_;
    std::vector<int32_t> meterValues_;
};

} // namespace lx62::server
