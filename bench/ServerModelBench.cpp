// The device-memory model's hot paths: one client write with its rules and the notification
// bookkeeping that follows it, and a full "CurrentScene" chunk written and read back.
#include "server/model/DefaultImage.h"
#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/model/SceneChunk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace lx62::server;
using namespace lx62::protocol;

namespace {

// What notification dispatch does after a write: take the changed blocks and consume the pending
// flags of every parameter in them.
int consumePending(MemoryModel& model)
{
    const uint32_t blocks = model.takeChangedBlocks();
    int notified = 0;
    if (blocks == 0)
        return 0;
    for (const ParamDescriptor& d : kParamTable) {
        if ((static_cast<uint32_t>(d.blockMask) & blocks) == 0)
            continue;
        for (uint16_t element = 0; element < elementCount(d); ++element)
            notified += model.pendingFlag(d.id, element) ? 1 : 0;
    }
    return notified;
}

void writeOne(benchmark::State& state, uint16_t param, uint16_t element, int32_t low, int32_t high)
{
    std::array<uint8_t, kImageSize> image;
    fillDefaultImage(image.data());
    MemoryModel model(image.data());
    model.writeWithPartners(param::FxStereoLinkOnf, 0, 0, 1, writeflag::Clamp, writeoption::All);
    model.writeWithPartners(param::ChPairOnf, 0, 0, 1, writeflag::Clamp, writeoption::All);
    consumePending(model);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        model.writeWithPartners(param, element, 0, flip ? high : low, writeflag::Clamp, writeoption::All);
        benchmark::DoNotOptimize(consumePending(model));
    }
}

void BM_WriteChannelLevel(benchmark::State& state)
{
    writeOne(state, param::ChSendMixBus1Level, 0, 90, 100);
}
BENCHMARK(BM_WriteChannelLevel);

void BM_WriteMorphPosition(benchmark::State& state)
{
    writeOne(state, param::FxMorphValue, 0, 7, 64);
}
BENCHMARK(BM_WriteMorphPosition);

void BM_CurrentSceneRoundTrip(benchmark::State& state)
{
    std::array<uint8_t, kImageSize> image;
    fillDefaultImage(image.data());
    MemoryModel model(image.data());
    std::vector<uint8_t> chunk(SceneChunk::size(kCurrentSceneList));
    for (auto _ : state) {
        SceneChunk::write(model, chunk, "CurrentScene", kCurrentSceneList);
        benchmark::DoNotOptimize(SceneChunk::read(model, chunk, "CurrentScene"));
        consumePending(model);
    }
}
BENCHMARK(BM_CurrentSceneRoundTrip);

} // namespace
