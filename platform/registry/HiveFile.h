// One hive file, its lock file, and the tree last read from it.
#pragma once

#include "platform/registry/RegistryKey.h"

#include <functional>
#include <memory>
#include <string>

namespace lx62::registry {

// Reads are served from the cached tree while the file's bytes are unchanged; a change is a
// read-modify-write under an exclusive flock on "<hive>.lock", written to "<hive>.reg.tmp" and
// renamed over "<hive>.reg". A damaged file is reported once on stderr and never rewritten.
// Not thread-safe: RegistryStore serialises every call.
class HiveFile
{
public:
    explicit HiveFile(std::string hiveName);

    // The hive as it is on disk now (empty when there is no file yet); null with ERROR_BADDB or
    // ERROR_CANTREAD in `error`.
    const HiveTree* read(const std::string& directory, LONG& error);

    // Runs `change` on the current tree while holding the lock. When it answers ERROR_SUCCESS
    // and sets `changed`, the tree is written back; ERROR_CANTWRITE when that fails.
    using Change = std::function<LONG(HiveTree& tree, bool& changed)>;
    LONG modify(const std::string& directory, const Change& change);

    std::string filePath(const std::string& directory) const;

private:
    LONG load(const std::string& path);
    void forget();

    std::string hiveName_;
    // What the cache was built from: the file path, whether the file existed, and its bytes.
    std::string cachedPath_;
    bool cachedExists_ = false;
    std::string cachedBytes_;
    std::unique_ptr<HiveTree> tree_;
    bool damaged_ = false;
};

} // namespace lx62::registry
