// A counted reference to a COM object.
#pragma once

#include "platform/com/Unknown.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace lx62::com {

// Holds one reference and releases it when it goes. A ComPtr object is used by one thread at a
// time; the object it points to has its own thread rules.
template <typename T> class ComPtr
{
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Adds a reference of its own; the caller keeps theirs.
    explicit ComPtr(T* object) noexcept : object_(object) { addRef(); }
    ComPtr(const ComPtr& other) noexcept : object_(other.object_) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) noexcept : object_(other.get())
    {
        addRef();
    }
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept
    {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // Takes over a reference the caller owns (as a function returning an object hands it out).
    static ComPtr adopt(T* object) noexcept
    {
        ComPtr result;
        result.object_ = object;
        return result;
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    // Releases what is held and gives the slot for an out parameter.
    T** put() noexcept
    {
        reset();
        return &object_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    void reset() noexcept
    {
        if (T* object = std::exchange(object_, nullptr))
            object->Release();
    }
    // Hands the reference to the caller.
    T* detach() noexcept { return std::exchange(object_, nullptr); }
    void swap(ComPtr& other) noexcept { std::swap(object_, other.object_); }

    // A new reference for an out parameter.
    HRESULT copyTo(T** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = object_;
        addRef();
        return S_OK;
    }

    HRESULT as(REFIID iid, void** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return object_ ? object_->QueryInterface(iid, out) : E_POINTER;
    }
    template <typename U> HRESULT as(ComPtr<U>& out) const noexcept
    {
        ComPtr<U> result; // `out` may be this very pointer
        const HRESULT hr = as(iidOf<U>(), result.putVoid());
        out = std::move(result);
        return hr;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.object_ == b.object_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }

private:
    void addRef() const noexcept
    {
        if (object_)
            object_->AddRef();
    }

    T* object_ = nullptr;
};

} // namespace lx62::com
