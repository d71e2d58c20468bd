#include "server/model/SceneChunk.h"

#include "server/model/EffectResources.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;
using Bytes = std::vector<uint8_t>;

Bytes writeChunk(const MemoryModel& model, std::string_view name, ParamList list)
{
    Bytes chunk(SceneChunk::size(list), 0);
    size_t written = 0;
    EXPECT_EQ(SceneChunk::write(model, chunk, name, list, &written), ChunkResult::Ok);
    EXPECT_EQ(written, chunk.size());
    return chunk;
}

// Builds chunk sections by hand, for layouts the writer never makes.
class ChunkBuilder
{
public:
    ChunkBuilder& marker(uint16_t count)
    {
        big16(format_, 0x8001);
        big16(format_, count);
        return *this;
    }
    ChunkBuilder& param(uint16_t id, uint8_t width, uint8_t kind, uint16_t arrayCount = 0)
    {
        big16(format_, id);
        big16(format_, static_cast<uint16_t>(width | (kind << 8) | (arrayCount ? 0x4000 : 0)));
        if (arrayCount)
            big16(format_, arrayCount);
        return *this;
    }
    ChunkBuilder& idOnly(uint16_t id)
    {
        big16(format_, id);
        return *this;
    }
    ChunkBuilder& formatWord(uint16_t word)
    {
        big16(format_, word);
        return *this;
    }
    ChunkBuilder& formatByte(uint8_t byte)
    {
        format_.push_back(byte);
        return *this;
    }
    ChunkBuilder& value(int32_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i) {
            const size_t shift = swapped_ ? 8 * (width - 1 - i) : 8 * i;
            data_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
        }
        return *this;
    }
    ChunkBuilder& swapped(bool on)
    {
        swapped_ = on;
        return *this;
    }
    ChunkBuilder& version(uint32_t v)
    {
        version_ = v;
        return *this;
    }

    Bytes formatSection(std::string_view name = "CurrentScene") const
    {
        return section("F_" + std::string(name), format_);
    }
    Bytes dataSection(std::string_view name = "CurrentScene") const
    {
        return section("D_" + std::string(name), data_);
    }
    Bytes section(const std::string& name, const Bytes& payload) const
    {
        Bytes out(32, 0);
        std::memcpy(out.data(), name.data(), std::min<size_t>(name.size(), 16));
        out[16] = swapped_ ? 1 : 0;
        word(out.data() + 24, version_);
        word(out.data() + 28, static_cast<uint32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    Bytes chunk(std::string_view name = "CurrentScene") const
    {
        return concat({formatSection(name), dataSection(name)});
    }
    static Bytes concat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

private:
    static void big16(Bytes& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    void word(uint8_t* p, uint32_t v) const
    {
        for (size_t i = 0; i < 4; ++i)
            p[i] = static_cast<uint8_t>(v >> (swapped_ ? 8 * (3 - i) : 8 * i));
    }

    Bytes format_;
    Bytes data_;
    bool swapped_ = false;
    uint32_t version_ = SceneChunk::kVersion;
};

// Every value a list names, element by element.
std::vector<int32_t> listValues(const MemoryModel& model, ParamList list)
{
    std::vector<int32_t> values;
    uint16_t elements = 1;
    for (const ParamListEntry& entry : list) {
        if (entry.isMarker()) {
            elements = entry.markerCount();
            continue;
        }
        for (uint16_t element = 0; element < elements; ++element) {
            for (uint16_t index = 0; index < entry.descriptor->arrayCount(); ++index)
                values.push_back(model.valueOf(entry.descriptor->id, element, index));
        }
    }
    return values;
}

// A model changed as a client would change it: random writes of the list's parameters.
void randomise(DefaultImageModel& m, ParamList list, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<const ParamDescriptor*> params;
    for (const ParamListEntry& entry : list) {
        if (entry.descriptor)
            params.push_back(entry.descriptor);
    }
    for (int i = 0; i < 3000; ++i) {
        const ParamDescriptor& d = *params[random() % params.size()];
        const auto element = static_cast<uint16_t>(random() % elementCount(d));
        const auto index = static_cast<uint16_t>(random() % d.arrayCount());
        const int32_t value = d.minimum + static_cast<int32_t>(random() % (d.maximum - d.minimum + 1));
        m.model.writeWithPartners(d.id, element, index, value, writeflag::Clamp, writeoption::All);
    }
}

void expectUntouched(DefaultImageModel& m, const Bytes& before, const char* what)
{
    EXPECT_EQ(Bytes(m.image.begin(), m.image.end()), before) << what;
    EXPECT_EQ(m.model.takeChangedBlocks(), 0u) << what;
}

TEST(SceneChunk, SizesOfTheLists)
{
    const auto withoutMaster = listWithout(kCurrentSceneList, {30, 31, 32});
    EXPECT_EQ(SceneChunk::size(kCurrentSceneList), 3008u);
    EXPECT_EQ(SceneChunk::size(withoutMaster), 2993u);
    EXPECT_EQ(SceneChunk::size(kChannelFxList), 2712u);
    EXPECT_EQ(SceneChunk::size(kMorphingTableList), 2056u);

    DefaultImageModel m;
    const Bytes chunk = writeChunk(m.model, "CurrentScene", kCurrentSceneList);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data())), "F_CurrentScene");
    EXPECT_EQ(chunk[24] | (chunk[25] << 8), 10100);
    EXPECT_EQ(chunk[28] | (chunk[29] << 8), 704) << "format payload";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data() + 32 + 704)), "D_CurrentScene");
    EXPECT_EQ(chunk[32 + 704 + 28] | (chunk[32 + 704 + 29] << 8), 2240) << "data payload";
    writeChunk(m.model, "CurrentScene", withoutMaster);
    writeChunk(m.model, "MorphingTable", kMorphingTableList);
    writeChunk(m.model, "CurrentScene", kChannelFxList);

    Bytes small(3007);
    EXPECT_EQ(SceneChunk::write(m.model, small, "CurrentScene", kCurrentSceneList),
              ChunkResult::BufferTooSmall);
}

TEST(SceneChunk, FormatEntriesCarryWidthKindAndArrayCount)
{
    DefaultImageModel m;
    const Bytes chunk = writeChunk(m.model, "MorphingTable", kMorphingTableList);
    const Bytes expectedStart = {0x80, 0x01, 0x00, 0x04,             // 4 elements
                                 0x00, 81,   0x40, 0x01, 0x00, 0x04, // MorphSystemId: signed, 1 byte x 4
                                 0x00, 82,   0x40, 0x01, 0x01, 0x00, // MorphSystemName: 1 byte x 256
                                 0x80, 0x01, 0x00, 36,               // 36 elements
                                 0x00, 83,   0x01, 0x02};            // MorphCompAttack: unsigned, 2 bytes
    EXPECT_EQ(Bytes(chunk.begin() + 32, chunk.begin() + 32 + expectedStart.size()), expectedStart);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data() + chunk.size() - 1904 - 32)),
              "D_MorphingTable");
}

TEST(SceneChunk, RoundTripRestoresRandomisedImages)
{
    struct ListCase
    {
        const char* name;
        ParamList list;
    };
    const ListCase lists[] = {{"CurrentScene", kCurrentSceneList},
                              {"CurrentScene", kChannelFxList},
                              {"MorphingTable", kMorphingTableList},
                              {"All", kCurrentSceneList}};
    for (const ListCase& c : lists) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed << " size " << c.list.size());
            DefaultImageModel source;
            randomise(source, c.list, seed);
            const Bytes chunk = writeChunk(source.model, c.name, c.list);
            DefaultImageModel target;
            ASSERT_EQ(SceneChunk::read(target.model, chunk, c.name), ChunkResult::Ok);
            EXPECT_EQ(listValues(target.model, c.list), listValues(source.model, c.list));
            EXPECT_NE(target.model.takeChangedBlocks(), 0u);
        }
    }
}

TEST(SceneChunk, ReadMarksChangedValuesOnly)
{
    DefaultImageModel source;
    source.set(param::ChHpfFreq, 5, 0);
    const Bytes chunk = writeChunk(source.model, "CurrentScene", kCurrentSceneList);
    DefaultImageModel target;
    ASSERT_EQ(SceneChunk::read(target.model, chunk, "CurrentScene"), ChunkResult::Ok);
    EXPECT_TRUE(target.model.pendingFlag(param::ChHpfFreq, 5));
    EXPECT_FALSE(target.model.pendingFlag(param::ChHpfFreq, 4));
    EXPECT_EQ(target.model.takeChangedBlocks(), 0x1u);
    EXPECT_EQ(target.model.changeWord(4), 0x1u);
}

TEST(SceneChunk, ChunksThatListIdsOnlyTakeTheReadersLayout)
{
    ChunkBuilder builder;
    builder.version(10000).marker(6).idOnly(param::ChSendMixBus1Level).marker(1).idOnly(param::FxRevTime);
    for (int channel = 0; channel < 6; ++channel)
        builder.value(10 + channel, 1);
    builder.value(40, 1);
    DefaultImageModel m;
    ASSERT_EQ(SceneChunk::read(m.model, builder.chunk(), "CurrentScene"), ChunkResult::Ok);
    for (uint16_t channel = 0; channel < 6; ++channel)
        EXPECT_EQ(m.value(param::ChSendMixBus1Level, channel), 10 + channel);
    EXPECT_EQ(m.value(param::FxRevTime), 40);

    ChunkBuilder bad;
    bad.version(10000).idOnly(param::FxRevTime).idOnly(200).value(40, 1).value(1, 1);
    DefaultImageModel untouched;
    const Bytes before(untouched.image.begin(), untouched.image.end());
    EXPECT_EQ(SceneChunk::read(untouched.model, bad.chunk(), "CurrentScene"), ChunkResult::BadId);
    expectUntouched(untouched, before, "id above the table");
}

TEST(SceneChunk, ForeignParametersAndKindsAreSkippedInStep)
{
    ChunkBuilder builder;
    builder.param(param::FxRevDiff, 1, 1)
        .param(200, 4, 1, 3)                  // unknown: 3 values of 4 bytes skipped
        .param(param::FxRevHpf, 1, 0)         // kind differs: skipped
        .param(param::FxCompAttack, 1, 1)     // older layout: width 1, clamped into the range
        .param(param::MorphSystemId, 1, 0, 6) // more entries than the parameter has
        .param(param::FxRevLpf, 2, 1);
    builder.value(3, 1).value(-1, 4).value(-1, 4).value(-1, 4).value(9, 1).value(10, 1);
    for (int i = 0; i < 6; ++i)
        builder.value('A' + i, 1);
    builder.value(40, 2);
    DefaultImageModel m;
    ASSERT_EQ(SceneChunk::read(m.model, builder.chunk(), "CurrentScene"), ChunkResult::Ok);
    EXPECT_EQ(m.value(param::FxRevDiff), 3);
    EXPECT_EQ(m.value(param::FxRevHpf), 4);
    EXPECT_EQ(m.value(param::FxCompAttack), 57);
    EXPECT_EQ(m.value(param::MorphSystemId, 0, 3), 'D');
    EXPECT_EQ(m.value(param::FxRevLpf), 40);
}

TEST(SceneChunk, SectionsAreFoundInAnyOrderAmongOthers)
{
    ChunkBuilder builder;
    builder.param(param::FxRevDiff, 1, 1).value(5, 1);
    ChunkBuilder other;
    other.param(param::FxRevDiff, 1, 1).value(7, 1);
    const Bytes cases[] = {
        ChunkBuilder::concat({builder.dataSection(), builder.formatSection()}),
        ChunkBuilder::concat(
            {other.chunk("MorphingTable"), builder.section("Foreign", Bytes(13, 0xEE)), builder.chunk()}),
    };
    for (const Bytes& chunk : cases) {
        DefaultImageModel m;
        ASSERT_EQ(SceneChunk::read(m.model, chunk, "CurrentScene"), ChunkResult::Ok);
        EXPECT_EQ(m.value(param::FxRevDiff), 5);
    }
    DefaultImageModel m;
    const Bytes ended = ChunkBuilder::concat({builder.section("END_CHUNK", {}), builder.chunk()});
    EXPECT_EQ(SceneChunk::read(m.model, ended, "CurrentScene"), ChunkResult::NotFound);
    EXPECT_EQ(SceneChunk::read(m.model, builder.chunk(), "All"), ChunkResult::NotFound);
}

TEST(SceneChunk, SwappedChunksCarryBigEndianValues)
{
    ChunkBuilder builder;
    builder.swapped(true)
        .marker(4)
        .param(param::FxCompAttack, 2, 1)
        .value(200, 2)
        .value(201, 2)
        .value(202, 2)
        .value(203, 2);
    builder.marker(1).param(param::DawSendMixBus1Bal, 1, 0).value(-9, 1);
    DefaultImageModel m;
    ASSERT_EQ(SceneChunk::read(m.model, builder.chunk(), "CurrentScene"), ChunkResult::Ok);
    for (uint16_t unit = 0; unit < 4; ++unit)
        EXPECT_EQ(m.value(param::FxCompAttack, unit), 200 + unit);
    EXPECT_EQ(m.value(param::DawSendMixBus1Bal), -9);
}

TEST(SceneChunk, HighSampleRateReleasesInsertedEffects)
{
    DefaultImageModel source;
    EffectResources effects(source.model);
    ASSERT_EQ(effects.assign(effectkind::ChannelStrip, 0, 0), EffectResult::Success);
    ASSERT_EQ(effects.assign(effectkind::ChannelStrip, 2, 1), EffectResult::Success);
    ASSERT_EQ(effects.assign(effectkind::GuitarAmp, 5, 0), EffectResult::Success);
    const Bytes chunk = writeChunk(source.model, "CurrentScene", kCurrentSceneList);

    DefaultImageModel target;
    target.model.store(param::SysFsCode, 0, 0, 4);
    ASSERT_EQ(SceneChunk::read(target.model, chunk, "CurrentScene"), ChunkResult::Ok);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        for (uint16_t id : {param::ChFxInsPrePatch, param::ChFxInsPostPatch, param::ChGtrFxInsPrePatch,
                            param::ChGtrFxInsPostPatch})
            EXPECT_EQ(target.value(id, channel), 0);
    }
    DefaultImageModel normal;
    ASSERT_EQ(SceneChunk::read(normal.model, chunk, "CurrentScene"), ChunkResult::Ok);
    EXPECT_EQ(normal.value(param::ChFxInsPostPatch, 2), 1);
}

// Outside input that must be refused with the image as it was.
TEST(SceneChunk, HostileChunksLeaveTheImageUnchanged)
{
    DefaultImageModel source;
    randomise(source, kCurrentSceneList, 7);
    const Bytes good = writeChunk(source.model, "CurrentScene", kCurrentSceneList);

    DefaultImageModel m;
    m.set(param::ChHpfFreq, 1, 0);
    m.model.takeChangedBlocks();
    m.model.pendingFlag(param::ChHpfFreq, 1);
    const Bytes before(m.image.begin(), m.image.end());

    for (size_t length = 0; length < good.size(); length += (length < 64 ? 1 : 37)) {
        const Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(SceneChunk::read(m.model, truncated, "CurrentScene"), ChunkResult::Ok) << length;
        expectUntouched(m, before, "truncated");
    }

    struct Corruption
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        ChunkResult result;
    };
    const size_t dataHeader = 32 + 704;
    const Corruption corruptions[] = {
        {"format size past the end", 28, {0xFF, 0xFF, 0xFF, 0x7F}, ChunkResult::BadFormat},
        {"data size past the end", dataHeader + 28, {0xC1, 0x08, 0, 0}, ChunkResult::BadFormat},
        {"data shorter than the format says", dataHeader + 28, {0xBF, 0x08, 0, 0}, ChunkResult::BadFormat},
        {"old version with a new format", 24, {0x10, 0x27, 0, 0}, ChunkResult::BadId},
        {"unknown marker", 32, {0x80, 0x02}, ChunkResult::BadFormat},
        {"width 3", 32 + 4 + 2, {0x01, 0x03}, ChunkResult::BadFormat},
        {"swapped header sizes", 16, {1}, ChunkResult::BadFormat},
    };
    for (const Corruption& c : corruptions) {
        Bytes chunk = good;
        std::copy(c.bytes.begin(), c.bytes.end(), chunk.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(SceneChunk::read(m.model, chunk, "CurrentScene"), c.result) << c.what;
        expectUntouched(m, before, c.what);
    }

    // A format list that ends in the middle of an entry, and one whose data ends too soon.
    ChunkBuilder cut;
    cut.param(param::FxRevDiff, 1, 1).value(5, 1).formatWord(param::FxRevHpf);
    EXPECT_EQ(SceneChunk::read(m.model, cut.chunk(), "CurrentScene"), ChunkResult::BadFormat);
    ChunkBuilder late;
    late.param(param::FxRevDiff, 1, 1).value(5, 1).param(param::FxRevHpf, 2, 1).value(1, 1);
    EXPECT_EQ(SceneChunk::read(m.model, late.chunk(), "CurrentScene"), ChunkResult::BadFormat);
    expectUntouched(m, before, "partial");
    // A list of 16-bit words with a byte left over was cut somewhere: not a whole chunk either.
    for (uint8_t dangling : {0x00, 0x80, 0x0C}) {
        ChunkBuilder odd;
        odd.param(param::FxRevDiff, 1, 1).formatByte(dangling).value(5, 1);
        EXPECT_EQ(SceneChunk::read(m.model, odd.chunk(), "CurrentScene"), ChunkResult::BadFormat)
            << +dangling;
        expectUntouched(m, before, "dangling byte");
    }

    // Random damage never reads outside the buffer, and a refused chunk changes nothing.
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        Bytes chunk = good;
        for (int flips = 0; flips < 4; ++flips)
            chunk[random() % chunk.size()] = static_cast<uint8_t>(random());
        DefaultImageModel target;
        const Bytes fresh(target.image.begin(), target.image.end());
        if (SceneChunk::read(target.model, chunk, "CurrentScene") != ChunkResult::Ok)
            expectUntouched(target, fresh, "damaged");
    }
}

} // namespace
} // namespace lx62::server
