// The audio path of the reverb must not allocate: this program counts every allocation made
// while a core processes and takes parameter changes, after its set-up.
#include "framework/core/effect/ZOldEffect.h"
#include "plugins/reverb/dsp/CSReverb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

class Counter
{
public:
    Counter()
    {
        allocations = 0;
        counting = true;
    }
    ~Counter() { counting = false; }
    long count() const { return allocations.load(); }
};

TEST(CSReverbAllocation, ProcessingAndParameterChangesAllocateNothing)
{
    for (int16_t type : {int16_t{0}, int16_t{1}, int16_t{2}}) {
        ZOldEffect effect(nullptr);
        effect.createMeterBuffer(2);
        CSReverb core(&effect, type);
        core.setSampleRateOld(48000.0);
        core.setBlockSizeOld(256);
        core.setProgramOld(0);

        std::vector<float> in[2] = {std::vector<float>(1000), std::vector<float>(1000)};
        std::vector<float> out[2] = {std::vector<float>(1000), std::vector<float>(1000)};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        ZProcessData data{
            kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 256, 0, 0, nullptr};
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);

        const Counter counter;
        for (int32_t block = 0; block < 48000 * 5 / 256; ++block) {
            for (auto& channel : in) {
                for (float& x : channel) {
                    x = noise(rng);
                }
            }
            if (block % 19 == 0) {
                const int32_t index = (block / 19) % CSReverb::kParameterCount;
                core.setParameterOld(index, static_cast<float>((block / 19) % 32));
            }
            // Now and then a block past the announced size.
            data.frameCount = block % 50 == 0 ? 1000 : 256;
            core.process(&data);
        }
        core.suspendOld();
        EXPECT_EQ(counter.count(), 0) << "type " << type;
    }
}

} // namespace
