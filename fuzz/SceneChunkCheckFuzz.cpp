// The mixer's check of a stored scene block against the device memory's own chunk reader, on any
// bytes: every block the device memory reads must pass the check (or a good scene could not be
// recalled), and every block that passes must read (or a recall would release the effects and then
// fail). Older id-only chunks are checked less deeply: for them only the first holds.
#include "mixer/scenes/SceneChunkCheck.h"
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "server/model/SceneChunk.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace lx62::server;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "scene_chunk_check_fuzz: %s\n", what);
        std::abort();
    }
}

uint32_t word(const uint8_t* p, bool swapped)
{
    return swapped ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Whether the first "F_CurrentScene" header names a version below the current one (ids only).
bool listsIdsOnly(const std::vector<uint8_t>& chunk)
{
    size_t offset = 0;
    while (offset + 32 <= chunk.size()) {
        const auto* name = reinterpret_cast<const char*>(chunk.data() + offset);
        const bool swapped = chunk[offset + 16] != 0;
        if (std::string_view(name, strnlen(name, 16)) == "F_CurrentScene")
            return word(chunk.data() + offset + 24, swapped) < SceneChunk::kVersion;
        const uint64_t next = offset + 32 + uint64_t{word(chunk.data() + offset + 28, swapped)};
        if (next >= chunk.size())
            return false;
        offset = static_cast<size_t>(next);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> chunk(data, data + size);
    std::array<uint8_t, kImageSize> image;
    fillDefaultImage(image.data());
    MemoryModel model(image.data());
    const bool reads = SceneChunk::read(model, chunk, "CurrentScene") == ChunkResult::Ok;
    const bool passes =
        lx62::scenes::isSceneChunk(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (reads)
        check(passes, "a block the device memory reads is refused by the check");
    else if (passes)
        check(listsIdsOnly(chunk), "a block the device memory refuses passes the check");
    return 0;
}
