#include "server/link/BulkWriter.h"

#include "protocol/SysExCodec.h"
#include "server/link/SysExEncoder.h"

namespace lx62::server {

using namespace lx62::protocol;

using namespace sysex;

BulkWriter::BulkWriter(SysExEncoder& encoder) : encoder_(encoder) {}

bool BulkWriter::build(const uint8_t* data, size_t length, uint32_t address, std::vector<uint8_t>& out)
{
    out.clear();
    if (!data || length == 0 || length > kMaxDataSize)
        return false;
    const size_t packed = packedSize(length);
    const size_t count = 2 + kGroup32Size + packed;
    out.reserve(packed + 16);
    out.insert(out.end(), {kStart, kLx62SysExManufacturerId, static_cast<uint8_t>(kFunctionBulkDump << 4),
                           kLx62SysExModel1, static_cast<uint8_t>((count >> 7) & 0x7F),
                           static_cast<uint8_t>(count & 0x7F), kLx62SysExModel2, 0x01, 0x01});
    appendGroup32(out, static_cast<int32_t>(address));
    const size_t dataAt = out.size();
    out.resize(dataAt + packed);
    pack87(data, length, out.data() + dataAt);
    constexpr size_t kSummedFrom = 7;
    out.push_back(checksum(out.data() + kSummedFrom, out.size() - kSummedFrom));
    out.push_back(kEnd);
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
