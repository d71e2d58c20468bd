// lx62_krfpack: builds the extension module's resources.
//
//   lx62_krfpack pack <out.krf> <item>=<file> ...
//       a skin container of the items in order; an item named *.bmp made from a .png file is
//       converted to a Windows bitmap
//   lx62_krfpack embed <out.cpp> <RESOURCE>=<file> ...
//       a C++ source with the files as the module's resource table (extension/ModuleResourceTable.h)
//
// Outputs are written to a temporary file and renamed, so a failed run leaves no half file.
#include "extension/tools/BmpFromPng.h"
#include "extension/tools/KrfWriter.h"
#include "platform/file/ReplacingFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lx62::extension::krf::KrfWriter;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeAtomically(const std::string& path, const std::string& content)
{
    if (const lx62::file::WriteError failed = lx62::file::replaceFile(path, content)) {
        std::fprintf(stderr, "lx62_krfpack: %s\n", failed.text.c_str());
        return false;
    }
    return true;
}

bool splitItem(const std::string& argument, std::string& name, std::string& path)
{
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
        std::fprintf(stderr, "lx62_krfpack: \"%s\" is not <name>=<file>\n", argument.c_str());
        return false;
    }
    name = argument.substr(0, equals);
    path = argument.substr(equals + 1);
    return true;
}

int pack(const std::string& out, const std::vector<std::string>& items)
{
    KrfWriter writer;
    for (const std::string& argument : items) {
        std::string name;
        std::string path;
        if (!splitItem(argument, name, path)) {
            return 2;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (endsWith(name, ".bmp") && endsWith(path, ".png")) {
            if (!lx62::extension::krf::bmpFromPng(path, bytes, error)) {
                std::fprintf(stderr, "lx62_krfpack: %s\n", error.c_str());
                return 1;
            }
        } else if (!readFile(path, bytes)) {
            std::fprintf(stderr, "lx62_krfpack: cannot read %s\n", path.c_str());
            return 1;
        }
        if (!writer.add(name, bytes)) {
            std::fprintf(stderr, "lx62_krfpack: item name \"%s\" is empty or repeated\n", name.c_str());
            return 1;
        }
    }
    const std::vector<uint8_t> file = writer.finish();
    if (!writeAtomically(out, std::string(file.begin(), file.end()))) {
        return 1;
    }
    return 0;
}

int embed(const std::string& out, const std::vector<std::string>& items)
{
    std::ostringstream source;
    source
        << "// Written by lx62_krfpack embed: the module's resources.\n"
        << "#include \"extension/ModuleResourceTable.h\"\n\nnamespace lx62::extension {\n\nnamespace {\n\n";
    std::vector<std::pair<std::string, size_t>> table;
    for (size_t index = 0; index < items.size(); ++index) {
        std::string name;
        std::string path;
        if (!splitItem(items[index], name, path)) {
            return 2;
        }
        std::vector<uint8_t> bytes;
        if (!readFile(path, bytes)) {
            std::fprintf(stderr, "lx62_krfpack: cannot read %s\n", path.c_str());
            return 1;
        }
        source << "const unsigned char resource" << index << "[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) {
            source << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
        }
        source << "\n    0};\n\n";
        table.emplace_back(name, bytes.size());
    }
    source << "} // namespace\n\nconst ModuleResourceEntry kModuleResources[] = {\n";
    for (size_t index = 0; index < table.size(); ++index) {
        source << "    {\"" << table[index].first << "\", resource" << index << ", " << table[index].second
               << "u},\n";
    }
    source << "};\nconst size_t kModuleResourceCount = " << table.size()
           << ";\n\n} // namespace lx62::extension\n";
    if (!writeAtomically(out, source.str())) {
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: lx62_krfpack pack <out.krf> <item>=<file> ...\n"
                             "       lx62_krfpack embed <out.cpp> <RESOURCE>=<file> ...\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::vector<std::string> items(argv + 3, argv + argc);
    if (mode == "pack") {
        return pack(argv[2], items);
    }
    if (mode == "embed") {
        return embed(argv[2], items);
    }
    std::fprintf(stderr, "lx62_krfpack: unknown mode \"%s\"\n", mode.c_str());
    return 2;
}
