#include "sdk/strings/String.h"

#include "platform/text/Text.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace Korvat {

namespace {

// Copy of a terminated text, made when a text to assign lies inside the buffer it replaces.
template <class Char> bool insideBuffer(const Char* text, const void* buffer, size_t bytes)
{
    auto* begin = static_cast<const char*>(buffer);
    auto* at = reinterpret_cast<const char*>(text);
    return buffer && at > begin && at < begin + bytes;
}

template <class Char> void* allocateText(std::basic_string_view<Char> text)
{
    auto* copy = static_cast<Char*>(std::malloc((text.size() + 1) * sizeof(Char)));
    if (copy) {
        std::memcpy(copy, text.data(), text.size() * sizeof(Char));
        copy[text.size()] = 0;
    }
    return copy;
}

} // namespace

String::String(const char8* text, int32 count, bool isTerminated)
{
    if (text) {
        assign8(text, count, isTerminated);
    }
}

String::String(const char16* text, int32 count, bool isTerminated)
{
    wide = 1;
    if (text) {
        assign16(text, count, isTerminated);
    }
}

String::String(const ConstString& other, int32 count)
{
    wide = other.isWide() ? 1 : 0;
    assign(other, count);
}

String::String(String&& other) noexcept
{
    buffer = std::exchange(other.buffer, nullptr);
    length_ = other.length_;
    wide = other.wide;
    other.length_ = 0;
}

String& String::operator=(const String& other)
{
    if (this != &other) {
        assign(other);
    }
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other) {
        freeBuffer();
        buffer = std::exchange(other.buffer, nullptr);
        length_ = other.length_;
        wide = other.wide;
        other.length_ = 0;
    }
    return *this;
}

String::~String()
{
    freeBuffer();
}

const char8* String::text8() const
{
    if (isWide()) {
        narrowInPlace(CodePage::kAnsi);
    }
    return ConstString::text8();
}

const char16* String::text16() const
{
    if (!isWide()) {
        widenInPlace(CodePage::kAnsi);
    }
    return ConstString::text16();
}

char8 String::charAt8(int32 index) const
{
    if (isWide()) {
        narrowInPlace(CodePage::kAnsi);
    }
    return ConstString::charAt8(index);
}

char16 String::charAt16(int32 index) const
{
    if (!isWide()) {
        widenInPlace(CodePage::kAnsi);
    }
    return ConstString::charAt16(index);
}

bool String::resize(int32 newLength, bool toWide, bool fill)
{
    if (newLength < 0 || static_cast<uint32>(newLength) > kMaxLength) {
        return false;
    }
    if (newLength == 0) {
        freeBuffer();
        wide = toWide ? 1 : 0;
        return true;
    }
    size_t unit = toWide ? sizeof(char16) : sizeof(char8);
    size_t newBytes = (static_cast<size_t>(newLength) + 1) * unit;
    if (buffer) {
        size_t oldBytes = (static_cast<size_t>(length_) + 1) * (isWide() ? sizeof(char16) : sizeof(char8));
        if (newBytes != oldBytes) {
            void* grown = std::realloc(buffer, newBytes);
            if (!grown) {
                return false;
            }
            buffer = grown;
        }
    } else {
        buffer = std::malloc(newBytes);
        if (!buffer) {
            return false;
        }
        std::memset(buffer, 0, unit);
    }
    if (toWide) {
        static_cast<char16*>(buffer)[newLength] = 0;
    } else {
        static_cast<char8*>(buffer)[newLength] = 0;
    }
    if (fill) {
        for (int32 i = static_cast<int32>(length_); i < newLength; ++i) {
            if (toWide) {
                static_cast<char16*>(buffer)[i] = u' ';
            } else {
                static_cast<char8*>(buffer)[i] = ' ';
            }
        }
    }
    wide = toWide ? 1 : 0;
    return true;
}

String& String::assign8(const char8* text, int32 count, bool isTerminated)
{
    if (text && text == buffer) {
        return *this;
    }
    if (isTerminated) {
        auto textLength = static_cast<int32>(text ? ::strnlen(text, kMaxLength) : 0);
        count = count < 0 || count > textLength ? textLength : count;
    } else if (count < 0 || !text) {
        return *this;
    }
    std::string copy;
    if (insideBuffer(text, buffer, (length_ + 1) * (isWide() ? 2 : 1))) {
        copy.assign(text, static_cast<size_t>(count));
        text = copy.c_str();
    }
    if (!resize(count, false)) {
        return *this;
    }
    if (count > 0) {
        std::memcpy(buffer, text, static_cast<size_t>(count));
        static_cast<char8*>(buffer)[count] = 0;
    }
    length_ = static_cast<uint32>(count);
    return *this;
}

String& String::assign16(const char16* text, int32 count, bool isTerminated)
{
    if (text && text == buffer) {
        return *this;
    }
    if (isTerminated) {
        size_t textLength = text ? lx62::text::length(text) : 0;
        if (textLength > kMaxLength) {
            textLength = kMaxLength;
        }
        count = count < 0 || count > static_cast<int32>(textLength) ? static_cast<int32>(textLength) : count;
    } else if (count < 0 || !text) {
        return *this;
    }
    std::u16string copy;
    if (insideBuffer(text, buffer, (length_ + 1) * (isWide() ? 2 : 1))) {
        copy.assign(text, static_cast<size_t>(count));
        text = copy.c_str();
    }
    if (!resize(count, true)) {
        return *this;
    }
    if (count > 0) {
        std::memcpy(buffer, text, static_cast<size_t>(count) * sizeof(char16));
        static_cast<char16*>(buffer)[count] = 0;
    }
    length_ = static_cast<uint32>(count);
    return *this;
}

String& String::assign(const ConstString& other, int32 count)
{
    if (other.isWide()) {
        return assign16(other.text16(), count < 0 ? other.length() : count, true);
    }
    return assign8(other.text8(), count, true);
}

String& String::printf(const char8* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string formatted = format ? lx62::text::vformat(format, args) : std::string();
    va_end(args);
    if (formatted.size() > static_cast<size_t>(kPrintfLimit)) {
        formatted.resize(static_cast<size_t>(kPrintfLimit));
    }
    return assign8(formatted.c_str(), -1, true);
}

void String::updateLength()
{
    if (!buffer) {
        length_ = 0;
    } else if (isWide()) {
        length_ = static_cast<uint32>(lx62::text::length(wideBuffer())) & kMaxLength;
    } else {
        length_ = static_cast<uint32>(std::strlen(narrowBuffer())) & kMaxLength;
    }
}

bool String::toWideString(uint32 codePage)
{
    return isWide() || widenInPlace(codePage);
}

bool String::toMultiByte(uint32 codePage)
{
    if (!isWide()) {
        if (codePage == CodePage::kAnsi) {
            return true;
        }
        if (!widenInPlace(CodePage::kAnsi)) {
            return false;
        }
    }
    return narrowInPlace(codePage);
}

bool String::setChar16(int32 index, char16 c)
{
    if (index < 0) {
        return false;
    }
    if (index == length() && c == 0) {
        return true;
    }
    if (index >= length()) {
        if (c == 0) {
            if (!resize(index, isWide(), true)) {
                return false;
            }
            length_ = static_cast<uint32>(index);
            return true;
        }
        if (!resize(index + 1, isWide(), true)) {
            return false;
        }
        length_ = static_cast<uint32>(index + 1);
    }
    if (!buffer) {
        return false;
    }
    if (isWide()) {
        static_cast<char16*>(buffer)[index] = c;
    } else {
        std::string ansi = CodePage::toMultiByte(std::u16string_view(&c, 1)).value_or("");
        if (ansi.size() != 1) {
            return false;
        }
        static_cast<char8*>(buffer)[index] = ansi[0];
    }
    if (c == 0) {
        updateLength();
    }
    return true;
}

int32 String::copyTo8(char8* target, int32 index, int32 count) const
{
    if (!target) {
        return 0;
    }
    std::string narrow =
        isWide() ? CodePage::toMultiByte(std::u16string_view(ConstString::text16(), length_)).value_or("")
                 : std::string(ConstString::text8(), length_);
    auto size = static_cast<int32>(narrow.size());
    if (size == 0 || index < 0 || index >= size) {
        target[0] = 0;
        return 0;
    }
    if (count < 0 || count > size - index) {
        count = size - index;
    }
    std::memcpy(target, narrow.data() + index, static_cast<size_t>(count));
    target[count] = 0;
    return count;
}

int32 String::copyTo16(char16* target, int32 index, int32 count) const
{
    if (!target) {
        return 0;
    }
    std::u16string wideText =
        isWide() ? std::u16string(ConstString::text16(), length_)
                 : CodePage::toWide(std::string_view(ConstString::text8(), length_)).value_or(u"");
    auto size = static_cast<int32>(wideText.size());
    if (size == 0 || index < 0 || index >= size) {
        target[0] = 0;
        return 0;
    }
    if (count < 0 || count > size - index) {
        count = size - index;
    }
    std::memcpy(target, wideText.data() + index, static_cast<size_t>(count) * sizeof(char16));
    target[count] = 0;
    return count;
}

bool String::scanFloat(double& value, int32 offset, bool scan) const
{
    if (!buffer || length_ == 0 || offset < 0 || offset >= length()) {
        return false;
    }
    std::string narrow =
        isWide() ? CodePage::toMultiByte(std::u16string_view(ConstString::text16(), length_)).value_or("")
                 : std::string(ConstString::text8(), length_);
    size_t comma = narrow.find(',', static_cast<size_t>(offset));
    if (comma != std::string::npos) {
        narrow[comma] = '.';
    }
    for (size_t at = static_cast<size_t>(offset); at < narrow.size(); ++at) {
        size_t consumed = 0;
        double number = lx62::text::parseDouble(std::string_view(narrow).substr(at), &consumed);
        if (consumed > 0) {
            value = number;
            return true;
        }
        if (!scan) {
            break;
        }
    }
    return false;
}

void String::freeBuffer() const
{
    std::free(buffer);
    buffer = nullptr;
    length_ = 0;
}

void String::adopt(void* newBuffer, bool newWide) const
{
    std::free(buffer);
    buffer = newBuffer;
    wide = newWide ? 1 : 0;
    if (!buffer) {
        length_ = 0;
    } else if (newWide) {
        length_ = static_cast<uint32>(lx62::text::length(wideBuffer())) & kMaxLength;
    } else {
        length_ = static_cast<uint32>(std::strlen(narrowBuffer())) & kMaxLength;
    }
}

bool String::widenInPlace(uint32 codePage) const
{
    if (!buffer || length_ == 0) {
        // An empty string only changes its width; a left-over narrow buffer is too small for it.
        adopt(nullptr, true);
        return true;
    }
    auto converted = CodePage::toWide(std::string_view(narrowBuffer(), length_), codePage);
    if (!converted || converted->empty()) {
        return false;
    }
    void* fresh = allocateText<char16>(*converted);
    if (!fresh) {
        return false;
    }
    adopt(fresh, true);
    return true;
}

bool String::narrowInPlace(uint32 codePage) const
{
    if (!buffer || length_ == 0) {
        adopt(nullptr, false);
        return true;
    }
    auto converted = CodePage::toMultiByte(std::u16string_view(wideBuffer(), length_), codePage);
    if (!converted || converted->empty()) {
        return false;
    }
    void* fresh = allocateText<char8>(*converted);
    if (!fresh) {
        return false;
    }
    adopt(fresh, false);
    return true;
}

} // namespace Korvat
