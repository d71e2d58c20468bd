// Fixed-capacity 16-bit text over caller storage (the host's fixed-size text fields).
#pragma once

#include "sdk/base/Types.h"

namespace Korvat::Vst {

// Every copy is bounded: at most capacity - 1 characters and always a terminator. Copies stop
// after the source's terminator.
class Utf16Buffer
{
public:
    // `capacity` in characters, terminator included; a null buffer or a capacity below 1 makes
    // every operation do nothing.
    Utf16Buffer(char16* buffer, int32 capacity)
        : buffer(buffer), capacity(buffer && capacity > 0 ? capacity : 0)
    {
    }

    // At most `count` characters (all that fit for count < 0).
    void assign(const char16* text, int32 count = -1);
    void copyTo(char16* target, int32 targetCapacity) const;
    // Decodes "ANSI" bytes.
    void fromAscii(const char8* text, int32 count = -1);
    // Encodes to "ANSI"; characters it cannot hold become '?'.
    void toAscii(char8* target, int32 targetCapacity) const;
    // "%.*lf": the value with `precision` decimals, '.' as decimal point.
    void printFloat(double value, int32 precision);

    char16* data() const { return buffer; }
    int32 getCapacity() const { return capacity; }

private:
    char16* buffer;
    int32 capacity;
};

} // namespace Korvat::Vst
