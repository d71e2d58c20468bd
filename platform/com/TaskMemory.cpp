// Task memory is the C heap, so every copy of the runtime frees what another allocated.
#include "platform/com/ComApi.h"

#include <cstdlib>

void* CoTaskMemAlloc(size_t size)
{
    // A zero-size request still gives a block of its own.
    return std::malloc(size == 0 ? 1 : size);
}

void* CoTaskMemRealloc(void* block, size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}
