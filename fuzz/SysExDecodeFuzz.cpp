// Arbitrary bytes through the decoder of device messages (the device is outside input). Decoding
// must stay in bounds; the same bytes as dump data must survive the writer and the decoder.
#include "server/link/BulkWriter.h"
#include "server/link/SysExDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lx62::server;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sysex_decode_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const sysex::ReceivedMessage decoded = sysex::decodeMessage(data, size);
    if (const auto* meters = std::get_if<sysex::MeterReport>(&decoded))
        check(meters->count * 3 <= size && meters->values().size() == meters->count,
              "more meter values than bytes");
    if (const auto* dump = std::get_if<sysex::BulkDump>(&decoded))
        check(dump->data.size() <= size, "dump larger than its message");

    std::vector<uint8_t> message;
    if (BulkWriter::build(data, size, BulkWriter::kSceneAddress, message)) {
        const sysex::ReceivedMessage again = sysex::decodeMessage(message.data(), message.size());
        const auto* dump = std::get_if<sysex::BulkDump>(&again);
        check(dump != nullptr, "written dump not accepted");
        check(dump->address == BulkWriter::kSceneAddress, "address changed");
        check(dump->data.size() >= size && std::memcmp(dump->data.data(), data, size) == 0, "data changed");
    }
    return 0;
}
