// Growable arrays of the base layer.
#pragma once

#include "sdk/containers/TContainer.h"

#include <new>
#include <utility>

namespace Korvat {

template <class T> class TArrayBase;

template <class T> class TArrayIterator : public TIterator<T>
{
public:
    explicit TArrayIterator(TArrayBase<T>& array) : array(array) {}

    bool done() const override { return index < 0 || index >= array.total(); }
    T& next() override { return done() ? fallback() : array.at(index++); }
    T& previous() override { return done() ? fallback() : array.at(index--); }
    T& current() override { return done() ? fallback() : array.at(index); }
    T& first() override
    {
        index = 0;
        return current();
    }
    T& last() override
    {
        index = array.total() - 1;
        return current();
    }

    const TArrayBase<T>& owner() const { return array; }
    int32 position() const { return index; }

private:
    T& fallback() { return array.at(-1); }

    TArrayBase<T>& array;
    int32 index = 0;
};

// Fields: capacity (elements allocated), growth step, count, storage. Growth step 0 refuses to
// grow, -1 doubles the capacity (10 when it is 0), any other step adds itself.
template <class T> class TArrayBase : public TContainer<T>
{
public:
    using TContainer<T>::removeAt;

    explicit TArrayBase(int32 capacity = 0, int32 growth = 10) : growth(growth) { setCapacity(capacity); }

    int32 total() const override { return count; }
    int32 capacity() const override { return allocated; }
    bool add(const T& element) override { return insertAt(insertIndex(element), element); }
    bool removeAt(TIterator<T>& iterator) override
    {
        auto* position = dynamic_cast<TArrayIterator<T>*>(&iterator);
        return position && &position->owner() == this && removeAt(position->position());
    }
    bool remove(const T& element) override
    {
        int32 index = indexOf(element);
        return index >= 0 && removeAt(index);
    }
    // Later elements move down; the freed last place gets the default element.
    bool removeAt(int32 index) override
    {
        if (index < 0 || index >= count) {
            return false;
        }
        for (int32 i = index; i + 1 < count; ++i) {
            storage[i] = std::move(storage[i + 1]);
        }
        storage[--count] = this->defaultElement;
        return true;
    }
    // The storage stays allocated.
    void removeAll() override
    {
        for (int32 i = 0; i < count; ++i) {
            storage[i] = this->defaultElement;
        }
        count = 0;
    }
    T& at(int32 index) override
    {
        return index >= 0 && index < count ? storage[index] : this->defaultElement;
    }
    T& lookup(const T& element) override { return at(indexOf(element)); }
    bool contains(const T& element) const override { return indexOf(element) >= 0; }
    int32 countOf(const T& element) const override
    {
        int32 found = 0;
        for (int32 i = 0; i < count; ++i) {
            found += storage[i] == element ? 1 : 0;
        }
        return found;
    }
    std::unique_ptr<TIterator<T>> newIterator() override
    {
        return std::make_unique<TArrayIterator<T>>(*this);
    }

    // Where add() puts a new element.
    virtual int32 insertIndex(const T& element) const = 0;
    // The first equal element, or -1.
    virtual int32 indexOf(const T& element) const = 0;

    // Refused for a negative index or one beyond the count; later elements move up by one.
    bool insertAt(int32 index, const T& element)
    {
        if (index < 0 || index > count || (count == allocated && !grow())) {
            return false;
        }
        for (int32 i = count; i > index; --i) {
            storage[i] = std::move(storage[i - 1]);
        }
        storage[index] = element;
        ++count;
        return true;
    }
    // Below the count the elements beyond it are dropped; 0 removes them all. False when the
    // storage cannot be allocated (the array is then unchanged).
    bool setCapacity(int32 newCapacity)
    {
        if (newCapacity < 0) {
            return false;
        }
        if (newCapacity == allocated) {
            return true;
        }
        std::unique_ptr<T[]> fresh;
        if (newCapacity > 0) {
            fresh.reset(new (std::nothrow) T[newCapacity]);
            if (!fresh) {
                return false;
            }
        }
        int32 kept = count < newCapacity ? count : newCapacity;
        for (int32 i = 0; i < kept; ++i) {
            fresh[i] = std::move(storage[i]);
        }
        storage = std::move(fresh);
        allocated = newCapacity;
        count = kept;
        return true;
    }
    int32 getGrowth() const { return growth; }
    void setGrowth(int32 step) { growth = step; }
    T& operator[](int32 index) { return at(index); }

protected:
    const T& element(int32 index) const { return storage[index]; }

private:
    bool grow()
    {
        int64 wanted =
            growth == -1 ? (allocated == 0 ? 10 : int64(allocated) * 2) : int64(allocated) + growth;
        if (growth == 0 || wanted <= allocated || wanted > INT32_MAX) {
            return false;
        }
        return setCapacity(static_cast<int32>(wanted));
    }

    int32 allocated = 0;
    int32 growth;
    int32 count = 0;
    std::unique_ptr<T[]> storage;
};

// Appends; searches front to back.
template <class T> class TArray : public TArrayBase<T>
{
public:
    using TArrayBase<T>::TArrayBase;

    std::unique_ptr<TContainer<T>> newInstance() const override
    {
        auto array = std::make_unique<TArray>(0, this->getGrowth());
        array->setDefault(this->getDefault());
        return array;
    }
    int32 insertIndex(const T&) const override { return this->total(); }
    int32 indexOf(const T& element) const override
    {
        for (int32 i = 0; i < this->total(); ++i) {
            if (this->element(i) == element) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace Korvat
