#include "tools/artgen/ArtTable.h"

#include <charconv>
#include <set>

namespace lx62::artgen {

namespace {

std::vector<std::string_view> splitColumns(std::string_view line)
{
    std::vector<std::string_view> columns;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    return columns;
}

bool parseInt(std::string_view text, int lo, int hi, int& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= lo && value <= hi;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Names become file names inside the output folder, so they never carry a separator or a dot.
bool validName(std::string_view name)
{
    if (name.empty() || name.size() > ArtTable::kMaxNameLength) {
        return false;
    }
    for (char c : name) {
        if (!isNameChar(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool ArtTable::parse(std::string_view text, std::vector<ArtRow>& rows, int& errorLine, std::string& error)
{
    rows.clear();
    std::set<std::string, std::less<>> names;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t newline = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        pos = newline == std::string_view::npos ? text.size() : newline + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') {
            continue;
        }
        auto fail = [&](const std::string& reason) {
            errorLine = lineNumber;
            error = reason;
            return false;
        };
        const std::vector<std::string_view> columns = splitColumns(line);
        if (columns.size() < 5) {
            return fail("expected name, width, height, frames and kind separated by tabs");
        }
        ArtRow row;
        row.line = lineNumber;
        if (!validName(columns[0])) {
            return fail("bad image name \"" + std::string(columns[0]) +
                        "\" (letters, digits, '_' and '-' only)");
        }
        row.name = columns[0];
        if (!names.insert(row.name).second) {
            return fail("image \"" + row.name + "\" appears twice");
        }
        if (!parseInt(columns[1], 1, kMaxSide, row.width) || !parseInt(columns[2], 1, kMaxSide, row.height)) {
            return fail("width and height must be whole numbers from 1 to " + std::to_string(kMaxSide));
        }
        if (!parseInt(columns[3], 1, kMaxFrames, row.frames)) {
            return fail("frames must be a whole number from 1 to " + std::to_string(kMaxFrames));
        }
        if (static_cast<long long>(row.height) * row.frames > kMaxImageHeight ||
            static_cast<long long>(row.width) * row.height * row.frames > kMaxPixels) {
            return fail("image \"" + row.name + "\" is too large");
        }
        if (columns[4].empty()) {
            return fail("missing kind");
        }
        row.kind = columns[4];
        for (size_t i = 5; i < columns.size(); ++i) {
            const std::string_view arg = columns[i];
            if (arg.empty()) {
                continue;
            }
            const size_t equals = arg.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                return fail("argument \"" + std::string(arg) + "\" is not key=value");
            }
            const std::string_view key = arg.substr(0, equals);
            for (char c : key) {
                if (!isKeyChar(c)) {
                    return fail("bad argument key \"" + std::string(key) + "\"");
                }
            }
            row.args.emplace_back(std::string(key), std::string(arg.substr(equals + 1)));
        }
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace lx62::artgen
