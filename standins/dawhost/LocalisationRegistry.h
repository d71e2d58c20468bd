// The host's translation tables, read from the resources of the modules that register them.
#pragma once

#include "interfaces/host/HostLocalisationRegistry.h"
#include "interfaces/host/HostSlots.h"
#include "sdk/base/FObject.h"
#include "standins/dawhost/HostLog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

// One table: the languages by key and, per English text, its translations by language key.
struct TranslationTable
{
    std::vector<std::pair<std::string, std::string>> languages; // key, name
    std::map<std::string, std::map<std::string, std::string>> texts;
};

// Reads a UTF-8 table with byte-order mark: root "Translation", a "LanguageTable" of "language"
// elements (attribute "key") and a "StringTable" of "String" elements (attribute "Key", the English
// text) whose children are named by language key. False with the reason when the text is not such
// a table.
bool parseTranslationTable(const std::string& text, TranslationTable& table, std::string& error);

// Host main thread.
class LocalisationRegistry : public Korvat::FObject, public HostLocalisationRegistry
{
public:
    explicit LocalisationRegistry(std::shared_ptr<HostLog> log);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("LocalisationRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    // kResultOk when the module holds a readable table under that resource name.
    Korvat::tresult registerTable(void* module, const Korvat::char16* fileName,
                                  const Korvat::char8* tableName) override;

    // Null when no table of that name was registered.
    const TranslationTable* find(const std::string& tableName) const;

private:
    std::shared_ptr<HostLog> log;
    std::map<std::string, TranslationTable> tables;
};

} // namespace lx62::dawhost
