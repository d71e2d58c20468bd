#include "platform/com/InprocServer.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::u16string programPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? lx62::text::utf8ToUtf16(std::string(buffer, static_cast<size_t>(n))) : std::u16string();
}

} // namespace

TEST(ModulePath, NamesTheModuleThatHoldsTheCode)
{
    const std::u16string expected = programPath();
    ASSERT_FALSE(expected.empty());
    char16_t buffer[520];
    EXPECT_EQ(expected.size(), GetModuleFileNameW(LX62_THIS_MODULE, buffer, 520));
    EXPECT_EQ(expected, buffer);
    EXPECT_EQ(expected.size(), GetModuleFileNameW(nullptr, buffer, 520));
    EXPECT_EQ(expected, buffer);

    // Code of the C library lies in another module.
    const HMODULE libc = lx62::com::moduleFromAddress(reinterpret_cast<const void*>(&::getpid));
    ASSERT_NE(nullptr, libc);
    EXPECT_NE(LX62_THIS_MODULE, libc);
    ASSERT_GT(GetModuleFileNameW(libc, buffer, 520), 0u);
    EXPECT_NE(std::u16string::npos, std::u16string(buffer).find(u"libc"));
    EXPECT_EQ(u'/', buffer[0]);
}

TEST(ModulePath, TooSmallBufferGetsATerminatedBeginning)
{
    const std::u16string expected = programPath();
    char16_t buffer[6];
    EXPECT_EQ(6u, GetModuleFileNameW(nullptr, buffer, 6));
    EXPECT_EQ(expected.substr(0, 5), buffer);
    EXPECT_EQ(0u, GetModuleFileNameW(nullptr, buffer, 0));
    EXPECT_EQ(nullptr, lx62::com::moduleFromAddress(nullptr));
}
