#include "platform/registry/HiveFormat.h"

#include "platform/text/Text.h"

#include <cstdio>
#include <set>
#include <vector>

namespace lx62::registry {

namespace {

constexpr std::string_view kHeader = "LX62 registry hive 1";
// Windows refuses deeper keys; the limit also bounds the recursion of write().
constexpr size_t kMaxDepth = 512;

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void appendQuoted(std::string& out, std::u16string_view text)
{
    out += '"';
    std::u16string run;
    const auto flush = [&] {
        out += text::utf16ToUtf8(run);
        run.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            run += c;
            run += text[++i];
            continue;
        }
        const char* escape = nullptr;
        switch (c) {
        case u'\\':
            escape = "\\\\";
            break;
        case u'"':
            escape = "\\\"";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        case u'\t':
            escape = "\\t";
            break;
        default:
            break;
        }
        if (escape) {
            flush();
            out += escape;
        } else if (c < 0x20 || c == 0x7F || isHighSurrogate(c) || isLowSurrogate(c)) {
            flush();
            char unit[8];
            std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
            out += unit;
        } else {
            run += c;
        }
    }
    flush();
    out += '"';
}

// Decimal digits by hand: the digit table of std::to_string is a unique symbol, and one of
// those keeps a module that links this code from ever being unloaded.
void appendNumber(std::string& out, uint64_t value)
{
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

std::u16string joinPath(const std::u16string& parent, const std::u16string& name)
{
    return parent.empty() ? name : parent + u'\\' + name;
}

void writeKey(std::string& out, const RegistryKey& key, const std::u16string& path)
{
    out += "key ";
    appendNumber(out, key.id());
    out += ' ';
    appendQuoted(out, path);
    out += '\n';
    for (const auto& value : key.values()) {
        out += "  value ";
        appendQuoted(out, value.name);
        if (value.type == REG_DWORD) {
            out += " dword ";
            appendNumber(out, value.number);
        } else {
            out += " sz ";
            appendQuoted(out, value.text);
        }
        out += '\n';
    }
    key.forEachChild([&](const RegistryKey& child) { writeKey(out, child, joinPath(path, child.name())); });
}

// Reads the tokens of one line.
class Cursor
{
public:
    explicit Cursor(std::string_view line) : line_(line) {}

    bool atEnd() const { return pos_ == line_.size(); }

    void skipIndent()
    {
        while (pos_ < line_.size() && line_[pos_] == ' ')
            ++pos_;
    }

    // A word followed by one space (or the end of the line when `last`).
    bool word(std::string_view w, bool last = false)
    {
        if (line_.substr(pos_, w.size()) != w)
            return false;
        const size_t after = pos_ + w.size();
        if (last ? after != line_.size() : (after >= line_.size() || line_[after] != ' '))
            return false;
        pos_ = last ? after : after + 1;
        return true;
    }

    bool space()
    {
        if (pos_ >= line_.size() || line_[pos_] != ' ')
            return false;
        ++pos_;
        return true;
    }

    bool number(uint64_t& value)
    {
        const size_t start = pos_;
        value = 0;
        while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
            const uint64_t digit = static_cast<uint64_t>(line_[pos_] - '0');
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
            ++pos_;
        }
        return pos_ > start && pos_ - start <= 20;
    }

    bool quoted(std::u16string& out, std::string& error)
    {
        out.clear();
        if (pos_ >= line_.size() || line_[pos_] != '"') {
            error = "a quoted text is missing";
            return false;
        }
        ++pos_;
        std::string run;
        const auto flush = [&] {
            if (run.empty())
                return true;
            const std::u16string units = text::utf8ToUtf16(run);
            if (text::utf16ToUtf8(units) != run) {
                error = "a text is not valid UTF-8";
                return false;
            }
            out += units;
            run.clear();
            return true;
        };
        while (pos_ < line_.size()) {
            const char c = line_[pos_++];
            if (c == '"')
                return flush();
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                error = "a text holds a raw control character";
                return false;
            }
            if (c != '\\') {
                run += c;
                continue;
            }
            if (!flush())
                return false;
            if (pos_ >= line_.size())
                break;
            const char e = line_[pos_++];
            switch (e) {
            case '\\':
                out += u'\\';
                break;
            case '"':
                out += u'"';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                if (line_.size() - pos_ < 4) {
                    error = "a \\u escape is cut short";
                    return false;
                }
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = line_[pos_++];
                    unit <<= 4;
                    if (h >= '0' && h <= '9')
                        unit |= static_cast<unsigned>(h - '0');
                    else if (h >= 'A' && h <= 'F')
                        unit |= static_cast<unsigned>(h - 'A' + 10);
                    else if (h >= 'a' && h <= 'f')
                        unit |= static_cast<unsigned>(h - 'a' + 10);
                    else {
                        error = "a \\u escape holds a non-hexadecimal digit";
                        return false;
                    }
                }
                out += static_cast<char16_t>(unit);
                break;
            }
            default:
                error = "unknown escape in a text";
                return false;
            }
        }
        error = "a quoted text is not closed";
        return false;
    }

private:
    std::string_view line_;
    size_t pos_ = 0;
};

bool splitKeyPath(const std::u16string& path, std::vector<std::u16string>& parts)
{
    parts.clear();
    if (path.empty())
        return true;
    size_t start = 0;
    while (true) {
        const size_t end = path.find(u'\\', start);
        std::u16string part =
            path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (part.empty() || part.size() > HiveFormat::kMaxKeyNameLength)
            return false;
        parts.push_back(std::move(part));
        if (end == std::u16string::npos)
            return parts.size() <= kMaxDepth;
        start = end + 1;
    }
}

} // namespace

std::string HiveFormat::write(const HiveTree& tree, std::string_view hiveName)
{
    std::string out;
    out += kHeader;
    out += "\nhive ";
    out += hiveName;
    out += "\nnext-id ";
    appendNumber(out, tree.nextId);
    out += '\n';
    writeKey(out, tree.root, u"");
    out += "end\n";
    return out;
}

bool HiveFormat::read(std::string_view text, std::string_view hiveName, HiveTree& tree, std::string& error)
{
    tree = HiveTree{};
    size_t lineNumber = 0;
    size_t pos = 0;
    bool ended = false;
    std::set<uint64_t> ids{0};
    RegistryKey* current = nullptr;
    std::vector<std::u16string> parts;

    const auto fail = [&](const std::string& reason) {
        error = "line ";
        appendNumber(error, lineNumber);
        error += ": " + reason;
        return false;
    };

    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    while (pos < text.size()) {
        ++lineNumber;
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            return fail("the last line is cut short");
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;

        if (ended)
            return fail("text after the end line");
        Cursor cursor(line);
        std::string tokenError;
        switch (lineNumber) {
        case 1:
            if (line != kHeader)
                return fail("not an LX62 registry hive");
            continue;
        case 2:
            if (!cursor.word("hive") || line.substr(5) != hiveName)
                return fail("the hive name does not match the file");
            continue;
        case 3:
            if (!cursor.word("next-id") || !cursor.number(tree.nextId) || !cursor.atEnd() || tree.nextId == 0)
                return fail("bad next-id line");
            continue;
        case 4: {
            uint64_t id = 0;
            std::u16string path;
            if (!cursor.word("key") || !cursor.number(id) || !cursor.space() ||
                !cursor.quoted(path, tokenError) || !cursor.atEnd() || id != 0 || !path.empty())
                return fail("the root key line is missing");
            current = &tree.root;
            continue;
        }
        default:
            break;
        }

        if (cursor.word("end", true)) {
            ended = true;
            continue;
        }
        if (cursor.word("key")) {
            uint64_t id = 0;
            std::u16string path;
            if (!cursor.number(id) || !cursor.space())
                return fail("bad key id");
            if (!cursor.quoted(path, tokenError))
                return fail(tokenError);
            if (!cursor.atEnd())
                return fail("text after the key path");
            if (id >= tree.nextId || !ids.insert(id).second)
                return fail("the key id is used twice or not below next-id");
            if (!splitKeyPath(path, parts) || parts.empty())
                return fail("bad key path");
            const std::u16string name = parts.back();
            parts.pop_back();
            RegistryKey* parent = tree.find(parts);
            if (!parent)
                return fail("the key comes before its parent");
            if (parent->child(name))
                return fail("the key is listed twice");
            current = &parent->addChild(id, name);
            continue;
        }
        cursor.skipIndent();
        if (cursor.word("value")) {
            RegistryValue value;
            if (!cursor.quoted(value.name, tokenError))
                return fail(tokenError);
            if (value.name.size() > kMaxValueNameLength)
                return fail("the value name is too long");
            if (!cursor.space())
                return fail("bad value line");
            if (cursor.word("sz")) {
                value.type = REG_SZ;
                if (!cursor.quoted(value.text, tokenError))
                    return fail(tokenError);
            } else if (cursor.word("dword")) {
                uint64_t number = 0;
                if (!cursor.number(number) || number > UINT32_MAX)
                    return fail("bad dword value");
                value.type = REG_DWORD;
                value.number = static_cast<uint32_t>(number);
            } else {
                return fail("unknown value type");
            }
            if (!cursor.atEnd())
                return fail("text after the value");
            if (current->value(value.name))
                return fail("the value is listed twice");
            current->setValue(std::move(value));
            continue;
        }
        return fail("unknown line");
    }
    if (lineNumber < 4)
        return fail("the file is cut short");
    if (!ended)
        return fail("the end line is missing (the file is cut short)");
    return true;
}

} // namespace lx62::registry
