#include "server/model/MemoryModel.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;
namespace {

using test::DefaultImageModel;

TEST(MemoryModel, AttributesComeFromTheDescriptor)
{
    DefaultImageModel m;
    const ParamDescriptor& attack = kParamTable[param::FxCompAttack];
    const std::pair<Attribute, int32_t> cases[] = {
        {Attribute::Width, 2},    {Attribute::Kind, 1},     {Attribute::Maximum, 283},
        {Attribute::Minimum, 57}, {Attribute::Default, 57}, {Attribute::ArrayCount, 1},
        {Attribute::Value, 184},
    };
    for (const auto& [what, expected] : cases) {
        int32_t out = -1;
        EXPECT_EQ(m.model.attribute(what, attack, 1, 0, out), ModelResult::Ok);
        EXPECT_EQ(out, expected) << static_cast<int>(what);
    }
    int32_t out = 0;
    EXPECT_EQ(m.model.attribute(Attribute::ArrayCount, kParamTable[param::MorphSystemName], 0, 0, out),
              ModelResult::Ok);
    EXPECT_EQ(out, 256);
    EXPECT_EQ(m.model.attribute(static_cast<Attribute>(8), attack, 0, 0, out), ModelResult::BadAttribute);
    EXPECT_EQ(m.model.attribute(Attribute::Value, attack, 4, 0, out), ModelResult::BadElement);
}

struct WriteCase
{
    const char* what;
    uint16_t param;
    uint16_t element;
    uint16_t index;
    int32_t value;
    uint32_t flags;
    ModelResult result;
    int32_t readBack; // value at the address afterwards (when the address exists)
};

TEST(MemoryModel, WritesCheckRangeAddressAndFlags)
{
    using namespace writeflag;
    const WriteCase cases[] = {
        {"in range", param::FxCompAttack, 0, 0, 200, 0, ModelResult::Ok, 200},
        {"above range fails", param::FxCompAttack, 0, 0, 400, 0, ModelResult::OutOfRange, 184},
        {"above range clamps", param::FxCompAttack, 0, 0, 400, Clamp, ModelResult::Ok, 283},
        {"below range clamps", param::FxCompAttack, 0, 0, 3, Clamp, ModelResult::Ok, 57},
        {"relative", param::ChSendMixBus1Level, 2, 0, -3, Relative, ModelResult::Ok, 100},
        {"relative past the top fails", param::ChSendMixBus1Level, 2, 0, 30, Relative,
         ModelResult::OutOfRange, 103},
        {"relative clamps", param::ChSendMixBus1Level, 2, 0, 30, Relative | Clamp, ModelResult::Ok, 127},
        {"signed pan", param::ChSendMixBus2Pan, 1, 0, -16, 0, ModelResult::Ok, -16},
        {"signed pan below", param::ChSendMixBus2Pan, 1, 0, -17, 0, ModelResult::OutOfRange, 0},
        {"equal value", param::FxRevTime, 0, 0, 23, 0, ModelResult::Unchanged, 23},
        {"equal value forced", param::FxRevTime, 0, 0, 23, Force, ModelResult::Ok, 23},
        {"channel element 6", param::ChHpfOnf, 6, 0, 1, 0, ModelResult::BadElement, 0},
        {"reverb element 1", param::FxRevDiff, 1, 0, 1, 0, ModelResult::BadElement, 0},
        {"morph id index 4", param::MorphSystemId, 0, 4, 1, 0, ModelResult::BadIndex, 0},
        {"name byte 200", param::MorphSystemName, 3, 7, 200, 0, ModelResult::Ok, -56},
        {"name byte as read back", param::MorphSystemName, 3, 7, -56, 0, ModelResult::Ok, -56},
        {"name byte above 255 clamps", param::MorphSystemName, 3, 7, 300, Clamp, ModelResult::Ok, -1},
        {"name byte far below clamps", param::MorphSystemName, 3, 7, -200, Clamp, ModelResult::Ok, 0},
        {"name byte far below fails", param::MorphSystemName, 3, 7, -200, 0, ModelResult::OutOfRange, 'a'},
        {"id above the table", 177, 0, 0, 0, 0, ModelResult::BadParameter, 0},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        DefaultImageModel m;
        m.model.store(param::MorphSystemName, 3, 7, 'a');
        const std::vector<uint8_t> before(m.image.begin(), m.image.end());
        int32_t finalValue = 0;
        EXPECT_EQ(
            m.model.write(c.param, c.element, c.index, c.value, c.flags, writeoption::All, 0, &finalValue),
            c.result);
        int32_t readBack = 0;
        if (succeeded(m.model.read(c.param, c.element, c.index, readBack))) {
            EXPECT_EQ(readBack, c.readBack);
        }
        if (succeeded(c.result)) {
            EXPECT_EQ(finalValue, c.readBack);
        } else {
            EXPECT_EQ(std::vector<uint8_t>(m.image.begin(), m.image.end()), before);
            EXPECT_EQ(m.model.takeChangedBlocks(), 0u);
        }
    }
}

TEST(MemoryModel, NameByteAboveTheSignedRangeIsStoredAsItsBytePattern)
{
    DefaultImageModel m;
    ASSERT_EQ(m.model.write(param::MorphSystemName, 0, 0, 200, 0, writeoption::All), ModelResult::Ok);
    EXPECT_EQ(m.image[368], 0xC8);
    // Writing back what was read (as the chunk reader and the receive path do) keeps the byte.
    int32_t value = 0;
    ASSERT_EQ(m.model.read(param::MorphSystemName, 0, 0, value), ModelResult::Ok);
    EXPECT_EQ(value, -56);
    EXPECT_EQ(m.model.write(param::MorphSystemName, 1, 0, value, writeflag::Clamp, writeoption::All),
              ModelResult::Ok);
    EXPECT_EQ(m.image[368 + 260], 0xC8);
}

TEST(MemoryModel, ChangeRecordingFollowsOptionsAndSuppression)
{
    {
        DefaultImageModel m;
        EXPECT_EQ(m.model.write(param::ChHpfFreq, 4, 0, 3, 0, writeoption::All), ModelResult::Ok);
        EXPECT_TRUE(m.model.pendingFlag(param::ChHpfFreq, 4));
        EXPECT_FALSE(m.model.pendingFlag(param::ChHpfFreq, 4)) << "test and clear";
        EXPECT_FALSE(m.model.pendingFlag(param::ChHpfFreq, 3));
        EXPECT_EQ(m.model.changeWord(4), 0x1u);
        EXPECT_EQ(m.model.changeWord(5), 0x1u);
        EXPECT_EQ(m.model.takeChangedBlocks(), 0x1u);
        EXPECT_EQ(m.model.takeChangedBlocks(), 0u);
    }
    {
        DefaultImageModel m;
        EXPECT_EQ(m.model.write(param::ChHpfFreq, 4, 0, 3, 0, writeoption::RecordSet4), ModelResult::Ok);
        EXPECT_FALSE(m.model.pendingFlag(param::ChHpfFreq, 4));
        EXPECT_EQ(m.model.changeWord(4), 0x1u);
        EXPECT_EQ(m.model.takeChangedBlocks(), 0u);
    }
    {
        DefaultImageModel m;
        EXPECT_EQ(m.model.write(param::ChHpfFreq, 4, 0, 3, 0, writeoption::All, changeset::Set3),
                  ModelResult::Ok);
        EXPECT_FALSE(m.model.pendingFlag(param::ChHpfFreq, 4));
        EXPECT_EQ(m.model.takeChangedBlocks(), 0x1u);
    }
    {
        DefaultImageModel m;
        EXPECT_EQ(m.model.write(param::ChHpfFreq, 4, 0, 2, 0, writeoption::All), ModelResult::Unchanged);
        EXPECT_FALSE(m.model.pendingFlag(param::ChHpfFreq, 4));
        EXPECT_EQ(m.model.takeChangedBlocks(), 0u);
        EXPECT_EQ(m.model.write(param::ChHpfFreq, 4, 0, 2, writeflag::Force, writeoption::All),
                  ModelResult::Ok);
        EXPECT_TRUE(m.model.pendingFlag(param::ChHpfFreq, 4));
        EXPECT_EQ(m.model.takeChangedBlocks(), 0x1u);
    }
}

TEST(MemoryModel, AllElementsWritesEveryElementOrNone)
{
    DefaultImageModel m;
    m.model.store(param::ChSendMixBus1Level, 4, 0, 120);
    EXPECT_EQ(
        m.model.write(param::ChSendMixBus1Level, kAllElements, 0, 10, writeflag::Relative, writeoption::All),
        ModelResult::OutOfRange);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 0), 103);
    EXPECT_EQ(m.model.takeChangedBlocks(), 0u);

    // Channel 0 is paired, yet the write to all elements follows no partner rule: each gets the value.
    m.set(param::ChPairOnf, 0, 1);
    m.model.takeChangedBlocks();
    EXPECT_EQ(m.model.writeWithPartners(param::ChSendMixBus1Level, kAllElements, 0, 90, writeflag::Clamp,
                                        writeoption::All),
              ModelResult::Ok);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
        EXPECT_EQ(m.value(param::ChSendMixBus1Level, channel), 90);
        EXPECT_TRUE(m.model.pendingFlag(param::ChSendMixBus1Level, channel));
    }
    EXPECT_EQ(m.model.write(param::FxRevTime, kAllElements, 0, 30, 0, writeoption::All), ModelResult::Ok);
    EXPECT_EQ(m.value(param::FxRevTime), 30);
}

struct PartnerCase
{
    const char* what;
    uint16_t param;
    uint16_t element;
    int32_t value;
    uint16_t partner;
    bool follows;
};

TEST(MemoryModel, PartnerElementsFollowWhereTheImageLinksThem)
{
    const PartnerCase paired[] = {
        {"mix-bus on", param::ChSendMixBus1Onf, 2, 0, 3, true},
        {"hpf frequency from the odd channel", param::ChHpfFreq, 3, 4, 2, true},
        {"level without fader link", param::ChSendMixBus1Level, 2, 50, 3, false},
        {"phase", param::ChPhaseOnf, 2, 1, 3, false},
        {"pan", param::ChSendMixBus1Pan, 2, 5, 3, false},
        {"strip insert", param::ChFxInsPrePatch, 2, 1, 3, false},
        {"guitar insert", param::ChGtrFxInsPostPatch, 2, 1, 3, false},
    };
    for (const PartnerCase& c : paired) {
        SCOPED_TRACE(c.what);
        DefaultImageModel m;
        m.set(param::ChPairOnf, 2, 1);
        m.set(param::ChFaderLinkOnf, 2, 0);
        const int32_t before = m.value(c.param, c.partner);
        EXPECT_EQ(m.set(c.param, c.element, c.value), ModelResult::Ok);
        EXPECT_EQ(m.value(c.param, c.element), c.value);
        EXPECT_EQ(m.value(c.param, c.partner), c.follows ? c.value : before);
    }
}

TEST(MemoryModel, LevelsFollowOnlyWithFaderLink)
{
    DefaultImageModel m;
    m.set(param::ChPairOnf, 2, 1);
    ASSERT_EQ(m.value(param::ChFaderLinkOnf, 2), 1);
    m.set(param::ChSendMixBus1Level, 2, 60);
    EXPECT_EQ(m.value(param::ChSendMixBus1Level, 3), 60);
    m.model.takeChangedBlocks();
    m.set(param::ChSendMixBus2Level, 3, 61);
    EXPECT_EQ(m.value(param::ChSendMixBus2Level, 2), 61);
    EXPECT_TRUE(m.model.pendingFlag(param::ChSendMixBus2Level, 2)) << "the partner is notified too";

    DefaultImageModel unpaired;
    unpaired.set(param::ChSendMixBus1Level, 2, 60);
    EXPECT_EQ(unpaired.value(param::ChSendMixBus1Level, 3), 103);
}

TEST(MemoryModel, LinkedFxUnitsShareUnitMorphRowsAndMorphSystem)
{
    DefaultImageModel m;
    m.set(param::FxStereoLinkOnf, 1, 1);
    EXPECT_EQ(m.value(param::FxStereoLinkOnf, 0), 1) << "the link itself is mirrored";
    m.set(param::MorphCompRatio, 12, 77); // row 3 of unit 1
    EXPECT_EQ(m.value(param::MorphCompRatio, 3), 77);
    m.set(param::MorphCompRatio, 4, 78); // row 4 of unit 0
    EXPECT_EQ(m.value(param::MorphCompRatio, 13), 78);
    m.set(param::MorphSystemName, 1, 'Z');
    EXPECT_EQ(m.value(param::MorphSystemName, 0), 'Z');
    EXPECT_EQ(m.value(param::MorphSystemName, 2), '0');

    // The partner takes the final value: after Relative and Clamp, and not added again.
    m.model.store(param::FxCompAttack, 1, 0, 100);
    EXPECT_EQ(m.set(param::FxCompAttack, 0, 50, writeflag::Relative), ModelResult::Ok);
    EXPECT_EQ(m.value(param::FxCompAttack, 0), 234);
    EXPECT_EQ(m.value(param::FxCompAttack, 1), 234);
    EXPECT_EQ(m.set(param::FxCompAttack, 0, 100, writeflag::Relative), ModelResult::Ok);
    EXPECT_EQ(m.value(param::FxCompAttack, 1), 283);

    m.set(param::FxCompDrive, 2, 7);
    EXPECT_EQ(m.value(param::FxCompDrive, 3), 100) << "units 2/3 are not linked";
    m.set(param::MorphCompRatio, 20, 9); // unit 2
    EXPECT_EQ(m.value(param::MorphCompRatio, 29), 60);
}

TEST(MemoryModel, BitFieldsAddressSingleBits)
{
    // No parameter of the device uses a bit field; this one lives in the unused byte 125.
    ParamDescriptor flags = kParamTable[param::PatchAuxPhoneOutput];
    flags.width = 2;
    flags.kind = static_cast<uint8_t>(ParamKind::BitField);
    flags.maximum = 0x0101; // bits 0 and 8 exist
    flags.imageOffset = 124;
    DefaultImageModel m;
    m.image[124] = 0;
    m.image[125] = 0;
    const int32_t bit8 = 8 << 16;
    EXPECT_EQ(m.model.write(flags, 0, 0, bit8 | 1, 0, writeoption::All), ModelResult::Ok);
    EXPECT_EQ(m.image[124], 0x01) << "bit 8 lives in byte width - 1 - 1";
    int32_t value = bit8;
    EXPECT_EQ(m.model.read(flags, 0, 0, value), ModelResult::Ok);
    EXPECT_EQ(value & 0xFFFF, 1);
    value = 0;
    EXPECT_EQ(m.model.read(flags, 0, 0, value), ModelResult::Ok);
    EXPECT_EQ(value & 0xFFFF, 0);
    EXPECT_EQ(m.model.write(flags, 0, 0, bit8 | 1, 0, writeoption::All), ModelResult::Unchanged);
    EXPECT_EQ(m.model.write(flags, 0, 0, bit8, 0, writeoption::All), ModelResult::Ok);
    EXPECT_EQ(m.image[124], 0x00);
    EXPECT_EQ(m.model.write(flags, 0, 0, (1 << 16) | 1, 0, writeoption::All), ModelResult::Refused);
    EXPECT_EQ(m.model.write(flags, 0, 0, (16 << 16) | 1, 0, writeoption::All), ModelResult::Refused);
    EXPECT_EQ(m.model.write(flags, 0, 0, 1, writeflag::Relative, writeoption::All), ModelResult::Refused);
    value = 1 << 16;
    EXPECT_EQ(m.model.read(flags, 0, 0, value), ModelResult::OutOfRange);
}

TEST(MemoryModel, AssignTakesImageAndTracking)
{
    DefaultImageModel source;
    source.set(param::ChHpfFreq, 1, 4);
    DefaultImageModel target;
    target.model.assign(source.model);
    EXPECT_EQ(target.value(param::ChHpfFreq, 1), 4);
    EXPECT_TRUE(target.model.pendingFlag(param::ChHpfFreq, 1));
    EXPECT_EQ(target.model.takeChangedBlocks(), 0x1u);
    EXPECT_EQ(std::memcmp(target.image.data(), source.image.data(), kImageSize), 0);
}

} // namespace
} // namespace lx62::server
