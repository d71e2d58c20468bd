// Object addresses that processor and controller of one module exchange in connection messages.
#pragma once

#include "sdk/vst/IConnectionPoint.h"

#include <cstring>

namespace Korvat::Vst {

// Every pointer message carries its address as an 8-byte binary attribute of this name.
inline constexpr char8 kPointerAttribute[] = "Ptr4";
inline constexpr uint32 kPointerAttributeSize = 8;
static_assert(sizeof(void*) == kPointerAttributeSize, "addresses travel as 8 bytes");

// The address in "Ptr4"; false, and `out` untouched, when the attribute is missing or is not
// exactly 8 bytes.
inline bool readPointerAttribute(IMessage* message, void** out)
{
    IAttributeList* attributes = message != nullptr ? message->getAttributes() : nullptr;
    const void* data = nullptr;
    uint32 size = 0;
    if (attributes == nullptr || attributes->getBinary(kPointerAttribute, data, size) != kResultOk ||
        data == nullptr || size != kPointerAttributeSize) {
        return false;
    }
    std::memcpy(out, data, sizeof(void*));
    return true;
}

// True when the message's id is `id` (compared with its terminator).
inline bool isMessage(IMessage* message, const char8* id)
{
    const char8* own = message != nullptr ? message->getMessageID() : nullptr;
    return own != nullptr && std::strcmp(own, id) == 0;
}

} // namespace Korvat::Vst
