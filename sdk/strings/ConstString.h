// Read-only view of an 8-bit or 16-bit text.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

class String;
struct FTaggedValue;
class IStringReceiver;
class IStringResult;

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

    // --- Carried only by the host extension: defined in extension/base (lx62_extension_base). ---
    // None of these changes the string; where the other width is needed they work on a copy.
    // Modes: kCaseSensitive, any other value ignores case. Indices and counts: -1 as a result is
    // "not found", -1 as a count or end is "to the end".
    static constexpr int32 kCaseSensitive = 0;
    static constexpr int32 kCaseInsensitive = 1;

    // A view of `other`'s text from character `offset` on (no further than its end).
    ConstString(const ConstString& other, int32 offset);
    // A view of a text8 or text16 tagged value (nothing is copied); empty and narrow otherwise.
    explicit ConstString(const FTaggedValue& value);

    // Character helpers with fixed classes, independent of the process locale (the 8-bit forms
    // classify ASCII only).
    static char8 toUpper8(char8 c);
    static char16 toUpper16(char16 c);
    static bool isCharSpace8(char8 c);
    // U+0020, U+00A0, U+2002-U+200B, U+202F, U+205F and U+3000 only.
    static bool isCharSpace16(char16 c);
    static bool isCharAlpha8(char8 c);
    static bool isCharAlpha16(char16 c);
    static bool isCharAlphaNum8(char8 c);
    static bool isCharAlphaNum16(char16 c);
    static bool isCharDigit8(char8 c);
    static bool isCharDigit16(char16 c);
    static bool isCharAscii8(char8 c);
    static bool isCharAscii16(char16 c);
    // Characters without case count as both upper and lower case.
    static bool isCharUpper8(char8 c);
    static bool isCharUpper16(char16 c);
    static bool isCharLower8(char8 c);
    static bool isCharLower16(char16 c);

    // h = (h * 64 + c) mod tableSize over the text (8-bit characters signed); 0 for a null text
    // or a table size of 0.
    static uint32 hashString8(const char8* text, uint32 tableSize);
    static uint32 hashString16(const char16* text, uint32 tableSize);
    // Digit runs compare by value ("file9" < "file10"), then by leading zeros ("x01" > "x1").
    // Negative, 0 or positive; a null text sorts first.
    static int32 naturalCompare8(const char8* a, const char8* b, bool caseSensitive = true);
    static int32 naturalCompare16(const char16* a, const char16* b, bool caseSensitive = true);

    // Empties `out`, then stores the text (not owned) as text8 or text16.
    void toVariant(FTaggedValue& out) const;
    void writeToReceiver(IStringReceiver* receiver) const;
    // A wide text goes to the receiver's IStringReceiver when it has one, else as 8-bit text.
    void writeToResultReceiver(IStringResult* receiver) const;
    // Length byte (at most 255), the characters, then the character after them (the terminator
    // for texts of up to 255 characters). `buffer` must hold 257 bytes.
    void toLengthPrefixedString(uint8* buffer) const;

    bool isDigit(int32 index) const;
    // Past the end: true exactly for c = 0. A character of the other width that does not convert
    // alone to this string's width gives false.
    bool testChar8(int32 index, char8 c) const;
    bool testChar16(int32 index, char16 c) const;
    bool isAsciiString() const;
    // Form 0 (precomposed) only; an 8-bit string is never normalized.
    bool isNormalized(int32 form = 0) const;
    // First index of the digit run that ends the string (of exactly `width` digits unless width
    // is 0), or -1.
    int32 getTrailingNumberIndex(int32 width = 0) const;
    int64 getTrailingNumber(int64 fallback = 0) const;
    // Last occurrence at or before startIndex (the terminator included; <0 means the end).
    int32 findLast8(int32 startIndex, char8 c, int32 mode = kCaseSensitive) const;
    int32 findLast16(int32 startIndex, char16 c, int32 mode = kCaseSensitive) const;
    int32 countOccurences8(char8 c, int32 startIndex = 0, int32 mode = kCaseSensitive) const;
    int32 countOccurences16(char16 c, int32 startIndex = 0, int32 mode = kCaseSensitive) const;
    // First index i >= startIndex where the first m characters of str match (m = n when
    // 0 <= n < str's length); a match starts at or before endIndex but may extend beyond it.
    int32 findNext(int32 startIndex, const ConstString& str, int32 n = -1, int32 mode = kCaseSensitive,
                   int32 endIndex = -1) const;
    int32 findPrev(int32 startIndex, const ConstString& str, int32 n = -1, int32 mode = kCaseSensitive) const;
    bool contains(const ConstString& str, int32 mode = kCaseSensitive) const;
    bool startsWith(const ConstString& str, int32 mode = kCaseSensitive) const;
    bool endsWith(const ConstString& str, int32 mode = kCaseSensitive) const;
    // First index where the texts differ, the shorter one's terminator included; -1 when equal.
    int32 getFirstDifferent(const ConstString& str, int32 mode = kCaseSensitive) const;
    int32 naturalCompare(const ConstString& str, int32 mode = kCaseSensitive) const;
    // `n` characters from `index` (the rest for n < 0) into result, in this string's width.
    bool extract(String& result, int32 index, int32 n = -1) const;

    // Numbers as sscanf reads them ("%I64d", "%I64u", "%x"), without the locale, from `offset`;
    // with scanToEnd every later position is tried too. Values beyond 64 bits saturate.
    bool scanInt64(int64& value, int32 offset = 0, bool scanToEnd = true) const;
    bool scanUInt64(uint64& value, int32 offset = 0, bool scanToEnd = true) const;
    // The lowest byte of the hexadecimal number.
    bool scanHex(uint8& value, int32 offset = 0, bool scanToEnd = true) const;
    // The low 32 bits of the 64-bit number (no range check).
    bool scanInt32(int32& value, int32 offset = 0, bool scanToEnd = true) const;
    bool scanUInt32(uint32& value, int32 offset = 0, bool scanToEnd = true) const;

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
