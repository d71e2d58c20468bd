#include "framework/core/vst/ZPJStateChunk.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/StateChunkReader.h"
#include "framework/core/vst/StateChunkValue.h"
#include "platform/com/ComObject.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "sdk/kvp/ZStream.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Korvat;
using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

// Reads stop at the end (a read there fails); writes append.
class ByteStream : public FObject, public IBStream
{
public:
    explicit ByteStream(std::vector<uint8_t> content = {}) : data(std::move(content)) {}
    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && answerInterface<IBStream>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count =
            static_cast<int32>(std::min<size_t>(static_cast<size_t>(numBytes), data.size() - position));
        if (count > 0) {
            std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
        }
        position += static_cast<size_t>(count);
        if (numBytesRead) {
            *numBytesRead = count;
        }
        return count > 0 || numBytes == 0 ? kResultOk : kResultFalse;
    }
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        data.insert(data.end(), bytes, bytes + numBytes);
        if (numBytesWritten) {
            *numBytesWritten = numBytes;
        }
        return kResultOk;
    }
    tresult seek(int64, int32, int64*) override { return kNotImplemented; }
    tresult tell(int64* pos) override
    {
        *pos = static_cast<int64>(position);
        return kResultOk;
    }
    std::vector<uint8_t> data;
    size_t position = 0;
};

float linearFrom(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

float linearTo(float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}

const ZValueConverter kLinear{nullptr, linearFrom, linearTo};

class ChunkStorage : public ZK2XParameterStorage
{
public:
    ChunkStorage() : ZK2XParameterStorage(ZDeviceLinkRules{.bound = 101})
    {
        const ZParameterInfo info{kParameterContinuous, 0.0f, 100.0f, 0.0f, "P", "", &kLinear, nullptr, 0, 0};
        const ZParameterInfo infos[] = {info, info, info};
        const float initial[3] = {};
        const ZProgramInfo program{"Init", initial};
        initialize(infos, &program, 1, 3);
        // Index 1 has no device parameter, index 2 lies at the bound.
        const ZDeviceIdMapEntry map[] = {{0, 10}, {1, kNoDeviceId}, {2, 101}, {kDeviceIdMapEnd, 0}};
        setDeviceIdMap(map);
    }
    int32_t getEffectType() const override { return 1; }
};

// Stores what it is given and carries an own chunk of two bytes, of which it refuses one that
// starts with 0xEE.
class ChunkEffect : public ZEffect
{
public:
    explicit ChunkEffect(ZParameterStorageBase& storage) : ZEffect(nullptr), storage(storage) {}
    void setParameter(int32_t index, float value) override { storage.setNormalized(index, value); }
    int32_t getStateSize() override { return 2; }
    int32_t checkState(ZStream* stream) override
    {
        uint8_t first = 0;
        return ZEffect::checkState(stream) == kOk && (stream->read(&first, 1) == 0 || first != 0xEE)
                   ? kOk
                   : kFailed;
    }
    int32_t getState(ZStream* stream) override { return stream->write(own.data(), 2) == 2 ? kOk : kFailed; }
    int32_t setState(ZStream* stream) override
    {
        loaded.assign(4, 0);
        loaded.resize(static_cast<size_t>(stream->read(loaded.data(), 4)));
        return kOk;
    }
    ZParameterStorageBase& storage;
    std::vector<uint8_t> own = {0xAB, 0xCD};
    std::vector<uint8_t> loaded;
};

class StateChunk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = lx62::com::make<FakeParmlink>();
        device->setRange(10, 0, 100);
        storage.setLinkMode(1);
        storage.setFallbackProvider(device.get());
    }
    void TearDown() override { storage.setFallbackProvider(nullptr); }

    std::vector<float> values() const
    {
        return {storage.getNormalized(0), storage.getNormalized(1), storage.getNormalized(2)};
    }

    ComPtr<FakeParmlink> device;
    ChunkStorage storage;
    ChunkEffect effect{storage};
};

TEST_F(StateChunk, WritesHeaderBigEndianValuesAndTheEffectChunk)
{
    storage.setNormalized(0, 0.0f);
    storage.setNormalized(1, 0.5f);
    storage.setNormalized(2, 1.0f);
    IPtr<ByteStream> stream(new ByteStream(), false);
    ASSERT_EQ(Vst::ZPJStateChunk::write(stream.get(), &effect, &storage), kResultOk);
    const std::vector<uint8_t> expected = {0x30, 0x30, 0x30, 0x30, 0x00, 0x00, 0x00, 0x00, 0x3F,
                                           0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0xAB, 0xCD};
    EXPECT_EQ(stream->data, expected);
}

TEST_F(StateChunk, ReadsEitherHeaderAndWritesDeviceParametersOnly)
{
    for (const char* header : {"0000", "2620"}) {
        device->clearLog();
        std::vector<uint8_t> bytes(header, header + 4);
        const std::vector<uint8_t> body = {0x3F, 0x00, 0x00, 0x00, 0x3E, 0x80, 0x00,
                                           0x00, 0x3F, 0x80, 0x00, 0x00, 0x01, 0x02};
        bytes.insert(bytes.end(), body.begin(), body.end());
        IPtr<ByteStream> stream(new ByteStream(bytes), false);
        ASSERT_EQ(Vst::ZPJStateChunk::read(stream.get(), &effect, &storage), kResultOk) << header;
        EXPECT_EQ(values(), (std::vector<float>{0.5f, 0.25f, 1.0f}));
        // int(50 + 0.5) to id 10; nothing for 0xFFFF nor for 101.
        EXPECT_EQ(device->writes(), (std::vector<FakeParmlink::Write>{{10, 0, 50}})) << header;
        EXPECT_EQ(effect.loaded, (std::vector<uint8_t>{0x01, 0x02}));
    }
}

TEST_F(StateChunk, RefusesBadChunksWithoutChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto chunk = [](std::vector<float> vs) {
        std::vector<uint8_t> out = {'0', '0', '0', '0'};
        for (float v : vs) {
            uint8_t b[4];
            Vst::encodeStateChunkValue(v, b);
            out.insert(out.end(), b, b + 4);
        }
        return out;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only part", {'0', '0'}},
        {"one value short", chunk({0.1f, 0.2f})},
        {"a torn value",
         [&] {
             auto b = chunk({0.1f, 0.2f});
             b.push_back(0x3F);
             return b;
         }()},
        {"NaN", chunk({0.1f, nan, 0.3f})},
        {"infinity", chunk({0.1f, 0.2f, inf})},
        {"an effect chunk the effect refuses",
         [&] {
             auto b = chunk({0.1f, 0.2f, 0.3f});
             b.insert(b.end(), {0xEE, 0x01});
             return b;
         }()},
        {"more than a state holds",
         [&] {
             auto b = chunk({0.1f, 0.2f, 0.3f});
             b.insert(b.end(), Vst::kMaxEffectChunkBytes + 1, 0x55);
             return b;
         }()},
    };
    storage.setNormalized(0, 0.7f);
    for (const Case& c : cases) {
        device->clearLog();
        IPtr<ByteStream> stream(new ByteStream(c.bytes), false);
        EXPECT_NE(Vst::ZPJStateChunk::read(stream.get(), &effect, &storage), kResultOk) << c.name;
        EXPECT_EQ(values(), (std::vector<float>{0.7f, 0.0f, 0.0f})) << c.name;
        EXPECT_TRUE(device->writes().empty()) << c.name;
        EXPECT_TRUE(effect.loaded.empty()) << c.name;
    }
}

// What the effect's own reader takes is the effect's to judge, however long: not only what this
// build writes.
TEST_F(StateChunk, GivesTheEffectAChunkLongerThanItWrites)
{
    std::vector<uint8_t> bytes = {'0', '0', '0', '0'};
    for (int i = 0; i < 3; ++i) {
        bytes.insert(bytes.end(), {0x3F, 0x00, 0x00, 0x00});
    }
    bytes.insert(bytes.end(), {0x01, 0x02, 0x03, 0x04, 0x05});
    IPtr<ByteStream> stream(new ByteStream(bytes), false);
    ASSERT_EQ(Vst::ZPJStateChunk::read(stream.get(), &effect, &storage), kResultOk);
    EXPECT_EQ(effect.loaded, (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}));
}

// A stream that never ends: the reader stops one byte past what a state may hold and refuses it.
TEST_F(StateChunk, RefusesAnEndlessStateAfterReadingNoMoreThanAStateHolds)
{
    class Endless : public ByteStream
    {
    public:
        tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            std::memset(buffer, position == 0 ? '0' : 0x3F, static_cast<size_t>(numBytes));
            position += static_cast<size_t>(numBytes);
            if (numBytesRead) {
                *numBytesRead = numBytes;
            }
            return kResultOk;
        }
    };
    storage.setNormalized(0, 0.7f);
    IPtr<Endless> stream(new Endless, false);
    EXPECT_EQ(Vst::ZPJStateChunk::read(stream.get(), &effect, &storage), kResultFalse);
    EXPECT_LE(stream->position, 4 + 3 * 4 + Vst::kMaxEffectChunkBytes + 1);
    EXPECT_EQ(values(), (std::vector<float>{0.7f, 0.0f, 0.0f}));
    EXPECT_TRUE(device->writes().empty());
    EXPECT_TRUE(effect.loaded.empty());
}

TEST_F(StateChunk, LimitsValuesToTheNormalizedRange)
{
    std::vector<uint8_t> bytes = {'0', '0', '0', '0'};
    for (float v : {-0.5f, 2.0f, 0.25f}) {
        uint8_t b[4];
        Vst::encodeStateChunkValue(v, b);
        bytes.insert(bytes.end(), b, b + 4);
    }
    IPtr<ByteStream> stream(new ByteStream(bytes), false);
    ASSERT_EQ(Vst::ZPJStateChunk::read(stream.get(), &effect, &storage), kResultOk);
    EXPECT_EQ(values(), (std::vector<float>{0.0f, 1.0f, 0.25f}));
}

TEST_F(StateChunk, WithoutDeviceMemoryNeitherSavesNorRestores)
{
    storage.setFallbackProvider(nullptr);
    IPtr<ByteStream> stream(new ByteStream(), false);
    EXPECT_EQ(Vst::ZPJStateChunk::write(stream.get(), &effect, &storage), kResultFalse);
    EXPECT_TRUE(stream->data.empty());
    IPtr<ByteStream> input(new ByteStream({'0', '0', '0', '0', 0x3F, 0, 0, 0}), false);
    EXPECT_EQ(Vst::ZPJStateChunk::read(input.get(), &effect, &storage), kResultFalse);
    EXPECT_EQ(input->position, 0u);
    EXPECT_EQ(Vst::ZPJStateChunk::read(nullptr, &effect, &storage), kResultFalse);
    EXPECT_EQ(Vst::ZPJStateChunk::write(stream.get(), nullptr, &storage), kResultFalse);
}

} // namespace
