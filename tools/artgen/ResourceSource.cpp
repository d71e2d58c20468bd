#include "tools/artgen/ResourceSource.h"

#include <cstdio>

namespace lx62::artgen {

std::string ResourceSource::resourceName(std::string_view name)
{
    std::string upper;
    for (char c : name) {
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return upper + ".PNG";
}

namespace {

// Bytes as a string literal: printable characters stay, the rest become three-digit octal
// escapes (which never run into a following digit).
void appendLiteral(std::string& out, const std::string& bytes)
{
    out += "    \"";
    size_t column = 0;
    for (unsigned char c : bytes) {
        if (column >= 96) {
            out += "\"\n    \"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out.push_back(static_cast<char>(c));
            column += 1;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
            column += 4;
        }
    }
    out += "\"";
}

} // namespace

std::string ResourceSource::write(const std::vector<std::pair<std::string, std::string>>& images,
                                  std::string_view origin)
{
    std::string out;
    out += "// Drawn by lx62_artgen from " + std::string(origin) + "; do not edit.\n";
    out += "#include \"platform/gdiplus/Resources.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < images.size(); ++i) {
        out += "const unsigned char kImage" + std::to_string(i) + "[] =\n";
        appendLiteral(out, images[i].second);
        out += ";\n\n";
    }
    out += "const lx62::gdiplus::ModuleResource kResources[] = {\n";
    for (size_t i = 0; i < images.size(); ++i) {
        out += "    {u\"PNG\", u\"" + resourceName(images[i].first) + "\", kImage" + std::to_string(i) +
               ", " + std::to_string(images[i].second.size()) + "},\n";
    }
    if (images.empty()) {
        out += "    {u\"PNG\", u\"\", nullptr, 0},\n";
    }
    out += "};\n\nconst lx62::gdiplus::ModuleResourceRegistration kRegistration(kResources, " +
           std::to_string(images.size()) + ");\n\n} // namespace\n";
    return out;
}

} // namespace lx62::artgen
