// Every file the shipped programs write goes through the shared writer (ReplacingFile): this finds
// every place in the build's objects that writes, renames or removes a file (WritePlaces.h: by what
// the compiled code references, traced to its source line) and fails on each that is not the writer
// itself and that writers-allowed.txt gives no reason for.
//
// Shipped sources are every C and C++ source of the tree but tests, fuzz targets, benchmarks, the
// test support and tools/ (artwork and manual generators that run only while building: what they
// write is the build's, and a write of theirs that fails fails the build). Folders are created, not
// written, and are not listed.
#include "WritePlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using lx62::file::testing::compiledObjects;
using lx62::file::testing::findWritePlaces;
using lx62::file::testing::WritePlace;

namespace {

// "path | fragment | reason" a line, "#" a comment line: one place each, the place of that file
// whose statement holds the fragment. A second place of the same text needs an entry of its own.
struct Allowed
{
    std::string path; // below the tree
    std::string fragment;
    std::string reason;
    bool used = false;
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<Allowed> readAllowed(const fs::path& file)
{
    std::vector<Allowed> allowed;
    std::ifstream in(file);
    EXPECT_TRUE(in.is_open()) << file;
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

bool inShippedFolder(const fs::path& relative)
{
    static const std::vector<std::string> outside = {"tests",       "test",  "fuzz",  "bench",
                                                     "testsupport", "tools", "build", ".git"};
    for (const auto& part : relative.parent_path()) {
        if (std::find(outside.begin(), outside.end(), part.string()) != outside.end()) {
            return false;
        }
    }
    return true;
}

bool isShipped(const fs::path& relative)
{
    return inShippedFolder(relative) && relative != "platform/file/ReplacingFile.cpp";
}

// The places no entry allows; each entry allows one place.
std::vector<WritePlace> unallowed(const std::vector<WritePlace>& places, std::vector<Allowed>& allowed)
{
    std::vector<WritePlace> outside;
    for (const WritePlace& place : places) {
        auto entry = std::find_if(allowed.begin(), allowed.end(), [&](const Allowed& a) {
            return !a.used && a.path == place.file && place.statement.find(a.fragment) != std::string::npos;
        });
        if (entry != allowed.end()) {
            entry->used = true;
        } else {
            outside.push_back(place);
        }
    }
    return outside;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// "file:line: what: call (in function): statement" a line.
std::string described(const std::vector<WritePlace>& places)
{
    std::string text;
    for (const WritePlace& place : places) {
        text += place.file + ":" + std::to_string(place.line) + ": " + place.what + ": " + place.call +
                " (in " + place.function + "): " + place.statement + "\n";
    }
    return text;
}

} // namespace

TEST(SharedWriter, NoShippedFileIsWrittenOutsideIt)
{
    const fs::path tree = LX62_SOURCE_DIR;
    std::vector<fs::path> objects;
    std::vector<std::string> missing;
    for (const auto& compiled : compiledObjects(LX62_BINARY_DIR)) {
        if (fs::exists(compiled.object)) {
            objects.push_back(compiled.object);
        } else if (inShippedFolder(fs::relative(compiled.object, LX62_BINARY_DIR))) {
            missing.push_back(compiled.object.string()); // a test program's need not be built
        }
    }
    ASSERT_GT(objects.size(), 100u) << "no objects in " << LX62_BINARY_DIR;
    EXPECT_TRUE(missing.empty()) << "objects not built, so not checked (build everything first):\n"
                                 << joined(missing);

    std::vector<std::string> problems;
    std::vector<WritePlace> places = findWritePlaces(tree, objects, problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    std::erase_if(places, [](const WritePlace& place) { return !isShipped(place.file); });

    std::vector<Allowed> allowed = readAllowed(tree / "platform/file/tests/writers-allowed.txt");
    const std::vector<WritePlace> outside = unallowed(places, allowed);
    EXPECT_TRUE(outside.empty()) << "files written outside the shared writer (platform/file), with no reason "
                                    "in platform/file/tests/writers-allowed.txt:\n"
                                 << described(outside);
    for (const Allowed& entry : allowed) {
        EXPECT_TRUE(entry.used) << "an allowed place that is no longer there: " << entry.path << " | "
                                << entry.fragment;
    }
}

// Every way of writing a file, put into a scratch source compiled as the tree's own, is found at
// its line; reads are not; an allowed entry lets through its one place and no second of its text.
TEST(SharedWriter, EveryKindOfWriteIsFoundAtItsLine)
{
    struct Case
    {
        const char* what;
        const char* code; // the body of a function of its own
        bool writes;
    };
    const Case cases[] = {
        {"a removal through a namespace alias", "fs::remove(a);", true},
        {"a rename through the alias", "fs::rename(a, b);", true},
        {"a copy through the alias", "fs::copy_file(a, b);", true},
        {"a removal of a tree through the alias", "fs::remove_all(a);", true},
        {"a Qt rename on a variable", "QFile file(s);\n    file.rename(t);", true},
        {"a Qt removal on a variable", "QDir dir(s);\n    dir.remove(t);", true},
        {"a Qt copy on a variable", "QFile file(s);\n    file.copy(t);", true},
        {"a Qt resize on a variable", "QFile file(s);\n    file.resize(0);", true},
        {"a Qt resize by name", "QFile::resize(s, 0);", true},
        {"arguments on the next line",
         "std::FILE* f = std::fopen(\n        path, \"w\");\n    std::fclose(f);", true},
        {"a stream by its template's name", "std::basic_ofstream<char> out(path);", true},
        {"a Qt image writer", "QImageWriter writer(s);", true},
        {"a Qt PDF writer", "QPdfWriter pdf(s);", true},
        {"a link to a folder", "std::filesystem::create_directory_symlink(a, b);", true},
        {"a stream", "std::ofstream out(path);", true},
        {"a C stream for writing", "std::FILE* f = fopen(path, \"w\");\n    std::fclose(f);", true},
        {"a Qt saving file", "QSaveFile file(s);", true},
        {"a Qt open for writing", "QFile file(s);\n    (void)file.open(QIODevice::WriteOnly);", true},
        {"a C rename", "std::rename(path, path);", true},
        {"an open for writing", "::close(::open(path, O_WRONLY | O_CREAT, 0600));", true},
        {"the same text again where an entry allows one",
         "std::FILE* f = std::fopen(path, mode);\n    std::fclose(f);", true},
        {"an input stream", "std::ifstream in(path);", false},
        {"a C stream for reading", "std::FILE* f = std::fopen(\n        path, \"rb\");\n    std::fclose(f);",
         false},
        {"a Qt open for reading", "QFile file(s);\n    (void)file.open(QIODevice::ReadOnly);", false},
        {"an open for reading", "::close(::open(path, O_RDONLY | O_CLOEXEC));", false},
    };
    const fs::path tree = fs::path(::testing::TempDir()) / "writers-tree";
    fs::remove_all(tree);
    fs::create_directories(tree / "writers");
    std::string source =
        "#include <QDir>\n#include <QFile>\n#include <QImageWriter>\n#include <QPdfWriter>\n"
        "#include <QSaveFile>\n#include <cstdio>\n#include <filesystem>\n#include <fstream>\n"
        "#include <fcntl.h>\n#include <unistd.h>\n"
        "namespace fs = std::filesystem;\n";
    // The first place of the text below is allowed.
    source += "void allowedHere(const char* path, const char* mode)\n{\n"
              "    std::FILE* f = std::fopen(path, mode);\n    std::fclose(f);\n}\n";
    std::vector<std::pair<int, int>> lines; // first and last line of each case's body
    for (size_t i = 0; i < std::size(cases); ++i) {
        source +=
            "void kind" + std::to_string(i) +
            "(const fs::path& a, const fs::path& b, const QString& s, const QString& t, const char* path, "
            "const char* mode)\n{\n    (void)a; (void)b; (void)s; (void)t; (void)path; (void)mode;\n";
        const int first = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
        source += std::string("    ") + cases[i].code + "\n";
        lines.emplace_back(first, static_cast<int>(std::count(source.begin(), source.end(), '\n')));
        source += "}\n";
    }
    std::ofstream(tree / "writers/Kinds.cpp") << source;

    // Compiled as a source of the tree that uses Qt's GUI classes is.
    const auto objects = compiledObjects(LX62_BINARY_DIR);
    const auto model = std::find_if(objects.begin(), objects.end(), [](const auto& o) {
        return o.command.find("QtGui") != std::string::npos &&
               o.command.find("cmake_pch") == std::string::npos;
    });
    ASSERT_NE(model, objects.end()) << "no source compiled with Qt's GUI classes in " << LX62_BINARY_DIR;
    std::string command = std::regex_replace(model->command, std::regex(R"((^|\s)-o\s+\S+)"), " ");
    command = std::regex_replace(command, std::regex(R"((^|\s)-c\s+\S+)"), " ");
    command = std::regex_replace(command, std::regex(R"((^|\s)-Werror\b)"), " ");
    const fs::path object = tree / "writers/Kinds.o";
    command += " -o '" + object.string() + "' -c '" + (tree / "writers/Kinds.cpp").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> problems;
    const std::vector<WritePlace> places = findWritePlaces(tree, {object}, problems);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    std::ofstream(tree / "allowed.txt")
        << "writers/Kinds.cpp | std::fopen(path, mode) | the first place only\n";
    std::vector<Allowed> allowed = readAllowed(tree / "allowed.txt");
    const std::vector<WritePlace> outside = unallowed(places, allowed);
    EXPECT_TRUE(allowed[0].used);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const int first = lines[i].first;
        const int last = lines[i].second;
        const auto found = std::count_if(outside.begin(), outside.end(), [&](const WritePlace& place) {
            return place.file == "writers/Kinds.cpp" && place.line >= first && place.line <= last;
        });
        EXPECT_EQ(found, cases[i].writes ? 1 : 0) << "lines " << first << "-" << last << " of\n"
                                                  << described(outside);
    }
}
