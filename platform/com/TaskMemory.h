// Ownership of memory that crosses an interface in CoTaskMemAlloc blocks (texts, chunks).
#pragma once

#include "platform/com/ComApi.h"

#include <utility>

namespace lx62::com {

// Frees its block with CoTaskMemFree when it goes. Used by one thread at a time.
template <typename T> class TaskMemory
{
public:
    TaskMemory() noexcept = default;
    explicit TaskMemory(T* block) noexcept : block_(block) {}
    TaskMemory(TaskMemory&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    TaskMemory& operator=(TaskMemory&& other) noexcept
    {
        reset(std::exchange(other.block_, nullptr));
        return *this;
    }
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    ~TaskMemory() { reset(); }

    T* get() const noexcept { return block_; }
    explicit operator bool() const noexcept { return block_ != nullptr; }
    // Frees what is held and gives the slot for an out parameter.
    T** put() noexcept
    {
        reset();
        return &block_;
    }
    // Hands the block to the caller, who frees it (or passes it on across an interface).
    T* release() noexcept { return std::exchange(block_, nullptr); }
    void reset(T* block = nullptr) noexcept
    {
        if (T* old = std::exchange(block_, block))
            CoTaskMemFree(old);
    }

private:
    T* block_ = nullptr;
};

} // namespace lx62::com
