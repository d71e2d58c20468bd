#include "standins/dawhost/SkinTemplate.h"

#include <charconv>
#include <functional>
#include <memory>
#include <set>

namespace lx62::dawhost {

namespace {

struct Node
{
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;

    const std::string* attribute(std::string_view key) const
    {
        for (const auto& [name, value] : attributes) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
};

constexpr int kMaxDepth = 8;

// A small XML reader for the skin's subset: a declaration, comments, elements with quoted
// attributes and the five named entities. No document types (nothing is expanded), no text.
class XmlReader
{
public:
    explicit XmlReader(std::string_view text) : text(text) {}

    bool read(Node& root, std::string& error)
    {
        skipMisc();
        if (!failure.empty() || !readElement(root, 0)) {
            error = failure.empty() ? "no root element" : failure;
            return false;
        }
        skipMisc();
        if (failure.empty() && pos < text.size()) {
            fail("content after the root element");
        }
        error = failure;
        return failure.empty();
    }

private:
    std::string_view text;
    size_t pos = 0;
    int line = 1;
    std::string failure;

    bool fail(const std::string& what)
    {
        if (failure.empty()) {
            failure = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }
    bool startsWith(std::string_view prefix) const { return text.substr(pos).starts_with(prefix); }
    void advance(size_t count)
    {
        for (size_t i = 0; i < count && pos < text.size(); ++i, ++pos) {
            if (text[pos] == '\n') {
                ++line;
            }
        }
    }
    void skipSpace()
    {
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
            advance(1);
        }
    }
    bool skipPast(std::string_view end, const char* what)
    {
        const size_t found = text.find(end, pos);
        if (found == std::string_view::npos) {
            return fail(std::string("unterminated ") + what);
        }
        advance(found + end.size() - pos);
        return true;
    }
    // Space, comments and the declaration between elements.
    void skipMisc()
    {
        while (failure.empty()) {
            skipSpace();
            if (startsWith("<?")) {
                skipPast("?>", "declaration");
            } else if (startsWith("<!--")) {
                skipPast("-->", "comment");
            } else if (startsWith("<!")) {
                fail("document types and sections are not allowed");
            } else {
                return;
            }
        }
    }
    static bool nameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    }
    bool readName(std::string& name)
    {
        const size_t start = pos;
        while (pos < text.size() && nameChar(text[pos])) {
            ++pos;
        }
        if (pos == start) {
            return fail("a name was expected");
        }
        name.assign(text.substr(start, pos - start));
        return true;
    }
    bool readValue(std::string& value)
    {
        if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
            return fail("a quoted attribute value was expected");
        }
        const char quote = text[pos];
        advance(1);
        value.clear();
        while (pos < text.size() && text[pos] != quote) {
            const char c = text[pos];
            if (c == '<') {
                return fail("'<' inside an attribute value");
            }
            if (c == '&') {
                static const std::pair<std::string_view, char> entities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool known = false;
                for (const auto& [entity, character] : entities) {
                    if (startsWith(entity)) {
                        value.push_back(character);
                        advance(entity.size());
                        known = true;
                        break;
                    }
                }
                if (!known) {
                    return fail("unknown entity in an attribute value");
                }
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                return fail("control character in an attribute value");
            }
            value.push_back(c);
            advance(1);
        }
        if (pos >= text.size()) {
            return fail("unterminated attribute value");
        }
        advance(1);
        return true;
    }
    bool readElement(Node& node, int depth)
    {
        if (depth >= kMaxDepth) {
            return fail("elements nested too deeply");
        }
        if (!startsWith("<")) {
            return fail("an element was expected");
        }
        node.line = line;
        advance(1);
        if (!readName(node.name)) {
            return false;
        }
        for (;;) {
            const size_t before = pos;
            skipSpace();
            if (startsWith("/>")) {
                advance(2);
                return true;
            }
            if (startsWith(">")) {
                advance(1);
                break;
            }
            if (pos == before) {
                return fail("space was expected before an attribute of <" + node.name + ">");
            }
            std::string key;
            std::string value;
            if (!readName(key)) {
                return false;
            }
            skipSpace();
            if (!startsWith("=")) {
                return fail("'=' was expected after " + key);
            }
            advance(1);
            skipSpace();
            if (!readValue(value)) {
                return false;
            }
            if (node.attribute(key)) {
                return fail("attribute " + key + " repeated in <" + node.name + ">");
            }
            node.attributes.emplace_back(std::move(key), std::move(value));
        }
        for (;;) {
            skipMisc();
            if (!failure.empty()) {
                return false;
            }
            if (pos >= text.size()) {
                return fail("<" + node.name + "> is not closed");
            }
            if (startsWith("</")) {
                advance(2);
                std::string closing;
                if (!readName(closing)) {
                    return false;
                }
                if (closing != node.name) {
                    return fail("</" + closing + "> closes <" + node.name + ">");
                }
                skipSpace();
                if (!startsWith(">")) {
                    return fail("'>' was expected");
                }
                advance(1);
                return true;
            }
            if (!startsWith("<")) {
                return fail("text is not allowed inside <" + node.name + ">");
            }
            node.children.emplace_back();
            if (!readElement(node.children.back(), depth + 1)) {
                return false;
            }
        }
    }
};

// Reads the attributes of one element of the skin format.
class ElementReader
{
public:
    ElementReader(const Node& node, std::string& error) : node(node), error(error) {}

    bool allow(std::initializer_list<std::string_view> known)
    {
        for (const auto& [name, value] : node.attributes) {
            bool found = false;
            for (std::string_view key : known) {
                found = found || key == name;
            }
            if (!found) {
                return fail("unknown attribute " + name + " of <" + node.name + ">");
            }
        }
        return true;
    }
    bool text(std::string_view key, std::string& out, bool required)
    {
        if (const std::string* value = node.attribute(key)) {
            out = *value;
            if (required && out.empty()) {
                return fail("empty " + std::string(key) + " of <" + node.name + ">");
            }
            return true;
        }
        return !required || fail("<" + node.name + "> needs " + std::string(key));
    }
    bool number(std::string_view key, int& out, int minimum, int maximum)
    {
        const std::string* value = node.attribute(key);
        if (!value) {
            return true;
        }
        return parseNumber(*value, out, minimum, maximum, key);
    }
    // "a,b" or "a,b,c,d" into `values`, each in range.
    bool numbers(std::string_view key, std::vector<int>& values, size_t count, int minimum, int maximum,
                 bool required)
    {
        const std::string* value = node.attribute(key);
        if (!value) {
            return !required || fail("<" + node.name + "> needs " + std::string(key));
        }
        values.clear();
        size_t start = 0;
        for (;;) {
            const size_t comma = value->find(',', start);
            int one = 0;
            if (!parseNumber(
                    value->substr(start, comma == std::string::npos ? std::string::npos : comma - start), one,
                    minimum, maximum, key)) {
                return false;
            }
            values.push_back(one);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        if (values.size() != count) {
            return fail(std::string(key) + " of <" + node.name + "> needs " + std::to_string(count) +
                        " numbers");
        }
        return true;
    }
    bool flag(std::string_view key, bool& out)
    {
        const std::string* value = node.attribute(key);
        if (!value) {
            return true;
        }
        if (*value != "true" && *value != "false") {
            return fail(std::string(key) + " of <" + node.name + "> must be true or false");
        }
        out = *value == "true";
        return true;
    }
    bool fail(const std::string& what)
    {
        error = "line " + std::to_string(node.line) + ": " + what;
        return false;
    }

private:
    const Node& node;
    std::string& error;

    bool parseNumber(std::string_view digits, int& out, int minimum, int maximum, std::string_view key)
    {
        int value = 0;
        const auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (code != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
            return fail(std::string(key) + " of <" + node.name + "> is not a number");
        }
        if (value < minimum || value > maximum) {
            return fail(std::string(key) + " of <" + node.name + "> is out of range (" +
                        std::to_string(minimum) + " to " + std::to_string(maximum) + ")");
        }
        out = value;
        return true;
    }
};

bool readBitmap(const Node& node, SkinDescription& skin, std::string& error)
{
    ElementReader reader(node, error);
    SkinBitmap bitmap;
    if (node.name != "Bitmap" || !node.children.empty()) {
        return reader.fail("<Bitmaps> holds only empty <Bitmap> elements");
    }
    if (!reader.allow({"name", "file", "frames"}) || !reader.text("name", bitmap.name, true) ||
        !reader.text("file", bitmap.file, true) ||
        !reader.number("frames", bitmap.frames, 1, kMaxSkinFrames)) {
        return false;
    }
    if (!skin.bitmaps.emplace(bitmap.name, bitmap).second) {
        return reader.fail("bitmap " + bitmap.name + " defined twice");
    }
    return true;
}

bool readElement(const Node& node, SkinElement& element, std::string& error)
{
    ElementReader reader(node, error);
    if (!node.children.empty()) {
        return reader.fail("<" + node.name + "> holds no elements");
    }
    std::vector<int> numbers;
    if (node.name == "View") {
        element.type = SkinElement::Type::View;
        if (!reader.allow({"template", "name", "origin", "if", "page"}) ||
            !reader.text("template", element.templateName, false) ||
            !reader.text("name", element.name, false) ||
            !reader.numbers("origin", numbers, 2, 0, kMaxSkinExtent, false)) {
            return false;
        }
        if (element.templateName.empty() && element.name.empty()) {
            return reader.fail("<View> needs a template or a name");
        }
        if (numbers.size() == 2) {
            element.rect = {numbers[0], numbers[1], 0, 0};
        }
    } else if (node.name == "Control") {
        element.type = SkinElement::Type::Control;
        std::string texts;
        if (!reader.allow({"name", "kind", "rect", "bitmap", "title", "texts", "if", "page", "hidden"}) ||
            !reader.text("texts", texts, false) || !reader.text("name", element.name, true) ||
            !reader.text("kind", element.kind, true) || !reader.text("bitmap", element.bitmap, false) ||
            !reader.text("title", element.title, false) || !reader.flag("hidden", element.hidden)) {
            return false;
        }
        static const std::set<std::string> kinds = {"onoff", "stepped", "text", "list", "matrix"};
        if (!kinds.contains(element.kind)) {
            return reader.fail("unknown control kind " + element.kind);
        }
        if (!texts.empty()) {
            if (element.kind != "stepped") {
                return reader.fail("only a stepped control takes texts");
            }
            for (size_t start = 0;;) {
                const size_t bar = texts.find('|', start);
                element.texts.push_back(texts.substr(start, bar == std::string::npos ? bar : bar - start));
                if (bar == std::string::npos) {
                    break;
                }
                start = bar + 1;
            }
        }
        if (!reader.numbers("rect", numbers, 4, 0, kMaxSkinExtent, !element.hidden)) {
            return false;
        }
        if (numbers.size() == 4) {
            element.rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
        }
    } else {
        return reader.fail("unknown element <" + node.name + "> in a template");
    }
    return reader.text("if", element.feature, false) && reader.number("page", element.page, 0, kMaxSkinPage);
}

bool readTemplate(const Node& node, SkinDescription& skin, std::string& error)
{
    ElementReader reader(node, error);
    SkinTemplate made;
    std::vector<int> size;
    if (!reader.allow({"name", "size", "background", "if"}) || !reader.text("name", made.name, true) ||
        !reader.numbers("size", size, 2, 1, kMaxSkinExtent, true) ||
        !reader.text("background", made.background, false) || !reader.text("if", made.feature, false)) {
        return false;
    }
    made.width = size[0];
    made.height = size[1];
    if (skin.find(made.name)) {
        return reader.fail("template " + made.name + " defined twice");
    }
    for (const Node& child : node.children) {
        SkinElement element;
        if (!readElement(child, element, error)) {
            return false;
        }
        made.elements.push_back(std::move(element));
    }
    skin.templates.push_back(std::move(made));
    return true;
}

// Every bitmap and template a template names exists, and no template contains itself.
bool checkReferences(const SkinDescription& skin, std::string& error)
{
    for (const SkinTemplate& one : skin.templates) {
        if (!one.background.empty() && !skin.bitmap(one.background)) {
            error = "template " + one.name + ": unknown background bitmap " + one.background;
            return false;
        }
        for (const SkinElement& element : one.elements) {
            if (!element.bitmap.empty() && !skin.bitmap(element.bitmap)) {
                error = "template " + one.name + ": unknown bitmap " + element.bitmap;
                return false;
            }
            if (!element.templateName.empty() && !skin.find(element.templateName)) {
                error = "template " + one.name + ": unknown template " + element.templateName;
                return false;
            }
        }
    }
    // Depth-first over the views of templates: a template met again on the path is a cycle.
    std::set<std::string> done;
    std::vector<std::string> path;
    std::function<bool(const SkinTemplate&)> visit = [&](const SkinTemplate& one) {
        if (done.contains(one.name)) {
            return true;
        }
        for (const std::string& on : path) {
            if (on == one.name) {
                error = "template " + one.name + " contains itself";
                return false;
            }
        }
        path.push_back(one.name);
        for (const SkinElement& element : one.elements) {
            if (!element.templateName.empty() && !visit(*skin.find(element.templateName))) {
                return false;
            }
        }
        path.pop_back();
        done.insert(one.name);
        return true;
    };
    for (const SkinTemplate& one : skin.templates) {
        if (!visit(one)) {
            return false;
        }
    }
    return true;
}

} // namespace

const SkinTemplate* SkinDescription::find(std::string_view templateName) const
{
    for (const SkinTemplate& one : templates) {
        if (one.name == templateName) {
            return &one;
        }
    }
    return nullptr;
}

const SkinBitmap* SkinDescription::bitmap(std::string_view bitmapName) const
{
    auto found = bitmaps.find(std::string(bitmapName));
    return found == bitmaps.end() ? nullptr : &found->second;
}

std::optional<SkinDescription> parseSkin(std::string_view xml, std::string& error)
{
    if (xml.size() > kMaxSkinSize) {
        error = "the skin description is larger than " + std::to_string(kMaxSkinSize) + " bytes";
        return std::nullopt;
    }
    if (xml.find('\0') != std::string_view::npos) {
        error = "the skin description holds a zero byte";
        return std::nullopt;
    }
    Node root;
    if (!XmlReader(xml).read(root, error)) {
        return std::nullopt;
    }
    SkinDescription skin;
    ElementReader reader(root, error);
    if (root.name != "Skin") {
        reader.fail("the root element is <" + root.name + ">, not <Skin>");
        return std::nullopt;
    }
    if (!reader.allow({"name", "version"}) || !reader.text("name", skin.name, false)) {
        return std::nullopt;
    }
    for (const Node& child : root.children) {
        if (child.name == "Bitmaps") {
            if (!ElementReader(child, error).allow({})) {
                return std::nullopt;
            }
            for (const Node& bitmap : child.children) {
                if (!readBitmap(bitmap, skin, error)) {
                    return std::nullopt;
                }
            }
        } else if (child.name == "Template") {
            if (!readTemplate(child, skin, error)) {
                return std::nullopt;
            }
        } else {
            ElementReader(child, error).fail("unknown element <" + child.name + "> in <Skin>");
            return std::nullopt;
        }
    }
    if (!checkReferences(skin, error)) {
        return std::nullopt;
    }
    return skin;
}

} // namespace lx62::dawhost
