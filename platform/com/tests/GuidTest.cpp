#include "platform/com/ComApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

constexpr CLSID kParmlink = lx62::com::makeGuid("{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}");
LX62_DEFINE_GUID(kParmlinkClassic, 0x85FE3FEF, 0x8D4D, 0x4A4D, 0x96, 0x81, 0x13, 0xC9, 0xA0, 0x26, 0x64,
                 0x50);

} // namespace

TEST(Guid, ConstantsHaveTheWindowsMemoryLayout)
{
    static_assert(kParmlink == kParmlinkClassic);
    static_assert(lx62::com::makeGuid("{85fe3fef-8d4d-4a4d-9681-13c9a0266450}") == kParmlink);
    const uint8_t expected[16] = {0xEF, 0x3F, 0xFE, 0x85, 0x4D, 0x8D, 0x4D, 0x4A,
                                  0x96, 0x81, 0x13, 0xC9, 0xA0, 0x26, 0x64, 0x50};
    EXPECT_EQ(0, std::memcmp(expected, &kParmlink, 16));
    EXPECT_FALSE(kParmlink == GUID_NULL);
    EXPECT_EQ(IID_IUnknown, lx62::com::makeGuid("{00000000-0000-0000-C000-000000000046}"));
}

TEST(Guid, TextRoundTripIsBracedUpperCase)
{
    LPOLESTR text = nullptr;
    ASSERT_EQ(S_OK, StringFromCLSID(kParmlink, &text));
    EXPECT_EQ(std::u16string(u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}"), text);
    CLSID back{};
    EXPECT_EQ(NOERROR, CLSIDFromString(text, &back));
    EXPECT_EQ(kParmlink, back);
    CoTaskMemFree(text);

    char16_t buffer[39];
    EXPECT_EQ(39, StringFromGUID2(kParmlink, buffer, 39));
    EXPECT_EQ(std::u16string(u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}"), buffer);
    EXPECT_EQ(0, StringFromGUID2(kParmlink, buffer, 38));

    IID iid{};
    EXPECT_EQ(S_OK, IIDFromString(u"{1f12db7c-61f4-497b-9fb6-9adcd452af92}", &iid));
    EXPECT_EQ(lx62::com::makeGuid("{1F12DB7C-61F4-497B-9FB6-9ADCD452AF92}"), iid);
    EXPECT_EQ(NOERROR, CLSIDFromString(nullptr, &back));
    EXPECT_EQ(CLSID_NULL, back);
    EXPECT_EQ(E_INVALIDARG, StringFromCLSID(kParmlink, nullptr));
}

TEST(Guid, MalformedTextIsRefusedAndLeavesTheResult)
{
    const std::u16string cases[] = {
        u"",
        u"85FE3FEF-8D4D-4A4D-9681-13C9A0266450",
        u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450",
        u"85FE3FEF-8D4D-4A4D-9681-13C9A0266450}",
        u"{85FE3FEF-8D4D-4A4D-9681-13C9A026645}",
        u"{85FE3FEF-8D4D-4A4D-9681-13C9A02664500}",
        u"{85FE3FEF8-D4D-4A4D-9681-13C9A0266450}",
        u"{85FE3FEF-8D4D-4A4D-968113-C9A0266450}",
        u"{85FE3FEG-8D4D-4A4D-9681-13C9A0266450}",
        u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450} ",
        u" {85FE3FEF-8D4D-4A4D-9681-13C9A0266450}",
        u"{+5FE3FEF-8D4D-4A4D-9681-13C9A0266450}",
        u"{\uFF185FE3FEF-8D4D-4A4D-9681-13C9A0266450}", // full-width digit
        u"(85FE3FEF-8D4D-4A4D-9681-13C9A0266450)",
    };
    for (const auto& text : cases) {
        CLSID clsid = kParmlink;
        EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromString(text.c_str(), &clsid)) << testing::PrintToString(text);
        EXPECT_EQ(kParmlink, clsid);
        IID iid = kParmlink;
        EXPECT_EQ(E_INVALIDARG, IIDFromString(text.c_str(), &iid));
    }
    EXPECT_EQ(E_INVALIDARG, CLSIDFromString(u"{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}", nullptr));
}

TEST(Guid, CreatedGuidsAreRandomVersion4)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid{};
        ASSERT_EQ(S_OK, CoCreateGuid(&guid));
        EXPECT_EQ(0x4000, guid.Data3 & 0xF000);
        EXPECT_EQ(0x80, guid.Data4[0] & 0xC0);
        const std::u16string text = lx62::com::guidText(guid);
        GUID back{};
        EXPECT_EQ(NOERROR, CLSIDFromString(text.c_str(), &back));
        EXPECT_EQ(guid, back);
        seen.insert(text);
    }
    EXPECT_EQ(64u, seen.size());
    EXPECT_EQ(E_INVALIDARG, CoCreateGuid(nullptr));
}
