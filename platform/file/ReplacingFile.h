#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace lx62::file {

// Why a file could not be written: the system's error number and a sentence naming the step and the
// path. Empty (code 0) when all went well.
struct WriteError
{
    int code = 0;
    std::string text;

    explicit operator bool() const { return code != 0; }
};

// A file that takes the place of `path` only once it is complete: the bytes go into a new file
// beside it (same folder, so the rename never crosses file systems), every write, the sync and the
// close are checked, and only then is it renamed over the old one. Until then, and whenever a step
// fails, the old file stays as it was and the new one is removed. A link at `path` is followed: the
// file it names is replaced.
// One thread at a time.
class ReplacingFile
{
public:
    // `mode`: the permission bits of the new file; without it an existing file keeps its own, and a
    // new one gets 0666 less the umask.
    explicit ReplacingFile(const std::string& path, std::optional<mode_t> mode = std::nullopt);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the new file could not be made (see error()).
    bool isOpen() const { return fd_ >= 0; }
    // The new file's descriptor, for writers that take one (it stays ours: do not close it).
    int descriptor() const { return fd_; }
    // All of `bytes`, or false with the error kept; later writes and commit() then fail too.
    bool write(std::span<const char> bytes);
    // Syncs, closes and renames; false leaves the old file untouched.
    bool commit();
    // Gives up: the new file goes, the old stays.
    void discard();

    const WriteError& error() const { return error_; }
    // The file that is replaced (the link's target when `path` was a link).
    const std::string& target() const { return target_; }

private:
    bool fail(const char* step, const std::string& path, int code);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    WriteError error_;
};

// Replaces `path` with `bytes` as above; an empty result when it worked.
WriteError replaceFile(const std::string& path, std::span<const char> bytes,
                       std::optional<mode_t> mode = std::nullopt);

// Moves the complete file `from` to `to`, replacing what is there: a rename within one file system,
// a checked copy into a ReplacingFile across two (then `from` goes). On failure `to` is as before
// and `from` stays.
WriteError moveFile(const std::string& from, const std::string& to, std::optional<mode_t> mode = std::nullopt);

} // namespace lx62::file
