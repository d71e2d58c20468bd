// A value the host keeps for an extension (an attribute of a project or of an attribute list),
// taken from and handed back as an FTaggedValue.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/base/IPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvat {
struct FTaggedValue;
}

namespace lx62::dawhost {

struct StoredValue
{
    // kind: an FTaggedValue kind without the owner flag, or kBinaryKind for a binary block.
    static constexpr Korvat::uint16 kBinaryKind = 0xFFFF;
    Korvat::uint16 kind = 0;
    Korvat::int64 integer = 0;
    double number = 0;
    std::string text;
    std::vector<uint8_t> bytes;
    Korvat::IPtr<Korvat::FUnknown> object;
};

// Integers, floats and 8-bit texts, and objects (held) where `objects` is true: kResultOk;
// kNotImplemented for other kinds, kInvalidArgument for a null object.
Korvat::tresult storeTaggedValue(const Korvat::FTaggedValue& value, bool objects, StoredValue& stored);
// The caller's value owns its copy of a text and a reference of its own to an object: kResultOk;
// kResultFalse for a binary block; kOutOfMemory when the text cannot be copied.
Korvat::tresult loadTaggedValue(const StoredValue& stored, Korvat::FTaggedValue& value);

} // namespace lx62::dawhost
