// The folders a test run writes to. The test launcher (cmake/run-test.sh) gives every run a fresh
// work folder (LX62_TEST_WORK) and names where its pictures go (LX62_SCREENSHOT_DIR).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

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

// A test program's work folder: the launcher's, or for a program started by hand a fresh one named
// `name`.XXXXXX in the temporary folder, removed again when this goes, so that copies started at
// once never share a settings file, a registry or a socket.
class WorkFolder
{
public:
    explicit WorkFolder(const std::string& name)
    {
        if (const char* work = std::getenv("LX62_TEST_WORK"); work && *work) {
            m_path = work;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
            m_own = true;
        } else {
            m_path = std::filesystem::temp_directory_path() / name;
        }
    }
    ~WorkFolder()
    {
        if (m_own) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_own = false;
};

// Points each of `variables` at a fresh, empty folder of its own name in `work`'s "isolated",
// readable by the user alone (as a runtime folder must be), so nothing of the user's is read or
// written.
inline void isolateUserFolders(const WorkFolder& work, std::initializer_list<const char*> variables = {
                                                           "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
{
    const std::filesystem::path root = work.path() / "isolated";
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    for (const char* name : variables) {
        const std::filesystem::path folder = root / name;
        std::filesystem::create_directories(folder, ignored);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
        ::setenv(name, folder.c_str(), 1);
    }
}

} // namespace lx62::testing
