// Every file the shipped programs write goes through the shared writer (ReplacingFile): this lists
// every place in their sources that opens a file for writing, renames or removes one, and fails on
// each that is not the writer itself and that writers-allowed.txt gives no reason for.
//
// Shipped sources are every C and C++ source of the tree but tests, fuzz targets, benchmarks, the
// test support and tools/ (artwork and manual generators that run only while building: what they
// write is the build's, and a write of theirs that fails fails the build). Folders are created, not
// written, and are not listed. Calls are found by their spelling, so a removal through a variable
// of a class's own remove() (file.remove()) is seen only with empty parentheses.
//
// LX62_CHECKED_SOURCE names another tree to check (a scratch copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What writes, renames or removes a file, as spelled in C, C++, Qt and the libraries the tree uses.
const std::vector<std::pair<const char*, std::regex>>& writes()
{
    static const std::vector<std::pair<const char*, std::regex>> list = {
        {"Qt file writer", std::regex(R"(\b(QSaveFile|QTemporaryFile|QLockFile|QSettings)\b)")},
        {"Qt open for writing", std::regex(R"(\b(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)")},
        {"Qt rename, copy or removal",
         std::regex(
             R"(\b(QFile|QDir)::(rename|copy|remove|link|moveToTrash|removeRecursively)\b|\.removeRecursively\s*\(|\b(QFile|QDir)\s*\([^;]*\)\s*\.(rename|copy|remove|link)\s*\(|\.remove\s*\(\s*\))")},
        {"Qt save", std::regex(R"(\.save\s*\(\s*[^)\s])")},
        {"C++ stream", std::regex(R"(\b(o?fstream)\b)")},
        {"C stream", std::regex(R"(\b(fopen|freopen|fdopen|tmpfile)\s*\()")},
        {"open for writing", std::regex(R"(\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b)")},
        {"create",
         std::regex(
             R"((^|[^\w.>:])(::)?(creat|mkstemps?|mkostemps?|truncate|ftruncate|symlink|link|linkat)\s*\(\s*[^)\s])")},
        {"rename", std::regex(R"((^|[^\w.>:])(std::|::)?(rename|renameat2?)\s*\(\s*[^)\s])")},
        {"removal",
         std::regex(
             R"((^|[^\w.>:])(::)?(unlink|unlinkat)\s*\(\s*[^)\s]|(^|[^\w.>:])(std::|::)remove\s*\((?![^;]*begin\s*\())")},
        {"file system library",
         std::regex(
             R"(\bfilesystem::(remove|remove_all|rename|copy|copy_file|resize_file|create_symlink|create_hard_link)\b)")},
        {"library file writer",
         std::regex(R"(\b(cairo_surface_write_to_png\w*|SFM_WRITE|SFM_RDWR|zipOpen\w*|png_init_io)\b)")},
    };
    return list;
}

struct Allowed
{
    std::string path;     // below the tree
    std::string fragment; // text of the line
    std::string reason;
    bool used = false;
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// "path | fragment | reason" a line; "#" starts a comment line.
std::vector<Allowed> readAllowed(const fs::path& file)
{
    std::vector<Allowed> allowed;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (trimmed(line).empty() || trimmed(line)[0] == '#') {
            continue;
        }
        const auto first = line.find(" | ");
        const auto second = first == std::string::npos ? first : line.find(" | ", first + 3);
        if (second == std::string::npos) {
            ADD_FAILURE() << "an entry without path, fragment and reason: " << line;
            continue;
        }
        Allowed entry{trimmed(line.substr(0, first)), trimmed(line.substr(first + 3, second - first - 3)),
                      trimmed(line.substr(second + 3))};
        EXPECT_FALSE(entry.reason.empty()) << "an entry without a reason: " << line;
        allowed.push_back(entry);
    }
    return allowed;
}

bool isShipped(const fs::path& relative)
{
    static const std::vector<std::string> outside = {"tests",       "test",  "fuzz",  "bench",
                                                     "testsupport", "tools", "build", ".git"};
    for (const auto& part : relative.parent_path()) {
        if (std::find(outside.begin(), outside.end(), part.string()) != outside.end()) {
            return false;
        }
    }
    static const std::vector<std::string> sources = {".cpp", ".cc", ".c", ".h", ".hpp"};
    return std::find(sources.begin(), sources.end(), relative.extension().string()) != sources.end();
}

// The line without its comment and string contents' comment markers left aside; a line inside a
// block comment, or an include, is no call.
std::string codeOf(const std::string& line, bool& inBlockComment)
{
    std::string code;
    for (size_t i = 0; i < line.size(); ++i) {
        if (inBlockComment) {
            if (line.compare(i, 2, "*/") == 0) {
                inBlockComment = false;
                ++i;
            }
            continue;
        }
        if (line.compare(i, 2, "/*") == 0) {
            inBlockComment = true;
            ++i;
            continue;
        }
        if (line.compare(i, 2, "//") == 0) {
            break;
        }
        code += line[i];
    }
    return trimmed(code).rfind("#include", 0) == 0 ? std::string() : code;
}

fs::path checkedTree()
{
    const char* other = std::getenv("LX62_CHECKED_SOURCE");
    return other != nullptr && *other != '\0' ? fs::path(other) : fs::path(LX62_SOURCE_DIR);
}

} // namespace

TEST(SharedWriter, NoFileIsWrittenOutsideIt)
{
    const fs::path tree = checkedTree();
    std::vector<Allowed> allowed = readAllowed(tree / "platform/file/tests/writers-allowed.txt");
    const fs::path writer = "platform/file/ReplacingFile.cpp";
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), tree);
        if (it->is_directory() && (relative == "build" || relative == ".git")) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && isShipped(relative) && relative != writer) {
            files.push_back(relative);
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u) << "no sources at " << tree;

    std::string outside;
    for (const fs::path& relative : files) {
        std::ifstream in(tree / relative);
        std::string line;
        bool inBlockComment = false;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string code = codeOf(line, inBlockComment);
            for (const auto& [what, pattern] : writes()) {
                if (!std::regex_search(code, pattern)) {
                    continue;
                }
                auto entry = std::find_if(allowed.begin(), allowed.end(), [&](const Allowed& a) {
                    return a.path == relative.string() && code.find(a.fragment) != std::string::npos;
                });
                if (entry != allowed.end()) {
                    entry->used = true;
                } else {
                    outside += relative.string() + ":" + std::to_string(number) + ": " + what + ": " +
                               trimmed(line) + "\n";
                }
                break;
            }
        }
    }
    EXPECT_TRUE(outside.empty()) << "files written outside the shared writer (platform/file), with no reason "
                                    "in platform/file/tests/writers-allowed.txt:\n"
                                 << outside;
    for (const Allowed& entry : allowed) {
        EXPECT_TRUE(entry.used) << "an allowed place that is no longer there: " << entry.path << " | "
                                << entry.fragment;
    }
}
