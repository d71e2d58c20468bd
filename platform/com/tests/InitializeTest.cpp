#include "platform/com/ComApi.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Initialize, CountsPerThread)
{
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(S_OK, other);
    CoUninitialize();
    CoUninitialize();
    // Back to uninitialised: the next call is the first again; extra calls are ignored.
    CoUninitialize();
    EXPECT_EQ(S_OK, CoInitialize(nullptr));
    CoUninitialize();

    int reserved = 0;
    EXPECT_EQ(E_INVALIDARG, CoInitialize(&reserved));
}
