// Owning string of 8-bit or 16-bit characters that converts its width on demand.
#pragma once

#include "sdk/strings/CodePage.h"
#include "sdk/strings/ConstString.h"

#include <cstdarg>

namespace Korvat {

// Whenever a buffer exists it holds length + 1 characters of the current width, the last one
// the terminator. A width-specific read converts the string itself (through the "ANSI" code
// page), so pointers from text8() or text16() are valid only until the next call on the
// string. One thread at a time.
class String : public ConstString
{
public:
    // Largest printf() result in characters (4096 bytes with the terminator).
    static constexpr int32 kPrintfLimit = 4095;

    // Empty and wide.
    String() { wide = 1; }
    // Narrow; a null text gives an empty string.
    String(const char8* text, int32 count = -1, bool isTerminated = true);
    // Wide; a null text gives an empty string.
    String(const char16* text, int32 count = -1, bool isTerminated = true);
    // Takes the other's width and its first `count` characters (all for count < 0).
    String(const ConstString& other, int32 count = -1);
    String(const String& other) : String(static_cast<const ConstString&>(other)) {}
    String(String&& other) noexcept;
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String() override;

    const char8* text8() const override;
    const char16* text16() const override;
    char8 charAt8(int32 index) const override;
    char16 charAt16(int32 index) const override;

    // Buffer for `newLength` characters of the given width; blanks from the old length on when
    // `fill` is set. Does not change the stored length. False when memory runs out (the string is
    // then unchanged).
    bool resize(int32 newLength, bool wide, bool fill = false);
    // With `isTerminated` the count is the text's length, limited to `count` when count >= 0;
    // without it a negative count does nothing. The string becomes narrow (wide).
    String& assign8(const char8* text, int32 count = -1, bool isTerminated = true);
    String& assign16(const char16* text, int32 count = -1, bool isTerminated = true);
    String& assign(const char8* text, int32 count = -1, bool isTerminated = true)
    {
        return assign8(text, count, isTerminated);
    }
    String& assign(const char16* text, int32 count = -1, bool isTerminated = true)
    {
        return assign16(text, count, isTerminated);
    }
    // The other's first `count` characters (all for count < 0) in the other's width.
    String& assign(const ConstString& other, int32 count = -1);
    // Formats locale-free into at most kPrintfLimit characters (longer output is cut) and
    // assigns the result as narrow text.
    String& printf(const char8* format, ...) __attribute__((format(printf, 2, 3)));
    void updateLength();

    // Convert in place; false (string unchanged) when the conversion fails or the code page is
    // unknown (0 the "ANSI" code page, 1252, 65001 UTF-8).
    bool toWideString(uint32 codePage = CodePage::kAnsi);
    bool toMultiByte(uint32 codePage = CodePage::kAnsi);

    // Sets the character at `index`; beyond the length the string grows with blanks, and 0 ends
    // the string there.
    bool setChar16(int32 index, char16 c);

    // Copy `count` characters from `index` (the rest for count < 0) and a terminator; answer
    // the number copied. The target must hold count + 1 characters.
    int32 copyTo8(char8* target, int32 index = 0, int32 count = -1) const;
    int32 copyTo16(char16* target, int32 index = 0, int32 count = -1) const;
    int32 copyTo(char16* target, int32 index = 0, int32 count = -1) const
    {
        return copyTo16(target, index, count);
    }

    // Reads a decimal number (a decimal comma counts as the point) from character `offset`;
    // with `scan` set, tries every later position until one gives a number.
    bool scanFloat(double& value, int32 offset = 0, bool scan = true) const;

    // --- Carried only by the host extension: defined in extension/base (lx62_extension_base). ---
    // Editing keeps no spare capacity: each length change reallocates to the exact size. A
    // failed allocation or conversion leaves the string as it was. An 8-bit argument to a wide
    // string is widened; a 16-bit argument to an 8-bit string widens the string first; an empty
    // string takes the width of the text given to it. Counts n < 0 mean the whole argument.

    // An empty wide string, then fromVariant (so numbers print as 16-bit text).
    explicit String(const FTaggedValue& value);

    // sscanf-style number reading from a terminated text; see ConstString::scanInt64.
    static bool scanInt64_8(const char8* text, int64& value, bool scanToEnd = true);
    static bool scanUInt64_8(const char8* text, uint64& value, bool scanToEnd = true);
    static bool scanHex_8(const char8* text, uint8& value, bool scanToEnd = true);
    static bool scanInt64_16(const char16* text, int64& value, bool scanToEnd = true);
    static bool scanUInt64_16(const char16* text, uint64& value, bool scanToEnd = true);
    static bool scanHex_16(const char16* text, uint8& value, bool scanToEnd = true);

    // Like ConstString::toVariant, with the string's own buffer pointer (null when empty).
    void toVariant(FTaggedValue& out) const;

    // Appending the string's own buffer does nothing.
    String& append8(const char8* text, int32 n = -1);
    String& append16(const char16* text, int32 n = -1);
    String& appendChars8(char8 c, int32 n = 1);
    String& appendChars16(char16 c, int32 n = 1);
    String& appendString(const ConstString& str, int32 n = -1);
    // Nothing when index is beyond the length.
    String& insertAt8(int32 index, const char8* text, int32 n = -1);
    String& insertAt16(int32 index, const char16* text, int32 n = -1);
    String& insertAtString(int32 index, const ConstString& str, int32 n = -1);
    // Replaces `count` characters from index (the rest for count < 0); a zero count inserts
    // nothing.
    String& replace8(int32 index, int32 count, const char8* text, int32 n = -1);
    String& replace16(int32 index, int32 count, const char16* text, int32 n = -1);
    String& replaceString(int32 index, int32 count, const ConstString& str, int32 n = -1);
    // Case-sensitive; the search goes on after each replacement. Answers the replacements made.
    int32 replaceAll8(const char8* find, const char8* replacement, bool all = true);
    int32 replaceAll16(const char16* find, const char16* replacement, bool all = true);
    // Removes every case-sensitive occurrence, again until none is left.
    bool removeSubString(const ConstString& str);
    String& remove(int32 index, int32 n = -1);

    // Beyond the length the string grows with blanks; 0 ends the string at index.
    bool setChar8(int32 index, char8 c);
    // Every character in `set` becomes `replacement` (a blank for 0); true when any changed.
    bool replaceChars8(const char8* set, char8 replacement);
    // On an 8-bit string only a set of one character that converts is accepted.
    bool replaceChars16(const char16* set, char16 replacement);
    bool removeChars8(const char8* set);
    bool removeChars16(const char16* set);
    // Groups: 0 white space, 1 characters that are not letters or digits, 2 characters that are
    // not letters. trim cuts them at both ends, removeChars everywhere; true when the length
    // changed.
    bool trim(int32 group = 0);
    bool removeChars(int32 group = 0);
    void toLowerAt(int32 index);
    void toUpperAt(int32 index);
    void toLower();
    void toUpper();
    // n copies of c (empty for n = 0 or c = 0).
    String& fill8(char8 c, int32 n);
    String& fill16(char16 c, int32 n);

    // Locale-free formatting into at most 4095 units (longer output is cut).
    String& printf16(const char16* format, ...);
    String& vprintf16(const char16* format, va_list args);
    String& vprintf8(const char8* format, va_list args) __attribute__((format(printf, 2, 0)));
    // In the string's width.
    String& printInt64(int64 value);
    // "%lf" without the trailing zeros after the point, keeping one digit: 2.5, 3.0, 0.125.
    String& printFloat(double value);
    // "Track" -> "Track 1", "Track 1" -> "Track 2" (separator ' '), "Take09" -> "Take10"
    // (width 2, no separator); applyOnlyFormat keeps the number and only pads it. False only for
    // a width above 32.
    bool incrementTrailingNumber(uint32 width = 0, char16 separator = u' ', int32 minNumber = 1,
                                 bool applyOnlyFormat = false);

    // Integer, float, text8, text16; another kind empties the string and answers false.
    bool fromVariant(const FTaggedValue& value);
    // Moves the buffer into `out` as an owned text; the string is left empty, width kept.
    void passToVariant(FTaggedValue& out);
    // Through any attribute list with set(key, value) and get(key, value) answering 0 on success
    // (the host's attribute list: slots 3 and 6). Defined in extension/base/StringAttributes.h.
    template <class AttributeList> bool writeToAttributes(AttributeList* list, const char8* key) const;
    template <class AttributeList> bool fromAttributes(AttributeList* list, const char8* key);

    void swapContent(String& other);
    // Takes other's buffer; other is left without one.
    void take(String& other);
    // Hands the buffer (malloc'ed) to the caller; the string is left without one.
    void* pass();
    // Adopts a malloc'ed, terminated buffer of the given width.
    void takeBuffer(void* newBuffer, bool isWide);
    // p[0] characters from p[1] on (no further than an embedded terminator).
    String& fromLengthPrefixedString(const uint8* p);
    // Wide when the text is valid UTF-8, otherwise the raw bytes as 8-bit text.
    String& fromUTF8(const char8* text);
    // Form 0: composes base characters with the marks that follow them.
    bool normalize(int32 form = 0);

private:
    // Replaces `removed` characters at `index` by `count` units of the string's own width (copied
    // first when they lie in the buffer), reallocating to the exact size; false (unchanged) when
    // the result does not fit the length field or memory runs out.
    bool splice(int32 index, int32 removed, const void* units, int32 count);
    // Widens an 8-bit string for a 16-bit argument; false when that fails.
    bool acceptsWide();
    void freeBuffer() const;
    // Replaces the buffer with a converted copy.
    void adopt(void* newBuffer, bool newWide) const;
    bool widenInPlace(uint32 codePage) const;
    bool narrowInPlace(uint32 codePage) const;
};

} // namespace Korvat
