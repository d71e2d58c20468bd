// Read-only view of an 8-bit or 16-bit text.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// Does not own its buffer. One thread at a time.
class ConstString
{
public:
    static constexpr uint32 kMaxLength = (1u << 30) - 1;

    // Empty and narrow.
    ConstString() : length_(0), wide(0), reserved(0) {}
    // Narrow view of a terminated text (null gives an empty string).
    ConstString(const char8* text);
    // Wide view of a terminated text.
    ConstString(const char16* text);
    ConstString(const ConstString&) = delete;
    ConstString& operator=(const ConstString&) = delete;

    virtual ~ConstString() = default;
    virtual int32 length() const { return static_cast<int32>(length_); }
    // An empty text when the string is wide or has no buffer.
    virtual const char8* text8() const;
    // An empty text when the string is narrow or has no buffer.
    virtual const char16* text16() const;
    virtual const char16* text() const { return text16(); }
    virtual const void* rawBuffer() const { return buffer; }
    // 0 when the string is wide, has no buffer or the index is not below the length.
    virtual char8 charAt8(int32 index) const;
    // 0 when the string is narrow, has no buffer or the index is not below the length.
    virtual char16 charAt16(int32 index) const;

    bool isWide() const { return wide != 0; }
    bool isEmpty() const { return !buffer || length_ == 0; }

    // Sign of the comparison with the first `n` characters (all for n < 0). Ignoring case folds
    // only the letters A-Z. Mixed widths compare on a 16-bit copy of the narrow side.
    int32 compare(const ConstString& other, int32 n, bool ignoreCase = false) const;
    int32 compare(const ConstString& other, bool ignoreCase = false) const
    {
        return compare(other, -1, ignoreCase);
    }
    // The same from character `index` of this string; -1 when `index` is not 0 and not below the
    // length.
    int32 compareAt(int32 index, const ConstString& other, int32 n = -1, bool ignoreCase = false) const;

    // Index of the first match from `start` on (up to and including `end` when 0 <= end < length),
    // or -1. A character that does not convert to the string's width gives -1.
    int32 findNext8(int32 start, char8 c, bool ignoreCase = false, int32 end = -1) const;
    int32 findNext16(int32 start, char16 c, bool ignoreCase = false, int32 end = -1) const;

    // Lower case in the "ANSI" code page ('A'-'Z' directly) and in 16 bits.
    static char8 toLower8(char8 c);
    static char16 toLower16(char16 c);

protected:
    const char8* narrowBuffer() const { return static_cast<const char8*>(buffer); }
    const char16* wideBuffer() const { return static_cast<const char16*>(buffer); }

    // A String converts its width when a read asks for the other one, so these change on reads.
    mutable void* buffer = nullptr;
    mutable uint32 length_ : 30;
    mutable uint32 wide : 1;
    mutable uint32 reserved : 1;
};

// Case-sensitive comparison of terminated 16-bit texts: negative, 0 or positive.
int32 strcmp16(const char16* a, const char16* b);
int32 strncmp16(const char16* a, const char16* b, int32 n);

} // namespace Korvat
