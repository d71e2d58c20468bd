#include "standins/dawhost/LocalisationRegistry.h"

#include "standins/dawhost/ModuleResourceReader.h"

namespace lx62::dawhost {

using namespace Korvat;

namespace {

// A small reader for the table's fixed shape: elements, attributes in double quotes, texts
// without markup. Entities other than the five predefined ones are left as they stand.
class XmlCursor
{
public:
    explicit XmlCursor(const std::string& text) : text(text) {}

    // Moves past the next start tag named `name` (not past `limit`); its attribute `attribute`
    // goes to `value` when asked. False when there is none.
    bool nextElement(const std::string& name, size_t limit, const char* attribute, std::string* value)
    {
        const std::string open = "<" + name;
        for (size_t at = text.find(open, position); at != std::string::npos && at < limit;
             at = text.find(open, at + 1)) {
            const char after = at + open.size() < text.size() ? text[at + open.size()] : '\0';
            if (after != ' ' && after != '>' && after != '\t' && after != '\n' && after != '/') {
                continue;
            }
            const size_t close = text.find('>', at);
            if (close == std::string::npos) {
                return false;
            }
            if (attribute) {
                const std::string key = std::string(" ") + attribute + "=\"";
                const size_t found = text.find(key, at);
                if (found == std::string::npos || found > close) {
                    return false;
                }
                const size_t start = found + key.size();
                const size_t end = text.find('"', start);
                if (end == std::string::npos || end > close) {
                    return false;
                }
                *value = unescape(text.substr(start, end - start));
            }
            position = close + 1;
            return true;
        }
        return false;
    }
    // The text up to the next '<', unescaped.
    std::string textHere() const
    {
        const size_t end = text.find('<', position);
        return unescape(text.substr(position, end == std::string::npos ? std::string::npos : end - position));
    }
    size_t find(const std::string& what) const { return text.find(what, position); }
    size_t here() const { return position; }
    void moveTo(size_t at) { position = at; }

private:
    static std::string unescape(std::string s)
    {
        static const std::pair<const char*, const char*> kEntities[] = {
            {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
        for (const auto& [entity, character] : kEntities) {
            for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1)) {
                s.replace(at, std::char_traits<char>::length(entity), character);
            }
        }
        return s;
    }

    const std::string& text;
    size_t position = 0;
};

} // namespace

bool parseTranslationTable(const std::string& text, TranslationTable& table, std::string& error)
{
    table = TranslationTable{};
    if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        error = "no UTF-8 byte-order mark";
        return false;
    }
    XmlCursor xml(text);
    if (!xml.nextElement("Translation", text.size(), nullptr, nullptr) ||
        !xml.nextElement("LanguageTable", text.size(), nullptr, nullptr)) {
        error = "no Translation with a LanguageTable";
        return false;
    }
    const size_t languagesEnd = xml.find("</LanguageTable>");
    std::string key;
    while (xml.nextElement("language", languagesEnd, "key", &key)) {
        table.languages.emplace_back(key, xml.textHere());
    }
    xml.moveTo(languagesEnd);
    if (!xml.nextElement("StringTable", text.size(), nullptr, nullptr)) {
        error = "no StringTable";
        return false;
    }
    const size_t stringsEnd = xml.find("</StringTable>");
    std::string english;
    while (xml.nextElement("String", stringsEnd, "Key", &english)) {
        const size_t entryEnd = xml.find("</String>");
        auto& translations = table.texts[english];
        for (const auto& [language, name] : table.languages) {
            const size_t entryStart = xml.here();
            if (xml.nextElement(language, entryEnd, nullptr, nullptr)) {
                translations[language] = xml.textHere();
            }
            xml.moveTo(entryStart);
        }
        xml.moveTo(entryEnd == std::string::npos ? text.size() : entryEnd);
    }
    if (table.languages.empty()) {
        error = "no languages";
        return false;
    }
    return true;
}

LocalisationRegistry::LocalisationRegistry(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

tresult LocalisationRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostLocalisationRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult LocalisationRegistry::registerTable(void* module, const char16* fileName, const char8* tableName)
{
    const std::optional<std::string> name = resourceName(fileName);
    const std::string table = tableName ? tableName : "";
    if (!name || table.empty()) {
        log->add("localisation refused: no file or table name");
        return kInvalidArgument;
    }
    const std::optional<std::vector<uint8_t>> bytes = readModuleResource(module, *name);
    if (!bytes) {
        log->add("localisation " + *name + " refused: the module has no such resource");
        return kResultFalse;
    }
    TranslationTable parsed;
    std::string error;
    if (!parseTranslationTable(std::string(bytes->begin(), bytes->end()), parsed, error)) {
        log->add("localisation " + *name + " refused: " + error);
        return kResultFalse;
    }
    log->add("localisation " + *name + " table=" + table + " languages=" +
             std::to_string(parsed.languages.size()) + " texts=" + std::to_string(parsed.texts.size()));
    tables[table] = std::move(parsed);
    return kResultOk;
}

const TranslationTable* LocalisationRegistry::find(const std::string& tableName) const
{
    auto found = tables.find(tableName);
    return found == tables.end() ? nullptr : &found->second;
}

} // namespace lx62::dawhost
