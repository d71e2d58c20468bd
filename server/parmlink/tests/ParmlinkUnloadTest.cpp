// The module and its last release from inside a callback: the teardown runs on a thread of its
// own, and the module must stay loaded until that thread has left the module's code. A real
// Parmlink_LX62 is loaded through COM (no USB component is registered) and unloaded for real.
//
// The test holds the teardown thread right where it frees the object (its count has dropped, and
// the thread still has to return through the module's code) by standing in for operator delete.
#include "interfaces/ILXParmlink.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/RecordingObservers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <thread>

namespace {

std::atomic<const void*> gHoldAt{nullptr}; // the block whose freeing is held
std::atomic<bool> gHeld{false};
std::atomic<bool> gLetGo{false};

void holdIfWatched(void* block)
{
    const void* watched = gHoldAt.load();
    if (!block || block != watched || !gHoldAt.compare_exchange_strong(watched, nullptr))
        return;
    gHeld = true;
    gHeld.notify_all();
    gLetGo.wait(false);
}

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// The module's allocations come here too: global operators are bound process-wide.
void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    holdIfWatched(block);
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    holdIfWatched(block);
    std::free(block);
}
#pragma GCC diagnostic pop
#endif

namespace {

using lx62::com::ComPtr;
using lx62::testsupport::RecordingMemObserver;

bool isLoaded()
{
    void* handle = ::dlopen(LX62_PARMLINK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

HRESULT moduleCanUnloadNow()
{
    void* handle = ::dlopen(LX62_PARMLINK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return E_FAIL;
    const auto function = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    const HRESULT hr = function ? function() : E_FAIL;
    ::dlclose(handle);
    return hr;
}

TEST(ParmlinkUnload, ATeardownFromACallbackKeepsTheModuleLoadedUntilItsThreadHasEnded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "stands in for operator delete, which the address sanitizer owns";
#endif
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ILXParmlink* link = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                     reinterpret_cast<void**>(&link)));
    ASSERT_EQ(S_OK, link->initialize());

    // The observer drops the only reference from inside its notify.
    const ComPtr<RecordingMemObserver> observer = lx62::com::make<RecordingMemObserver>();
    ILXParmlink* held = link;
    observer->reaction = [&](uint16_t, uint16_t) {
        if (ILXParmlink* last = std::exchange(held, nullptr))
            last->Release();
    };
    ASSERT_EQ(S_OK, link->addMemObserver(12, 0, observer.get()));
    gHoldAt = link; // Parmlink's address: ILXParmlink is its first base
    ASSERT_EQ(S_OK, link->setValue(12, 0, 50, 0, 0, false));
    ASSERT_EQ(nullptr, held);

    // The object is gone; its teardown thread is about to return through the module.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gHeld && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(gHeld) << "the object was not torn down";
    // (On failure the thread stays held: letting it return into an unloaded module would crash.)
    ASSERT_EQ(S_FALSE, moduleCanUnloadNow()) << "unloadable while its teardown thread still runs its code";
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_TRUE(isLoaded());

    gLetGo = true;
    gLetGo.notify_all();
    while (isLoaded() && std::chrono::steady_clock::now() < deadline) {
        CoFreeUnusedLibrariesEx(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(isLoaded()) << "the module was never unloaded";
    CoUninitialize();
}

} // namespace
