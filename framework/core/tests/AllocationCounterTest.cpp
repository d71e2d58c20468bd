// The allocation counter sees what the benchmarks and allocation tests rely on it to see: every
// form of allocation, on any thread, and those made inside a C library.
#include "framework/core/tests/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace {

// Called through a volatile pointer, so that the compiler cannot see a pair of allocation and
// free and leave both out.
template <class F> F* opaque(F* f)
{
    F* volatile kept = f;
    return kept;
}

int64_t counted(void (*allocate)())
{
    AllocationCounter::arm();
    allocate();
    return AllocationCounter::disarm();
}

TEST(AllocationCounter, CountsOperatorNewInEveryFormOnEveryThread)
{
    EXPECT_EQ(counted([] { delete opaque(+[] { return new int(1); })(); }), 1);
    EXPECT_EQ(counted([] { delete[] opaque(+[] { return new int[9]; })(); }), 1);
    EXPECT_EQ(counted([] { delete opaque(+[] { return new (std::nothrow) long(2); })(); }), 1);
    struct alignas(128) Wide
    {
        char bytes[256];
    };
    EXPECT_EQ(counted([] { delete opaque(+[] { return new Wide; })(); }), 1);
    EXPECT_EQ(counted([] { delete opaque(+[] { return new (std::nothrow) Wide; })(); }), 1);
    EXPECT_EQ(counted([] {}), 0);

    // Another thread, already running, allocates while this one waits without allocating.
    std::atomic<int> step{0};
    std::thread other([&step] {
        while (step.load() != 1) {
            std::this_thread::yield();
        }
        delete opaque(+[] { return new int(3); })();
        step.store(2);
    });
    AllocationCounter::arm();
    step.store(1);
    while (step.load() != 2) {
        std::this_thread::yield();
    }
    EXPECT_EQ(AllocationCounter::disarm(), 1);
    other.join();
}

TEST(AllocationCounter, CountsTheCLibraryForms)
{
    if (!AllocationCounter::countsCLibraries()) {
        GTEST_SKIP() << "a sanitizer's runtime owns malloc here: operator new only is counted";
    }
    EXPECT_EQ(counted([] { std::free(opaque(&std::malloc)(24)); }), 1);
    EXPECT_EQ(counted([] { std::free(opaque(&std::calloc)(3, 8)); }), 1);
    EXPECT_EQ(counted([] { std::free(opaque(&std::realloc)(opaque(&std::malloc)(8), 4096)); }), 2);
    EXPECT_EQ(counted([] { std::free(opaque(&std::aligned_alloc)(64, 256)); }), 1);
    EXPECT_EQ(counted([] { std::free(opaque(&memalign)(64, 100)); }), 1);
    EXPECT_EQ(counted([] {
                  void* p = nullptr;
                  ASSERT_EQ(opaque(&posix_memalign)(&p, 64, 100), 0);
                  std::free(p);
              }),
              1);
    EXPECT_EQ(counted([] {
                  void* p = nullptr;
                  EXPECT_NE(opaque(&posix_memalign)(&p, 3, 100), 0) << "not a power of two";
              }),
              0);
}

// What the benchmarks count most: cairo's (and pixman's) own mallocs, which no replaced operator
// new sees.
TEST(AllocationCounter, SeesAllocationsMadeInsideACLibrary)
{
    if (!AllocationCounter::countsCLibraries()) {
        GTEST_SKIP() << "a sanitizer's runtime owns malloc here: operator new only is counted";
    }
    const int64_t allocations = counted([] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    });
    EXPECT_GT(allocations, 0) << "the surface and its pixels come from cairo's and pixman's malloc";
}

} // namespace
