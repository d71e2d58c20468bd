#include "server/receive/BulkDumpReader.h"

namespace lx62::server {

BulkDumpReader::BulkDumpReader(ILXParmlink* parmlink) : parmlink_(parmlink) {}

void BulkDumpReader::apply(const sysex::BulkDump& dump)
{
    if (!parmlink_ || dump.data.empty())
        return;
    const auto size = static_cast<uint32_t>(dump.data.size());
    if (dump.address == kSceneAddress)
        parmlink_->setCurrentScene(dump.data.data(), size, 0);
    else if (dump.address == kAllAddress)
        parmlink_->setAll(dump.data.data(), size);
}

} // namespace lx62::server
