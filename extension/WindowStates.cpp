#include "extension/WindowStates.h"

#include "extension/base/FTaggedValue.h"
#include "extension/base/TaggedAttributes.h"
#include "interfaces/host/HostAttributeList.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace lx62::extension {

using namespace Korvat;

namespace {

constexpr const char* kSizeName = "WindowState-Size";
constexpr const char* kEntryFormat = "%s-%d";
constexpr const char* kEntryStem = "WindowState";
constexpr const char* kSetupTabName = "WindowHWSetupTab";

struct EntryName
{
    char text[32];
};

EntryName entryName(int slot)
{
    EntryName name{};
    std::snprintf(name.text, sizeof name.text, kEntryFormat, kEntryStem, slot);
    return name;
}

// nullopt when the list has no value of that name; else the integer, or nothing for another type.
std::optional<std::optional<int64>> readInteger(HostAttributeList* list, const char* name)
{
    FTaggedValue value;
    if (list->get(name, value) != kResultOk) {
        return std::nullopt;
    }
    std::optional<int64> integer;
    if (value.type() == FTaggedValue::kInteger) {
        integer = value.intValue;
    }
    value.empty();
    return integer;
}

} // namespace

bool writeWindowStates(const WindowOpenFlags& open, int32_t setupTab, HostAttributeList* list)
{
    bool result = false;
    if (setIntegerAttribute(list, kSizeName, kWindowStateCount)) {
        for (int slot = 0; slot < kWindowStateCount; ++slot) {
            setIntegerAttribute(list, entryName(slot).text, open[static_cast<size_t>(slot)] ? 1 : 0);
        }
        result = true;
    }
    if (setIntegerAttribute(list, kSetupTabName, setupTab)) {
        result = true;
    }
    return result;
}

bool readWindowStates(HostAttributeList* list, WindowOpenFlags& open, int32_t& count, int32_t& page)
{
    if (!list) {
        return false;
    }
    bool result = false;
    if (const auto size = readInteger(list, kSizeName)) {
        count = size->has_value() ? static_cast<int32_t>(**size) : 0;
        const int entries = std::clamp(count, 0, kWindowStateCount);
        for (int slot = 0; slot < entries; ++slot) {
            if (const auto entry = readInteger(list, entryName(slot).text)) {
                open[static_cast<size_t>(slot)] = entry->has_value() && **entry != 0 ? 1 : 0;
            }
        }
        result = true;
    }
    if (const auto tab = readInteger(list, kSetupTabName)) {
        // A page the window does not have would show it empty.
        page = tab->has_value() && **tab >= 0 && **tab < kSetupPageCount ? static_cast<int32_t>(**tab) : 0;
        result = true;
    }
    return result;
}

} // namespace lx62::extension
