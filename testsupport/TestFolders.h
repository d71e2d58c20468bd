// The folders a test run writes to. The test launcher (cmake/run-test.sh) gives every run a fresh
// work folder (LX62_TEST_WORK) and names where its pictures go (LX62_SCREENSHOT_DIR).
#pragma once

#include <cstdlib>
#include <filesystem>

namespace lx62::testing {

// Where a test saves its pictures: LX62_SCREENSHOT_DIR, else "screenshots" in the test's work
// folder, else in the temporary folder (a test program started by hand).
inline std::filesystem::path screenshotFolder()
{
    if (const char* folder = std::getenv("LX62_SCREENSHOT_DIR"); folder && *folder) {
        return folder;
    }
    const char* work = std::getenv("LX62_TEST_WORK");
    return (work && *work ? std::filesystem::path(work) : std::filesystem::temp_directory_path()) /
           "screenshots";
}

} // namespace lx62::testing
