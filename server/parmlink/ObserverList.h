// An ordered list of client observers that may change while it is being notified.
#pragma once

#include "platform/com/ComPtr.h"
#include "server/parmlink/CallbackScope.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace lx62::server {

// Not thread-safe: the owner's lock guards it and is held while notifying, so that an observer
// removed on another thread is never called after its removal returned. An observer may add or
// remove observers from inside its own notify (same thread, re-entrant lock): the walk goes over a
// snapshot and skips entries no longer listed. With CountsReferences the list holds one reference
// per listing and the walk one per snapshot entry; without, it holds plain pointers (the meter and
// status lists, whose clients remove their observers before they go). References are dropped
// only once the list is consistent again, since a Release may call back into the owner.
template <typename Observer, bool CountsReferences> class ObserverList
{
    using Entry = std::conditional_t<CountsReferences, lx62::com::ComPtr<Observer>, Observer*>;

public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;
    ObserverList(ObserverList&& other) noexcept : entries_(std::move(other.entries_)) {}
    ~ObserverList() { clear(); }

    void add(Observer* observer) { entries_.push_back(Entry(observer)); }

    // Removes the first listing; false when the observer is not listed.
    bool removeFirst(Observer* observer)
    {
        const auto found = find(observer);
        if (found == entries_.end())
            return false;
        [[maybe_unused]] Entry gone = std::move(*found); // dropped after the erase
        entries_.erase(found);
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
        std::vector<Entry> gone;
        gone.swap(entries_);
    }

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    bool contains(Observer* observer) const { return find(observer) != entries_.end(); }

    // Calls `call(observer)` for every listing in order, as a client callback.
    // Without references, the outermost walk takes its snapshot into room the list keeps, so that
    // a steady stream of notifications (the meters) allocates nothing; a nested walk (from inside a
    // notify) has one of its own. With references the snapshot is the walk's own, since its last
    // Release may be the end of the list's owner.
    template <typename Call> void notifyEach(Call&& call)
    {
        CallbackScope scope;
        if constexpr (CountsReferences) {
            const std::vector<Entry> snapshot = entries_;
            walk(snapshot, call);
        } else {
            std::vector<Entry> snapshot;
            const bool outermost = walks_++ == 0;
            if (outermost)
                snapshot.swap(spareSnapshot_);
            snapshot.assign(entries_.begin(), entries_.end());
            walk(snapshot, call);
            --walks_;
            if (outermost) {
                snapshot.clear();
                spareSnapshot_.swap(snapshot);
            }
        }
    }

private:
    template <typename Call> void walk(const std::vector<Entry>& snapshot, Call& call)
    {
        for (const Entry& entry : snapshot) {
            Observer* observer = raw(entry);
            if (contains(observer))
                call(observer);
        }
    }
    static Observer* raw(const Entry& entry)
    {
        if constexpr (CountsReferences)
            return entry.get();
        else
            return entry;
    }
    auto find(Observer* observer) const
    {
        return std::find_if(entries_.begin(), entries_.end(),
                            [observer](const Entry& entry) { return raw(entry) == observer; });
    }
    auto find(Observer* observer)
    {
        return std::find_if(entries_.begin(), entries_.end(),
                            [observer](const Entry& entry) { return raw(entry) == observer; });
    }

    std::vector<Entry> entries_;
    std::vector<Entry> spareSnapshot_;
    int walks_ = 0;
};

} // namespace lx62::server
