// Module-wide 16-bit copies of 8-bit literals.
#pragma once

#include "sdk/base/Types.h"

#include <map>
#include <mutex>
#include <string>

namespace Korvat {

// Any thread: one mutex guards both tables. The copies stay valid until the module unloads.
class ConstStringTable
{
public:
    // Created on first use, destroyed when the module unloads.
    static ConstStringTable* instance();

    // The 16-bit copy of `text`, made once per address (two texts with equal content get
    // separate copies). Bytes are decoded in the "ANSI" code page. Null gives an empty text.
    const char16* getString(const char8* text);
    // The 16-bit form of one "ANSI" character.
    char16 getChar(char8 c);

private:
    ConstStringTable() = default;

    std::mutex mutex;
    std::map<const char8*, std::u16string> strings;
    std::map<char8, char16> characters;
};

} // namespace Korvat
