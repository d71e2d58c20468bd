// An ordered list of client observers that may change while it is being notified.
#pragma once

#include "server/parmlink/CallbackScope.h"

#include <algorithm>
#include <vector>

namespace lx62::server {

// Not thread-safe: the owner's lock guards it and is held while notifying, so that an observer
// removed on another thread is never called after its removal returned. An observer may add or
// remove observers from inside its own notify (same thread, re-entrant lock): the walk goes over a
// snapshot and skips entries no longer listed. With CountsReferences the list holds one reference
// per listing and the walk one per snapshot entry.
template <typename Observer, bool CountsReferences> class ObserverList
{
public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;
    ObserverList(ObserverList&& other) noexcept : entries_(std::move(other.entries_)) {}
    ~ObserverList() { clear(); }

    void add(Observer* observer)
    {
        entries_.push_back(observer);
        if constexpr (CountsReferences)
            observer->AddRef();
    }

    // Removes the first listing; false when the observer is not listed.
    bool removeFirst(Observer* observer)
    {
        const auto found = std::find(entries_.begin(), entries_.end(), observer);
        if (found == entries_.end())
            return false;
        entries_.erase(found);
        if constexpr (CountsReferences)
            observer->Release();
        return true;
    }

    void removeAll(Observer* observer)
    {
        while (removeFirst(observer)) {
        }
    }

    // Drops every listing (and, counting, its reference).
    void clear()
    {
        std::vector<Observer*> gone;
        gone.swap(entries_);
        if constexpr (CountsReferences) {
            for (Observer* observer : gone)
                observer->Release();
        }
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    bool contains(Observer* observer) const
    {
        return std::find(entries_.begin(), entries_.end(), observer) != entries_.end();
    }

    // Calls `call(observer)` for every listing in order, as a client callback.
    template <typename Call> void notifyEach(Call&& call)
    {
        const std::vector<Observer*> snapshot = entries_;
        if constexpr (CountsReferences) {
            for (Observer* observer : snapshot)
                observer->AddRef();
        }
        for (Observer* observer : snapshot) {
            if (!contains(observer))
                continue;
            CallbackScope scope;
            call(observer);
        }
        if constexpr (CountsReferences) {
            CallbackScope scope;
            for (Observer* observer : snapshot)
                observer->Release();
        }
    }

private:
    std::vector<Observer*> entries_;
};

} // namespace lx62::server
