// The mixer's check of a stored scene block against the device memory's chunk reader, on any
// bytes, in both directions: every block the device memory reads must pass the check (or a good
// scene could not be recalled), and every block that passes must read (or a recall would release
// the effects and then fail).
#include "mixer/scenes/SceneChunkCheck.h"
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "server/model/SceneChunk.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> chunk(data, data + size);
    std::array<uint8_t, kImageSize> image;
    fillDefaultImage(image.data());
    MemoryModel model(image.data());
    const bool reads = SceneChunk::read(model, chunk, "CurrentScene") == ChunkResult::Ok;
    const bool passes = lx62::scenes::isSceneChunk(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    check(!reads || passes, "a block the device memory reads is refused by the check");
    check(reads || !passes, "a block the device memory refuses passes the check");
    return 0;
}
