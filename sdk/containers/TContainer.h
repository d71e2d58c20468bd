// Abstract container and iterator of the base layer.
#pragma once

#include "sdk/base/Types.h"

#include <memory>

namespace Korvat {

// Walks a container. A done iterator answers the container's default element.
template <class T> class TIterator
{
public:
    virtual ~TIterator() = default;
    virtual bool done() const = 0;
    // Answers the current element and moves on.
    virtual T& next() = 0;
    // Answers the current element and moves back.
    virtual T& previous() = 0;
    virtual T& current() = 0;
    // Move to the first or last element and answer it.
    virtual T& first() = 0;
    virtual T& last() = 0;
};

// Containers hold elements by value and compare them with ==. Every container keeps one default
// element (value-initialised); operations that answer an element by reference answer it when
// the index or the element is not found. Containers do not lock.
template <class T> class TContainer
{
public:
    TContainer() = default;
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;

    virtual ~TContainer() = default;
    virtual std::unique_ptr<TContainer> newInstance() const = 0;
    virtual int32 total() const = 0;
    virtual bool isEmpty() const { return total() == 0; }
    // Room in the storage; for lists the element count.
    virtual int32 capacity() const = 0;
    // False when the container cannot grow; it is then unchanged.
    virtual bool add(const T& element) = 0;
    // Removes the element the iterator stands on; the iterator moves to the following one.
    virtual bool removeAt(TIterator<T>& iterator) = 0;
    // Removes the first equal element.
    virtual bool remove(const T& element) = 0;
    // False for an index outside 0 to total() - 1.
    virtual bool removeAt(int32 index) = 0;
    virtual void removeAll() = 0;
    virtual T& at(int32 index) = 0;
    // The first equal element.
    virtual T& lookup(const T& element) = 0;
    virtual bool contains(const T& element) const = 0;
    virtual int32 countOf(const T& element) const = 0;
    virtual std::unique_ptr<TIterator<T>> newIterator() = 0;

    const T& getDefault() const { return defaultElement; }
    void setDefault(const T& element) { defaultElement = element; }

protected:
    T defaultElement{};
};

} // namespace Korvat
