#include "server/receive/BulkDumpReader.h"

namespace lx62::server {

BulkDumpReader::BulkDumpReader(DeviceDumps* dumps) : dumps_(dumps) {}

void BulkDumpReader::apply(const sysex::BulkDump& dump, uint32_t session)
{
    if (!dumps_ || dump.data.empty())
        return;
    if (dump.address == kSceneAddress || dump.address == kAllAddress)
        dumps_->take(dump.address, dump.data, session);
}

} // namespace lx62::server
