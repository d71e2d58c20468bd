#include "WritePlaces.h"

#include <cxxabi.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace lx62::file::testing {

namespace {

struct Kind
{
    const char* what;
    std::regex name;  // on the demangled name
    bool modeDecides; // an open: a read when its statement says so
};

// What writes, renames or removes a file, by the name the object references.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> list = {
        {"C library",
         std::regex(
             R"(^(rename|renameat2?|unlink|unlinkat|remove|truncate(64)?|ftruncate(64)?|creat(64)?|linkat?|)"
             R"(symlinkat?|mkstemps?(64)?|mkostemps?(64)?|tmpfile(64)?)$)"),
         false},
        {"file system library",
         std::regex(R"(^std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink|)"
                    R"(resize_file|create_symlink|create_directory_symlink|create_hard_link)\()"),
         false},
        {"C++ stream",
         std::regex(
             R"(^(VTT for std::basic_o?fstream<|std::basic_o?fstream<[^>]*>::(basic_o?fstream|open)\())"),
         false},
        {"Qt file writer",
         std::regex(
             R"(^(QSaveFile|QTemporaryFile|QLockFile|QSettings|QImageWriter|QPdfWriter|QTextDocumentWriter))"
             R"(::\1\()"),
         false},
        {"Qt rename, copy, resize or removal",
         std::regex(R"(^(QFile::(rename|copy|remove|link|resize|moveToTrash)|QFileDevice::resize|)"
                    R"(QDir::(remove|rename|removeRecursively))\()"),
         false},
        {"Qt save", std::regex(R"(^(QImage|QPixmap|QPicture)::save\()"), false},
        {"library file writer",
         std::regex(
             R"(^(cairo_surface_write_to_png\w*|cairo_(pdf|ps|svg)_surface_create\w*|png_init_io|zipOpen\w*)$)"),
         false},
        {"open",
         std::regex(R"(^(__)?(open|openat)(64)?(_2)?$|^(fopen|freopen)(64)?$|^fdopen$|^sf_open(_fd)?$)"),
         true},
        {"Qt open", std::regex(R"(^(QFile|QFileDevice|QIODevice)::open\()"), true},
        {"C++ stream open", std::regex(R"(^std::basic_filebuf<[^>]*>::open\()"), true},
    };
    return list;
}

// Whether an open's statement states a mode that only reads.
bool statesReadOnly(const std::string& statement)
{
    static const std::regex writing(
        R"(\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b|\b(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b|"[rwa][bcex]*\+|"[wa]|\bSFM_(WRITE|RDWR)\b|\bo?fstream\b|ios(_base)?::(out|app|trunc)\b)");
    static const std::regex reading(R"(\bO_RDONLY\b|\bReadOnly\b|"r[bce]*"|\bSFM_READ\b|\bifstream\b)");
    return !std::regex_search(statement, writing) && std::regex_search(statement, reading);
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool run(const std::string& command, std::string& output)
{
    output.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) {
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, got);
    }
    return ::pclose(pipe.release()) == 0;
}

std::string demangled(const std::string& name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : name;
}

const Kind* kindOf(const std::string& name)
{
    for (const Kind& kind : kinds()) {
        if (std::regex_search(name, kind.name)) {
            return &kind;
        }
    }
    return nullptr;
}

// The kind of a referenced symbol and its readable name; the same symbols come back in most objects.
std::pair<const Kind*, std::string> kindOfSymbol(const std::string& symbol)
{
    static std::map<std::string, std::pair<const Kind*, std::string>> known;
    auto found = known.find(symbol);
    if (found == known.end()) {
        const std::string readable = demangled(symbol);
        found = known.emplace(symbol, std::make_pair(kindOf(readable), readable)).first;
    }
    return found->second;
}

// A file named by the line tables, below the tree: the tables of an object compiled in another
// checkout of the same tree (a shared compiler cache) name that checkout's copy, so the longest
// ending of the path that names a file of this tree is taken.
std::string inTree(const fs::path& tree, const std::string& named)
{
    const fs::path file = fs::path(named).lexically_normal();
    std::vector<fs::path> parts(file.begin(), file.end());
    for (size_t first = 0; first + 2 <= parts.size(); ++first) {
        fs::path rest;
        for (size_t i = first; i < parts.size(); ++i) {
            rest /= parts[i];
        }
        if (rest.is_relative() && fs::is_regular_file(tree / rest)) {
            return rest.generic_string();
        }
    }
    return {};
}

// A source's lines without comments.
class Sources
{
public:
    explicit Sources(fs::path tree) : tree_(std::move(tree)) {}

    // The statement the line is part of: from the line after the one that ends the statement before
    // (";", "{", "}", ":" or a directive) to the first ";" or block's "{" from the line on, a dozen
    // lines each way at most (the line tables name the line of a call's name or of its last argument).
    std::string statement(const std::string& file, int line)
    {
        const std::vector<std::string>& lines = linesOf(file);
        const int count = static_cast<int>(lines.size());
        if (line < 1 || line > count) {
            return {};
        }
        int first = line - 1;
        while (first > 0 && first > line - 13) {
            const std::string& before = lines[static_cast<size_t>(first - 1)];
            const auto last = before.find_last_not_of(' ');
            if (last == std::string::npos || std::string(";{}:").find(before[last]) != std::string::npos ||
                before.find_first_not_of(' ') == before.find('#')) {
                break;
            }
            --first;
        }
        std::string text;
        for (int i = first; i < count && i < line + 11; ++i) {
            text += lines[static_cast<size_t>(i)] + " ";
            const std::string& code = lines[static_cast<size_t>(i)];
            const auto last = code.find_last_not_of(' ');
            if (i >= line - 1 &&
                (code.find(';') != std::string::npos || (last != std::string::npos && code[last] == '{'))) {
                break;
            }
        }
        const auto begin = text.find_first_not_of(' ');
        const auto end = text.find_last_not_of(' ');
        return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
    }

private:
    const std::vector<std::string>& linesOf(const std::string& file)
    {
        auto known = lines_.find(file);
        if (known != lines_.end()) {
            return known->second;
        }
        std::vector<std::string>& lines = lines_[file];
        std::ifstream in(tree_ / file);
        std::string line;
        bool inBlockComment = false;
        while (std::getline(in, line)) {
            std::string code;
            for (size_t i = 0; i < line.size(); ++i) {
                if (inBlockComment) {
                    if (line.compare(i, 2, "*/") == 0) {
                        inBlockComment = false;
                        ++i;
                    }
                } else if (line.compare(i, 2, "/*") == 0) {
                    inBlockComment = true;
                    ++i;
                } else if (line.compare(i, 2, "//") == 0) {
                    break;
                } else {
                    code += line[i] == '\t' ? ' ' : line[i];
                }
            }
            // Runs of blanks as one, so that a statement split over lines reads as one line.
            std::string squeezed;
            for (char c : code) {
                if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) {
                    squeezed += c;
                }
            }
            lines.push_back(squeezed);
        }
        return lines;
    }

    fs::path tree_;
    std::map<std::string, std::vector<std::string>> lines_;
};

struct Reference
{
    std::string section;
    std::string offset;
    std::string name;
    const Kind* kind;
};

// The references of objects to what writes: their relocations, read in one run of readelf for
// many objects (the line tables' own relocations, most of the output, are passed over).
std::map<fs::path, std::vector<Reference>> writeReferences(const std::vector<fs::path>& objects,
                                                           std::vector<std::string>& problems)
{
    std::string command = "readelf -rW";
    for (const fs::path& object : objects) {
        command += " " + shellQuoted(object.string());
    }
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    std::map<fs::path, std::vector<Reference>> references;
    if (!pipe) {
        problems.push_back("cannot run readelf");
        return references;
    }
    fs::path object = objects.size() == 1 ? objects.front() : fs::path();
    std::string section;
    bool code = false;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t got = 0;
    while ((got = ::getline(&buffer, &capacity, pipe.get())) > 0) {
        std::string_view line(buffer, static_cast<size_t>(got));
        if (line.back() == '\n') {
            line.remove_suffix(1);
        }
        if (line.starts_with("File: ")) {
            object = std::string(line.substr(6));
        } else if (line.starts_with("Relocation section '")) {
            const std::string_view name = line.substr(20, line.find('\'', 20) - 20);
            section = std::string(name.substr(name.starts_with(".rela")  ? 5
                                              : name.starts_with(".rel") ? 4
                                                                         : 0));
            code = !section.starts_with(".debug");
        } else if (line.starts_with("readelf:")) {
            problems.push_back(object.string() + ": " + std::string(line));
        } else if (code && !line.empty() && std::isxdigit(static_cast<unsigned char>(line.front()))) {
            // offset, info, type, symbol value, symbol name
            std::vector<std::string_view> fields;
            size_t at = 0;
            while (fields.size() < 5 && at < line.size()) {
                const size_t start = line.find_first_not_of(' ', at);
                if (start == std::string_view::npos) {
                    break;
                }
                const size_t end = std::min(line.find(' ', start), line.size());
                fields.push_back(line.substr(start, end - start));
                at = end;
            }
            if (fields.size() < 5 ||
                fields[0].find_first_not_of("0123456789abcdef") != std::string_view::npos) {
                continue;
            }
            const auto [kind, readable] = kindOfSymbol(std::string(fields[4]));
            if (kind != nullptr) {
                references[object].push_back({section, std::string(fields[0]), readable, kind});
            }
        }
    }
    std::free(buffer);
    return references;
}

struct Frame
{
    std::string function;
    std::string file; // as the line tables name it
    int line = 0;
};

// The inlining chain at each offset of a section, innermost first.
std::vector<std::vector<Frame>> framesAt(const fs::path& object, const std::string& section,
                                         const std::vector<std::string>& offsets,
                                         std::vector<std::string>& problems)
{
    std::string command =
        "addr2line -a -f -i -C -e " + shellQuoted(object.string()) + " -j " + shellQuoted(section);
    for (const std::string& offset : offsets) {
        command += " 0x" + offset;
    }
    std::string output;
    if (!run(command, output)) {
        problems.push_back(object.string() + ": addr2line: " + output.substr(0, 300));
        return {};
    }
    std::vector<std::vector<Frame>> chains;
    std::istringstream lines(output);
    std::string line;
    static const std::regex location(R"(^(.*):(\d+|\?)( \(discriminator \d+\))?$)");
    while (std::getline(lines, line)) {
        if (line.rfind("0x", 0) == 0) {
            chains.emplace_back();
            continue;
        }
        Frame frame;
        frame.function = line;
        std::string where;
        std::smatch match;
        if (chains.empty() || !std::getline(lines, where) || !std::regex_match(where, match, location)) {
            break;
        }
        frame.file = match[1];
        frame.line = match[2] == "?" ? 0 : std::atoi(match[2].str().c_str());
        chains.back().push_back(frame);
    }
    if (chains.size() != offsets.size()) {
        problems.push_back(object.string() + ": addr2line answered for " + std::to_string(chains.size()) +
                           " of " + std::to_string(offsets.size()) + " places in " + section);
        chains.resize(offsets.size());
    }
    return chains;
}

} // namespace

std::vector<WritePlace> findWritePlaces(const fs::path& tree, const std::vector<fs::path>& objects,
                                        std::vector<std::string>& problems)
{
    Sources sources(tree);
    std::map<std::pair<std::string, int>, WritePlace> places;
    constexpr size_t kBatch = 64;
    std::map<fs::path, std::vector<Reference>> referenced;
    for (size_t first = 0; first < objects.size(); first += kBatch) {
        const std::vector<fs::path> batch(
            objects.begin() + static_cast<std::ptrdiff_t>(first),
            objects.begin() + static_cast<std::ptrdiff_t>(std::min(first + kBatch, objects.size())));
        referenced.merge(writeReferences(batch, problems));
    }
    for (const auto& [object, references] : referenced) {
        std::map<std::string, std::vector<Reference>> bySection;
        for (const Reference& reference : references) {
            bySection[reference.section].push_back(reference);
        }
        for (const auto& [section, references] : bySection) {
            std::vector<std::string> offsets;
            for (const Reference& reference : references) {
                offsets.push_back(reference.offset);
            }
            const std::vector<std::vector<Frame>> chains = framesAt(object, section, offsets, problems);
            for (size_t i = 0; i < chains.size(); ++i) {
                const Reference& reference = references[i];
                const auto frame = std::find_if(chains[i].begin(), chains[i].end(), [&](const Frame& f) {
                    return f.line > 0 && !inTree(tree, f.file).empty();
                });
                if (frame == chains[i].end()) {
                    const bool noLines = std::all_of(chains[i].begin(), chains[i].end(),
                                                     [](const Frame& f) { return f.line == 0; });
                    if (noLines) {
                        problems.push_back(object.string() + ": no line tables for its reference to " +
                                           reference.name + " (built without -g?)");
                    }
                    continue; // code made outside the tree (a generated source)
                }
                WritePlace place{inTree(tree, frame->file), frame->line, reference.kind->what, reference.name,
                                 frame->function,           ""};
                place.statement = sources.statement(place.file, place.line);
                if (reference.kind->modeDecides && statesReadOnly(place.statement)) {
                    continue;
                }
                places.emplace(std::make_pair(place.file, place.line), std::move(place));
            }
        }
    }
    std::vector<WritePlace> list;
    for (auto& [where, place] : places) {
        list.push_back(std::move(place));
    }
    return list;
}

std::vector<CompiledObject> compiledObjects(const fs::path& buildDir)
{
    // compile_commands.json as CMake writes it: one "key": "value" a line.
    std::ifstream in(buildDir / "compile_commands.json");
    static const std::regex field(R"re(^\s*"(directory|command)": "(.*)",?$)re");
    static const std::regex output(R"((^|\s)-o\s+(\S+))");
    std::vector<CompiledObject> objects;
    std::string line;
    std::string directory;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!std::regex_match(line, match, field)) {
            continue;
        }
        std::string value;
        const std::string escaped = match[2];
        for (size_t i = 0; i < escaped.size(); ++i) {
            value += escaped[i] == '\\' && i + 1 < escaped.size() ? escaped[++i] : escaped[i];
        }
        if (match[1] == "directory") {
            directory = value;
        } else if (std::regex_search(value, match, output) && match[2].str().ends_with(".o")) {
            const fs::path object = match[2].str();
            objects.push_back({object.is_absolute() ? object : fs::path(directory) / object, value});
        }
    }
    return objects;
}

} // namespace lx62::file::testing
