// Owning string of 8-bit or 16-bit characters that converts its width on demand.
#pragma once

#include "sdk/strings/CodePage.h"
#include "sdk/strings/ConstString.h"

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

private:
    void freeBuffer() const;
    // Replaces the buffer with a converted copy.
    void adopt(void* newBuffer, bool newWide) const;
    bool widenInPlace(uint32 codePage) const;
    bool narrowInPlace(uint32 codePage) const;
};

} // namespace Korvat
