#include "platform/com/ComApi.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TaskMemory, AllocReallocFree)
{
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(nullptr, empty);
    CoTaskMemFree(empty);
    CoTaskMemFree(nullptr);

    auto* bytes = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(nullptr, bytes);
    std::memcpy(bytes, "abc", 4);
    bytes = static_cast<char*>(CoTaskMemRealloc(bytes, 4096));
    ASSERT_NE(nullptr, bytes);
    EXPECT_STREQ("abc", bytes);
    EXPECT_EQ(nullptr, CoTaskMemRealloc(bytes, 0)); // frees the block

    void* fresh = CoTaskMemRealloc(nullptr, 16);
    EXPECT_NE(nullptr, fresh);
    CoTaskMemFree(fresh);
}
