#include "extension/base/FSharedLock.h"

namespace Korvat {

void FSharedLock::lockRead()
{
    std::unique_lock<std::mutex> guard(lock);
    auto self = std::this_thread::get_id();
    changed.wait(guard, [&] { return writeDepth == 0 || writer == self; });
    ++readers;
}

void FSharedLock::unlockRead()
{
    std::lock_guard<std::mutex> guard(lock);
    if (readers == 0) {
        return;
    }
    if (--readers == 0) {
        changed.notify_all();
    }
}

void FSharedLock::lockWrite()
{
    std::unique_lock<std::mutex> guard(lock);
    auto self = std::this_thread::get_id();
    if (writeDepth > 0 && writer == self) {
        ++writeDepth;
        return;
    }
    changed.wait(guard, [&] { return writeDepth == 0 && readers == 0; });
    writer = self;
    writeDepth = 1;
}

void FSharedLock::unlockWrite()
{
    std::lock_guard<std::mutex> guard(lock);
    if (writeDepth == 0 || writer != std::this_thread::get_id()) {
        return;
    }
    if (--writeDepth == 0) {
        writer = std::thread::id();
        changed.notify_all();
    }
}

} // namespace Korvat
