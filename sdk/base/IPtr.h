// Holder of one counted interface or object pointer.
#pragma once

#include "sdk/base/FUnknown.h"

#include <utility>

namespace Korvat {

// Takes a reference when it takes a pointer (unless told to adopt one) and releases it when it
// lets go of it or is destroyed. Compares like the pointer it holds.
template <class I> class IPtr
{
public:
    IPtr() = default;
    IPtr(I* pointer, bool addRef = true) : ptr(pointer)
    {
        if (ptr && addRef) {
            ptr->addRef();
        }
    }
    IPtr(const IPtr& other) : IPtr(other.ptr) {}
    IPtr(IPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    ~IPtr() { reset(); }

    IPtr& operator=(const IPtr& other)
    {
        if (this != &other) {
            reset(other.ptr);
        }
        return *this;
    }
    IPtr& operator=(IPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            ptr = std::exchange(other.ptr, nullptr);
        }
        return *this;
    }
    IPtr& operator=(I* pointer)
    {
        reset(pointer);
        return *this;
    }

    // Holds `pointer` with a reference of its own and releases the previous one.
    void reset(I* pointer = nullptr)
    {
        if (pointer) {
            pointer->addRef();
        }
        I* old = std::exchange(ptr, pointer);
        if (old) {
            old->release();
        }
    }
    // Takes over a reference the caller already owns.
    void adopt(I* pointer)
    {
        I* old = std::exchange(ptr, pointer);
        if (old) {
            old->release();
        }
    }
    // Gives the held reference to the caller.
    I* take() { return std::exchange(ptr, nullptr); }

    I* get() const { return ptr; }
    I* operator->() const { return ptr; }
    I& operator*() const { return *ptr; }
    operator I*() const { return ptr; }

private:
    I* ptr = nullptr;
};

// Adopts the reference that comes with `pointer` (a newly created object, a query's answer).
template <class I> IPtr<I> owned(I* pointer)
{
    return IPtr<I>(pointer, false);
}

// Asks `unknown` for `I`; the answer holds the query's reference (null when not answered).
template <class I> IPtr<I> queryInterfaceAs(FUnknown* unknown)
{
    void* obj = nullptr;
    if (unknown && unknown->queryInterface(I::iid, &obj) == kResultOk && obj) {
        return owned(static_cast<I*>(obj));
    }
    return {};
}

} // namespace Korvat
