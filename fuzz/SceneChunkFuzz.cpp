// Arbitrary bytes through the scene-chunk reader (scene files and device dumps are outside input).
// The first byte picks the chunk name; the rest is the chunk. A refused chunk must leave the image
// exactly as it was, and an accepted one must leave an image the writer can write again.
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamTable.h"
#include "server/model/SceneChunk.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "scene_chunk_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kNames[] = {"CurrentScene", "MorphingTable", "All"};
    const char* name = kNames[data[0] % 3];
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<uint8_t> chunk(data + 1, data + size);

    std::array<uint8_t, kImageSize> image;
    fillDefaultImage(image.data());
    MemoryModel model(image.data());
    const std::array<uint8_t, kImageSize> before = image;

    const ChunkResult result = SceneChunk::read(model, chunk, name);
    if (result != ChunkResult::Ok) {
        check(image == before, "a refused chunk changed the image");
        check(model.takeChangedBlocks() == 0, "a refused chunk recorded changes");
        return 0;
    }
    std::vector<uint8_t> written(SceneChunk::size(kCurrentSceneList));
    size_t length = 0;
    check(SceneChunk::write(model, written, "CurrentScene", kCurrentSceneList, &length) == ChunkResult::Ok,
          "the loaded image cannot be written");
    check(length == written.size(), "written length differs from the size rule");
    return 0;
}
