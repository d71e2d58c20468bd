#include "sdk/vst/Vst2ClassId.h"

#include "platform/text/Text.h"

#include <string>

namespace Korvat::Vst {

FUID makeVst2CompatibleClassId(uint32 uniqueId, const char8* name, const char8* shortName, bool forController)
{
    std::string text = lx62::text::format("%06X%08X", forController ? 0x565345u : 0x565354u, uniqueId);
    const char8* source = shortName && shortName[0] ? shortName : (name ? name : "");
    bool ended = false;
    for (int i = 0; i < 9; ++i) {
        char8 c = ended ? 0 : source[i];
        ended = ended || c == 0;
        text += lx62::text::format("%02X", static_cast<unsigned>(static_cast<uint8>(lx62::text::toLower(c))));
    }
    FUID id;
    id.fromString(text.c_str());
    return id;
}

} // namespace Korvat::Vst
