#include "platform/gdiplus/Resources.h"
#include "platform/gdiplus/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lx62::gdiplus::test {
namespace {

const unsigned char kKnob[] = {1, 2, 3, 4, 5};
const unsigned char kBack[] = {9, 8};
const ModuleResource kResources[] = {
    {u"PNG", u"VLCS_KNB.PNG", kKnob, sizeof kKnob},
    {u"PNG", u"VLCS_BAK.PNG", kBack, sizeof kBack},
};
const ModuleResourceRegistration kRegistration(kResources, 2);

TEST(ModuleResources, NamesAndTypesMatchWithoutRegardToCase)
{
    const HMODULE self = LX62_THIS_MODULE;
    for (const char16_t* name : {u"vlcs_knb.png", u"VLCS_KNB.PNG", u"Vlcs_Knb.Png"}) {
        HRSRC found = FindResourceW(self, name, u"png");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(self, found), sizeof kKnob);
        const void* bytes = LockResource(LoadResource(self, found));
        EXPECT_EQ(std::memcmp(bytes, kKnob, sizeof kKnob), 0);
    }
    EXPECT_EQ(FindResourceW(self, u"vlcs_bak.png", u"PNG") != nullptr, true);
    EXPECT_EQ(FindResourceW(self, u"missing.png", u"PNG"), nullptr);
    EXPECT_EQ(FindResourceW(self, u"vlcs_knb.png", u"DATA"), nullptr);
    EXPECT_EQ(FindResourceW(self, reinterpret_cast<LPCWSTR>(uintptr_t(101)), u"PNG"), nullptr);
    // Resources belong to the module that holds them.
    const HMODULE other = lx62::com::moduleFromAddress(reinterpret_cast<const void*>(&std::strlen));
    ASSERT_NE(other, self);
    EXPECT_EQ(FindResourceW(other, u"vlcs_knb.png", u"PNG"), nullptr);
    EXPECT_EQ(SizeofResource(self, nullptr), 0u);
}

TEST(GlobalMemory, StreamReadsSeeksAndFreesItsBlock)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 6u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(memory));
    EXPECT_EQ(bytes[5], 0);
    std::memcpy(bytes, "abcdef", 6);
    EXPECT_FALSE(GlobalUnlock(memory));

    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, 1, &stream), S_OK);
    char buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "abcd");
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_FALSE);
    EXPECT_EQ(std::string(buffer, read), "ef");
    LARGE_INTEGER move{-3};
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Write("XY", 2, nullptr), S_OK);
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    stream->Read(buffer, 8, &read);
    EXPECT_EQ(std::string(buffer, read), "abcXYf");
    IUnknown* unknown = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    stream->Release();
    // Freed with the stream.
    EXPECT_EQ(GlobalSize(memory), 0u);
    EXPECT_EQ(GlobalFree(memory), memory);
    IStream* refused = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(memory, 1, &refused), E_INVALIDARG);
}

} // namespace
} // namespace lx62::gdiplus::test
