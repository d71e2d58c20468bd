// The 16-byte tagged value of the host's attribute lists.
#pragma once

#include "sdk/base/Types.h"

#include <cstddef>

namespace Korvat {

class FUnknown;

// The layout is shared with the host: kind flags at offset 0, the value at offset 8. Owned
// texts come from malloc, as every String buffer does, and go back with free. Not locked; the
// holder calls empty() before it reuses or drops the value.
struct FTaggedValue
{
    enum Kind : uint16
    {
        kEmpty = 0x0000,
        kInteger = 0x0001,
        kFloat = 0x0002,
        kText8 = 0x0004,
        kObject = 0x0008,
        kOwner = 0x0010,
        kText16 = 0x0020,
    };

    uint16 kind = kEmpty;
    union {
        int64 intValue;
        double floatValue;
        const char8* text8;
        const char16* text16;
        FUnknown* object;
        uint64 raw = 0;
    };

    FTaggedValue() = default;
    FTaggedValue(const FTaggedValue&) = delete;
    FTaggedValue& operator=(const FTaggedValue&) = delete;
    ~FTaggedValue() { empty(); }

    // The kind without the owner flag.
    uint16 type() const { return kind & ~kOwner; }
    bool isOwner() const { return (kind & kOwner) != 0; }

    // Frees an owned text or releases an owned object, then makes the value kind 0, value 0.
    void empty();
};

static_assert(sizeof(FTaggedValue) == 16);
static_assert(offsetof(FTaggedValue, raw) == 8);

} // namespace Korvat
