// Inside the GDI and GDI+ layers: objects of one kind handed back by their delete call and kept,
// as they are (with the storage their members hold), for the next create call of that kind.
// Editors make and delete contexts, pens, fonts, formats and regions for every paint and every
// text they draw; this way a repaint does not allocate them again. A few of each kind are kept,
// for the life of the module. Any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <type_traits>

namespace lx62::gdi {

template <class T, size_t kKept = 16> class Recycler
{
public:
    // Made when the module loads, not at first use, and never destroyed: objects that hand theirs
    // back while the module unloads, before or after the kept ones were deleted, find it there.
    static Recycler& instance()
    {
        static_assert(std::is_trivially_destructible_v<Recycler>, "the module's recycler outlives unloading");
        (void)&retirer_;
        return recycler_;
    }
    constexpr Recycler() = default;
    Recycler(const Recycler&) = delete;
    Recycler& operator=(const Recycler&) = delete;

    // A kept object in the state it was handed back in, or null.
    T* take()
    {
        std::lock_guard lock(mutex_);
        return count_ > 0 ? kept_[--count_] : nullptr;
    }
    // Kept, or deleted when enough are kept or the recycler was retired.
    void give(T* object)
    {
        {
            std::lock_guard lock(mutex_);
            if (!retired_ && count_ < kKept) {
                kept_[count_++] = object;
                return;
            }
        }
        delete object;
    }
    // Deletes the kept objects; from then on nothing is kept. The module's recycler is retired
    // when the module unloads.
    void retire()
    {
        T* kept[kKept] = {};
        size_t count = 0;
        {
            std::lock_guard lock(mutex_);
            retired_ = true;
            for (; count_ > 0; ++count) {
                kept[count] = kept_[--count_];
            }
        }
        for (size_t i = 0; i < count; ++i) {
            delete kept[i];
        }
    }

private:
    struct Retirer
    {
        ~Retirer() { recycler_.retire(); }
    };

    static Recycler recycler_;
    static Retirer retirer_;
    std::mutex mutex_;
    T* kept_[kKept] = {};
    size_t count_ = 0;
    bool retired_ = false;
};

template <class T, size_t kKept> constinit Recycler<T, kKept> Recycler<T, kKept>::recycler_;
template <class T, size_t kKept> typename Recycler<T, kKept>::Retirer Recycler<T, kKept>::retirer_;

} // namespace lx62::gdi
