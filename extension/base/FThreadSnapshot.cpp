#include "extension/base/FThreadSnapshot.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace Korvat {

int32 FThreadSnapshot::listThreads(uint32* out)
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return -1;
    }
    int32 found = 0;
    while (dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != 0 || id == 0) {
            continue; // "." and ".."
        }
        if (found < kMaxThreads && out) {
            out[found] = static_cast<uint32>(id);
        }
        if (found < kMaxThreads) {
            ++found;
        }
    }
    closedir(tasks);
    return found;
}

bool FThreadSnapshot::take()
{
    count = listThreads(ids);
    return count >= 0;
}

void FThreadSnapshot::collectNew()
{
    uint32 current[kMaxThreads];
    int32 currentCount = listThreads(current);
    if (count >= currentCount) {
        return;
    }
    const uint32* known = ids;
    const uint32* knownEnd = ids + std::max(count, 0);
    for (int32 i = 0; i < currentCount && newCount < kMaxNewThreads; ++i) {
        if (std::find(known, knownEnd, current[i]) == knownEnd) {
            newIds[newCount++] = current[i];
        }
    }
}

uint32 FThreadSnapshot::openNewThread(int32 index) const
{
    if (index < 0 || index >= newCount) {
        return 0;
    }
    std::string task = "/proc/self/task/" + std::to_string(newIds[index]);
    struct stat info;
    return stat(task.c_str(), &info) == 0 ? newIds[index] : 0;
}

} // namespace Korvat
