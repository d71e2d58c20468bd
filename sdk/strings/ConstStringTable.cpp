#include "sdk/strings/ConstStringTable.h"

#include "sdk/strings/CodePage.h"

namespace Korvat {

ConstStringTable* ConstStringTable::instance()
{
    static ConstStringTable table;
    return &table;
}

const char16* ConstStringTable::getString(const char8* text)
{
    if (!text) {
        return u"";
    }
    std::lock_guard guard(mutex);
    auto found = strings.find(text);
    if (found == strings.end()) {
        found = strings.emplace(text, CodePage::toWide(text).value_or(u"")).first;
    }
    return found->second.c_str();
}

char16 ConstStringTable::getChar(char8 c)
{
    std::lock_guard guard(mutex);
    auto found = characters.find(c);
    if (found == characters.end()) {
        found = characters.emplace(c, CodePage::widen(c)).first;
    }
    return found->second;
}

} // namespace Korvat
