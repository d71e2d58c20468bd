// Recursive lock of the base layer.
#pragma once

#include "sdk/base/Types.h"

#include <mutex>

namespace Korvat {

class ILock
{
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True when the lock was taken without waiting.
    virtual bool tryLock() = 0;

protected:
    ~ILock() = default;
};

// Any thread. Recursive for the thread that holds it; usable with std::lock_guard.
class FLock final : public ILock
{
public:
    // The name only labels the lock for the reader.
    explicit FLock(const char8* name = "FLock");
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() override;
    void unlock() override;
    bool tryLock() override;

private:
    std::recursive_mutex mutex;
};

} // namespace Korvat
