// The protocol's builders and readers against the worked examples, byte for byte, and the
// readers' refusal of everything that breaks a layout.
#include "protocol/SysExMessages.h"
#include "protocol/tests/GoldenMessages.h"

#include <gtest/gtest.h>

namespace lx62::protocol::sysex {
namespace {

namespace golden = protocol::golden;

std::span<const uint8_t> textOf(const char* text, size_t sizeWithTerminator)
{
    return {reinterpret_cast<const uint8_t*>(text), sizeWithTerminator};
}

TEST(GoldenGroups, EncodeAndDecodeEveryExample)
{
    for (const auto& example : golden::kGroups16) {
        Bytes out;
        appendGroup16(out, example.value);
        EXPECT_EQ(out, example.bytes) << example.value;
        EXPECT_EQ(decodeGroup16(example.bytes.data()), example.value);
    }
    for (const auto& example : golden::kGroups32) {
        Bytes out;
        appendGroup32(out, example.value);
        EXPECT_EQ(out, example.bytes) << example.value;
        EXPECT_EQ(decodeGroup32(example.bytes.data()), example.value);
    }
    for (const auto& example : golden::kGroups21)
        EXPECT_EQ(decodeGroup21(example.bytes.data()), example.value);
}

TEST(GoldenChanges, BuildAndReadEveryExample)
{
    for (const golden::ChangeCase& example : golden::kChanges) {
        SCOPED_TRACE(example.name);
        const Bytes built =
            example.sub == kSubIndexedChange
                ? indexedParamChange(example.param, example.element, example.index, example.value)
                : paramChange(example.param, example.element, example.value, example.sub == kSubForcedChange);
        EXPECT_EQ(built, example.bytes);

        const std::optional<ParamChangeFields> fields = readParamChange(example.bytes);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->sub, example.sub);
        EXPECT_EQ(fields->param, example.param);
        EXPECT_EQ(fields->element, example.element);
        EXPECT_EQ(fields->index, example.index);
        EXPECT_EQ(fields->value, example.value);
        EXPECT_EQ(fields->size, example.bytes.size());
        EXPECT_TRUE(hasHeader(example.bytes, kFunctionChange));
    }
}

TEST(GoldenHostMessages, BuildEveryExample)
{
    const struct
    {
        const char* name;
        std::optional<Bytes> built;
        const Bytes& expected;
        size_t layoutSize;
    } cases[] = {
        {"StoreRequest1", storeRequest(kStoreNumber1), golden::host::kStoreRequest1, store::kSize},
        {"StoreRequest2", storeRequest(kStoreNumber2), golden::host::kStoreRequest2, store::kSize},
        {"DumpRequest1", dumpRequest(address::CurrentScene), golden::host::kDumpRequest1, dumprequest::kSize},
        {"DumpRequest2", dumpRequest(address::MorphingTable), golden::host::kDumpRequest2,
         dumprequest::kSize},
        {"DumpRequest3", dumpRequest(address::All), golden::host::kDumpRequest3, dumprequest::kSize},
        {"MeterStart", meterRequest(true), golden::host::kMeterStart, meter::kRequestSize},
        {"MeterStop", meterRequest(false), golden::host::kMeterStop, meter::kRequestSize},
        {"VersionRequest", versionRequest(), golden::host::kVersionRequest, version::kRequestSize},
        {"ParamRequest", paramRequest(12, 3), golden::host::kParamRequest, paramrequest::kSize},
        {"EditorInfo", editorInfo(textOf(golden::host::kEditorText, sizeof golden::host::kEditorText)),
         golden::host::kEditorInfo, editorinfo::size(sizeof golden::host::kEditorText)},
        {"HostMode 0", hostMode(0), golden::host::kHostModeApplication, hostmode::kSize},
        {"HostMode 1", hostMode(1), golden::host::kHostModeExtension, hostmode::kSize},
        {"EffectAssign", effectAssign(kEffectGuitarAmp, 5, kInsertPost), golden::host::kEffectAssign,
         effect::kAssignSize},
        {"EffectRelease", effectRelease(kEffectGuitarAmp, 5), golden::host::kEffectRelease,
         effect::kReleaseSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.built);
        EXPECT_EQ(*c.built, c.expected);
        EXPECT_EQ(c.expected.size(), c.layoutSize);
    }
}

TEST(GoldenHostMessages, FieldsSitWhereTheLayoutSays)
{
    GroupReader request(golden::host::kParamRequest);
    EXPECT_EQ(request.group16(paramrequest::kParamAt), 12);
    EXPECT_EQ(request.group16(paramrequest::kElementAt), 3);
    EXPECT_TRUE(request.ok());

    EXPECT_EQ(GroupReader(golden::host::kStoreRequest2).group16(store::kNumberAt), kStoreNumber2);
    EXPECT_EQ(GroupReader(golden::host::kDumpRequest3).group32(dumprequest::kAddressAt),
              static_cast<int32_t>(address::All));
    EXPECT_EQ(golden::host::kMeterStart[meter::kStateAt], kMeterOn);
    EXPECT_EQ(golden::host::kHostModeExtension[hostmode::kModeAt], 1);

    const Bytes& assign = golden::host::kEffectAssign;
    EXPECT_EQ(assign[kClassAt], kClassControl);
    EXPECT_EQ(assign[kSubAt], kSubEffect);
    EXPECT_EQ(assign[effect::kOperationAt], kEffectAssign);
    EXPECT_EQ(assign[effect::kKindAt], kEffectGuitarAmp);
    EXPECT_EQ(GroupReader(assign).group16(effect::kChannelAt), 5);
    EXPECT_EQ(assign[effect::kPointAt], kInsertPost);
    EXPECT_EQ(golden::host::kEffectRelease[effect::kOperationAt], kEffectRelease);

    EXPECT_EQ(functionOf(golden::host::kDumpRequest1[kFunctionAt]), kFunctionDumpRequest);
    EXPECT_TRUE(hasHeader(golden::host::kVersionRequest, kFunctionRequest));
    EXPECT_FALSE(hasHeader(golden::host::kVersionRequest, kFunctionChange));
}

TEST(GoldenDeviceMessages, BuildEveryExample)
{
    EXPECT_EQ(operationDone(1), golden::device::kOperationDone1);
    EXPECT_EQ(operationDone(2), golden::device::kOperationDone2);
    EXPECT_EQ(meterValues(golden::device::kMeterValues), golden::device::kMeters);
    std::array<VersionField, version::kFieldCount> fields;
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i] = {golden::device::kVersionSkipped[i], golden::device::kVersionTexts[i]};
    EXPECT_EQ(versionReply(fields), golden::device::kVersionReply);
    EXPECT_EQ(golden::device::kVersionReply.size(), version::kReplySize);
}

TEST(GoldenDeviceMessages, FieldsSitWhereTheLayoutSays)
{
    const Bytes& meters = golden::device::kMeters;
    ASSERT_EQ(meter::valueCount(meters.size()), golden::device::kMeterValues.size());
    GroupReader groups(meters);
    for (size_t i = 0; i < golden::device::kMeterValues.size(); ++i)
        EXPECT_EQ(groups.group21(meter::kValuesAt + i * kGroup21Size),
                  static_cast<uint32_t>(golden::device::kMeterValues[i]));
    EXPECT_EQ(meter::valueCount(meters.size() + 1), golden::device::kMeterValues.size()) << "3k + 2 bytes";

    const Bytes& reply = golden::device::kVersionReply;
    for (size_t field = 0; field < version::kFieldCount; ++field) {
        const size_t textAt = version::kFieldsAt + field * version::kFieldSize + version::kSkippedSize;
        EXPECT_STREQ(reinterpret_cast<const char*>(&reply[textAt]), golden::device::kVersionTexts[field]);
    }
    EXPECT_EQ(GroupReader(golden::device::kOperationDone2).group21(store::kNumberAt), 2u);
}

TEST(GoldenDumps, BuildAndReadEveryExample)
{
    for (const golden::DumpCase& example : golden::kDumps) {
        SCOPED_TRACE(example.name);
        const std::optional<Bytes> built = bulkDump(example.address, example.data);
        ASSERT_TRUE(built);
        EXPECT_EQ(*built, example.bytes);
        EXPECT_EQ(example.bytes.size(), packedSize(example.data.size()) + bulk::kOverhead);

        const std::optional<BulkDump> read = readBulkDump(example.bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->address, example.address);
        // Whole groups come back: the padding of the last group too.
        Bytes padded = example.data;
        padded.resize(unpackedSize(packedSize(example.data.size())));
        EXPECT_EQ(read->data, padded);
    }
    const std::optional<BulkDump> partial = readBulkDump(golden::kDumpWithPartialGroup);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->data, golden::kDumpWithPartialGroupData);
}

TEST(BulkDumpReader, RefusesDumpsThatBreakTheLayout)
{
    const Bytes good = golden::kDumps[1].bytes;
    auto changed = [&](size_t at, uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes shorter = good;
    shorter.erase(shorter.end() - 3);
    Bytes longer = good;
    longer.insert(longer.end() - 2, 0x00);
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"checksum off by one", changed(good.size() - 2, static_cast<uint8_t>(good[good.size() - 2] ^ 1))},
        {"count one more", changed(bulk::kCountLowAt, static_cast<uint8_t>(good[bulk::kCountLowAt] + 1))},
        {"count above 7 bits", changed(bulk::kCountLowAt, 0x97)},
        {"one byte short", shorter},
        {"one byte long", longer},
        {"another model byte 2", changed(bulk::kModel2At, 0x00)},
        {"another model byte 1", changed(kModel1At, 0x00)},
        {"another maker", changed(kManufacturerAt, 0x43)},
        {"a dump request's function", changed(kFunctionAt, 0x20)},
        {"another class byte", changed(bulk::kClassAt, 0x02)},
        {"status byte in the address", changed(bulk::kAddressAt, 0x80)},
        {"status byte in the data", changed(bulk::kDataAt + 1, 0x90)},
        {"no 0xF7", changed(good.size() - 1, 0x00)},
        {"count below its fixed part",
         {0xF0, 0x7D, 0x00, 0x4C, 0x00, 0x03, 0x3E, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x7D, 0xF7}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readBulkDump(c.bytes)) << c.name;
}

TEST(ParamChangeReader, RefusesWhatIsNotAComplete7BitChange)
{
    const Bytes good = golden::kChanges[0].bytes;
    Bytes cut = good;
    cut.resize(change::kValueAt + 2);
    Bytes high = good;
    high[change::kValueAt + 1] = 0x90;
    Bytes otherSub = good;
    otherSub[kSubAt] = 0x04;
    Bytes otherClass = good;
    otherClass[kClassAt] = kClassControl;
    for (const Bytes& bytes :
         {cut, high, otherSub, otherClass, Bytes{}, Bytes(good.begin(), good.begin() + 6)})
        EXPECT_FALSE(readParamChange(bytes));
}

TEST(Builders, RefuseBytesThatWouldBreakTheFraming)
{
    const uint8_t highText[] = {'A', 0xF7, 'B'};
    EXPECT_FALSE(editorInfo(highText));
    EXPECT_FALSE(hostMode(0x80));
    EXPECT_FALSE(effectAssign(0xF0, 1, 0));
    EXPECT_FALSE(effectAssign(0, 1, 0x80));
    EXPECT_FALSE(effectRelease(0x80, 1));
    EXPECT_FALSE(bulkDump(1, {}));

    Bytes largest(bulk::kMaxDataSize, 0xA5);
    const std::optional<Bytes> dump = bulkDump(1, largest);
    ASSERT_TRUE(dump);
    EXPECT_EQ((size_t{(*dump)[bulk::kCountHighAt]} << 7) | (*dump)[bulk::kCountLowAt],
              bulk::countOf(packedSize(bulk::kMaxDataSize)));
    EXPECT_TRUE(readBulkDump(*dump));
    largest.push_back(0);
    EXPECT_FALSE(bulkDump(1, largest)) << "the count would not fit 14 bits";
}

} // namespace
} // namespace lx62::protocol::sysex
