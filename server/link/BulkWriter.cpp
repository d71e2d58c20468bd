#include "server/link/BulkWriter.h"

#include "protocol/SysExMessages.h"
#include "server/link/SysExEncoder.h"

namespace lx62::server {

using namespace lx62::protocol::sysex;

BulkWriter::BulkWriter(SysExEncoder& encoder) : encoder_(encoder) {}

bool BulkWriter::build(const uint8_t* data, size_t length, uint32_t address, std::vector<uint8_t>& out)
{
    out.clear();
    if (!data)
        return false;
    std::optional<std::vector<uint8_t>> dump = bulkDump(address, {data, length});
    if (!dump)
        return false;
    out = std::move(*dump);
    return true;
}

bool BulkWriter::write(const uint8_t* data, uint32_t length, uint32_t address)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t> message;
    if (!build(data, length, address, message))
        return false;
    return encoder_.hand(message, true);
}

} // namespace lx62::server
