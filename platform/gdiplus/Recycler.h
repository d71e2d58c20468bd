// Inside the GDI and GDI+ layers: objects of one kind handed back by their delete call and kept,
// as they are (with the storage their members hold), for the next create call of that kind.
// Editors make and delete contexts, pens, fonts, formats and regions for every paint and every
// text they draw; this way a repaint does not allocate them again. A few of each kind are kept,
// for the life of the module. Any thread.
#pragma once

#include <cstddef>
#include <mutex>

namespace lx62::gdi {

template <class T, size_t kKept = 16> class Recycler
{
public:
    // Made when the module loads, not at first use: objects made later that hand theirs back
    // while the module unloads (fonts kept for the module's life) find it still there.
    static Recycler& instance() { return recycler_; }
    ~Recycler()
    {
        for (size_t i = 0; i < count_; ++i) {
            delete kept_[i];
        }
    }
    Recycler(const Recycler&) = delete;
    Recycler& operator=(const Recycler&) = delete;

    // A kept object in the state it was handed back in, or null.
    T* take()
    {
        std::lock_guard lock(mutex_);
        return count_ > 0 ? kept_[--count_] : nullptr;
    }
    // Kept, or deleted when enough are kept.
    void give(T* object)
    {
        {
            std::lock_guard lock(mutex_);
            if (count_ < kKept) {
                kept_[count_++] = object;
                return;
            }
        }
        delete object;
    }

private:
    Recycler() = default;
    static Recycler recycler_;
    std::mutex mutex_;
    T* kept_[kKept] = {};
    size_t count_ = 0;
};

template <class T, size_t kKept> Recycler<T, kKept> Recycler<T, kKept>::recycler_;

} // namespace lx62::gdi
