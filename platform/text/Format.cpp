// printf-style formatting without the C library's locale: the same output as glibc in the "C"
// locale, for 8-bit (UTF-8) and 16-bit results.
#include "platform/text/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace lx62::text {

namespace {

enum class Length
{
    None,
    Char,
    Short,
    Long,
    LongLong,
    Size,
    IntMax,
    PtrDiff
};

struct Directive
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    int width = 0;
    int precision = -1; // none
    Length length = Length::None;
    bool narrowText = false; // 'h' on a text or character conversion
    char conversion = 0;
};

// Number of units before the terminator, reading at most `max` units.
template <typename T> size_t boundedLength(const T* text, size_t max)
{
    size_t n = 0;
    while (n < max && text[n])
        ++n;
    return n;
}

// Cuts a text to `max` units without splitting a UTF-8 sequence or a surrogate pair.
void cutText(std::string& text, size_t max)
{
    if (text.size() <= max)
        return;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

void cutText(std::u16string& text, size_t max)
{
    if (text.size() <= max)
        return;
    size_t end = max;
    if (end > 0 && text[end] >= 0xDC00 && text[end] <= 0xDFFF && text[end - 1] >= 0xD800 &&
        text[end - 1] <= 0xDBFF)
        --end;
    text.resize(end);
}

template <typename Char> class Formatter
{
public:
    using String = std::basic_string<Char>;

    explicit Formatter(va_list args) { va_copy(args_, args); }
    ~Formatter() { va_end(args_); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    String run(const Char* fmt)
    {
        if (!fmt)
            return out_;
        const Char* p = fmt;
        while (*p) {
            if (*p != '%') {
                out_.push_back(*p++);
                continue;
            }
            const Char* start = p++;
            Directive directive;
            if (!parseDirective(p, directive) || !convert(directive)) {
                // Unknown or incomplete directives are copied as they stand, as glibc does.
                out_.append(start, p);
            }
        }
        return std::move(out_);
    }

private:
    bool parseDirective(const Char*& p, Directive& directive)
    {
        for (;; ++p) {
            if (*p == '-')
                directive.left = true;
            else if (*p == '+')
                directive.plus = true;
            else if (*p == ' ')
                directive.space = true;
            else if (*p == '0')
                directive.zero = true;
            else if (*p == '#')
                directive.alt = true;
            else
                break;
        }
        if (*p == '*') {
            ++p;
            const int width = va_arg(args_, int);
            if (width < 0) {
                directive.left = true;
                directive.width = width == INT32_MIN ? INT32_MAX : -width;
            } else {
                directive.width = width;
            }
        } else {
            directive.width = readNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                const int precision = va_arg(args_, int);
                directive.precision = precision < 0 ? -1 : precision;
            } else {
                directive.precision = readNumber(p);
            }
        }
        switch (*p) {
        case 'h':
            ++p;
            directive.narrowText = true;
            directive.length = Length::Short;
            if (*p == 'h') {
                ++p;
                directive.length = Length::Char;
            }
            break;
        case 'l':
            ++p;
            directive.length = Length::Long;
            if (*p == 'l') {
                ++p;
                directive.length = Length::LongLong;
            }
            break;
        case 'z':
            ++p;
            directive.length = Length::Size;
            break;
        case 'j':
            ++p;
            directive.length = Length::IntMax;
            break;
        case 't':
            ++p;
            directive.length = Length::PtrDiff;
            break;
        default:
            break;
        }
        if (*p == 0)
            return false;
        const Char c = *p++;
        if (c > 0x7F)
            return false;
        directive.conversion = static_cast<char>(c);
        return true;
    }

    static int readNumber(const Char*& p)
    {
        long long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p++ - '0');
            if (value > INT32_MAX)
                value = INT32_MAX;
        }
        return static_cast<int>(value);
    }

    bool convert(const Directive& directive)
    {
        switch (directive.conversion) {
        case '%':
            out_.push_back('%');
            return true;
        case 'd':
        case 'i':
            formatSigned(directive);
            return true;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            formatUnsigned(directive, readUnsigned(directive.length));
            return true;
        case 'p':
            formatPointer(directive);
            return true;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            formatDouble(directive, va_arg(args_, double));
            return true;
        case 'c':
        case 'C':
            formatChar(directive);
            return true;
        case 's':
        case 'S':
            formatText(directive);
            return true;
        default:
            return false;
        }
    }

    long long readSigned(Length length)
    {
        switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args_, int));
        case Length::Short:
            return static_cast<short>(va_arg(args_, int));
        case Length::Long:
            return va_arg(args_, long);
        case Length::LongLong:
            return va_arg(args_, long long);
        case Length::Size:
        case Length::PtrDiff:
            return va_arg(args_, ptrdiff_t);
        case Length::IntMax:
            return va_arg(args_, intmax_t);
        case Length::None:
            break;
        }
        return va_arg(args_, int);
    }

    unsigned long long readUnsigned(Length length)
    {
        switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args_, unsigned));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args_, unsigned));
        case Length::Long:
            return va_arg(args_, unsigned long);
        case Length::LongLong:
            return va_arg(args_, unsigned long long);
        case Length::Size:
        case Length::PtrDiff:
            return va_arg(args_, size_t);
        case Length::IntMax:
            return va_arg(args_, uintmax_t);
        case Length::None:
            break;
        }
        return va_arg(args_, unsigned);
    }

    // Writes prefix (sign, "0x") and body padded to the width. Zeros go between the two.
    template <typename BodyChar>
    void emit(const Directive& directive, std::string_view prefix, std::basic_string_view<BodyChar> body,
              bool zeroPad)
    {
        const size_t total = prefix.size() + body.size();
        const size_t pad = static_cast<size_t>(directive.width) > total ? directive.width - total : 0;
        if (!directive.left && !zeroPad)
            out_.append(pad, ' ');
        out_.append(prefix.begin(), prefix.end());
        if (!directive.left && zeroPad)
            out_.append(pad, '0');
        out_.append(body.begin(), body.end());
        if (directive.left)
            out_.append(pad, ' ');
    }

    void formatSigned(const Directive& directive)
    {
        const long long value = readSigned(directive.length);
        const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value);
        const char* sign = value < 0 ? "-" : directive.plus ? "+" : directive.space ? " " : "";
        formatInteger(directive, sign, magnitude);
    }

    void formatUnsigned(const Directive& directive, unsigned long long value)
    {
        formatInteger(directive, "", value);
    }

    void formatInteger(const Directive& directive, std::string_view sign, unsigned long long value)
    {
        const char conversion = directive.conversion;
        const int base = conversion == 'o'                                               ? 8
                         : (conversion == 'x' || conversion == 'X' || conversion == 'p') ? 16
                                                                                         : 10;
        char digits[32];
        size_t count = 0;
        if (!(value == 0 && directive.precision == 0)) {
            auto result = std::to_chars(digits, digits + sizeof digits, value, base);
            count = static_cast<size_t>(result.ptr - digits);
        }
        if (conversion == 'X') {
            for (size_t i = 0; i < count; ++i)
                digits[i] = static_cast<char>(digits[i] >= 'a' ? digits[i] - 32 : digits[i]);
        }
        std::string body;
        if (directive.precision > 0 && static_cast<size_t>(directive.precision) > count)
            body.append(directive.precision - count, '0');
        body.append(digits, count);
        if (conversion == 'o' && directive.alt && (body.empty() || body[0] != '0'))
            body.insert(body.begin(), '0');
        std::string prefix(sign);
        if ((conversion == 'x' || conversion == 'X') && directive.alt && value != 0)
            prefix += conversion == 'X' ? "0X" : "0x";
        if (conversion == 'p')
            prefix += "0x";
        emit<char>(directive, prefix, body, directive.zero && directive.precision < 0);
    }

    void formatPointer(const Directive& directive)
    {
        const void* pointer = va_arg(args_, void*);
        if (!pointer) {
            emit<char>(directive, "", "(nil)", false);
            return;
        }
        formatInteger(directive,
                      directive.plus    ? "+"
                      : directive.space ? " "
                                        : "",
                      reinterpret_cast<uintptr_t>(pointer));
    }

    void formatDouble(const Directive& directive, double value)
    {
        const bool upper =
            directive.conversion == 'F' || directive.conversion == 'E' || directive.conversion == 'G';
        const char* sign = std::signbit(value) ? "-" : directive.plus ? "+" : directive.space ? " " : "";
        if (!std::isfinite(value)) {
            const char* body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
            emit<char>(directive, sign, body, false);
            return;
        }
        const double magnitude = std::fabs(value);
        const int precision = directive.precision < 0 ? 6 : directive.precision;
        std::string body;
        switch (directive.conversion) {
        case 'f':
        case 'F':
            body = toChars(magnitude, std::chars_format::fixed, precision);
            if (directive.alt && precision == 0)
                body += '.';
            break;
        case 'e':
        case 'E':
            body = toChars(magnitude, std::chars_format::scientific, precision);
            if (directive.alt && precision == 0)
                body.insert(body.find('e'), 1, '.');
            break;
        default:
            body = formatGeneral(magnitude, precision == 0 ? 1 : precision, directive.alt);
            break;
        }
        if (upper) {
            for (char& c : body)
                c = c == 'e' ? 'E' : c;
        }
        emit<char>(directive, sign, body, directive.zero);
    }

    static std::string toChars(double value, std::chars_format form, int precision)
    {
        // Room for the 309 integer digits of the largest double and the precision; the usual
        // precisions are written on the stack, so that a short result allocates nothing.
        constexpr size_t kOnStack = 400;
        const size_t room = static_cast<size_t>(precision) + 340;
        if (room <= kOnStack) {
            char digits[kOnStack];
            const auto result = std::to_chars(digits, digits + room, value, form, precision);
            return std::string(digits, result.ptr);
        }
        std::string buffer(room, '\0');
        const auto result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, form, precision);
        buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));
        return buffer;
    }

    // %g: the exponent of the value rounded to P digits picks fixed or scientific notation.
    static std::string formatGeneral(double value, int significant, bool alt)
    {
        int exponent = 0;
        if (value != 0) {
            const std::string scientific = toChars(value, std::chars_format::scientific, significant - 1);
            exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
        }
        std::string body = significant > exponent && exponent >= -4
                               ? toChars(value, std::chars_format::fixed, significant - 1 - exponent)
                               : toChars(value, std::chars_format::scientific, significant - 1);
        const size_t e = body.find('e');
        std::string mantissa = body.substr(0, e);
        const std::string tail = e == std::string::npos ? std::string() : body.substr(e);
        if (alt) {
            if (mantissa.find('.') == std::string::npos)
                mantissa += '.';
        } else if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0')
                mantissa.pop_back();
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        return mantissa + tail;
    }

    void formatChar(const Directive& directive)
    {
        // The "other" width: %lc in 8-bit output, %hc and %C in 16-bit output.
        const bool otherWidth = sizeof(Char) == 1
                                    ? (directive.length == Length::Long || directive.conversion == 'C')
                                    : (directive.narrowText || directive.conversion == 'C');
        const int value = va_arg(args_, int);
        String body;
        if (!otherWidth)
            body.push_back(static_cast<Char>(value));
        else if constexpr (sizeof(Char) == 1)
            body = utf16ToUtf8(std::u16string(1, static_cast<char16_t>(value)));
        else
            body = ansiToUtf16(std::string(1, static_cast<char>(value)));
        emit<Char>(directive, "", body, false);
    }

    void formatText(const Directive& directive)
    {
        const bool wide = sizeof(Char) == 1
                              ? (directive.length == Length::Long || directive.conversion == 'S')
                              : !(directive.narrowText || directive.conversion == 'S');
        const size_t limit = directive.precision < 0 ? SIZE_MAX : static_cast<size_t>(directive.precision);
        String body;
        if (wide) {
            const char16_t* text = va_arg(args_, const char16_t*);
            if (!text)
                return emitNull(directive);
            // One unit more than the precision shows whether the cut would split a surrogate pair.
            const std::u16string_view view(text, boundedLength(text, limit == SIZE_MAX ? limit : limit + 1));
            if constexpr (sizeof(Char) == 1)
                body = utf16ToUtf8(view);
            else
                body = view;
        } else {
            const char* text = va_arg(args_, const char*);
            if (!text)
                return emitNull(directive);
            // A 16-bit unit needs at most 4 bytes, so that many bytes fill the precision.
            const size_t bytes = limit > SIZE_MAX / 4 - 4 ? SIZE_MAX : limit * 4 + 4;
            const std::string_view view(text, boundedLength(text, sizeof(Char) == 1 ? limit : bytes));
            if constexpr (sizeof(Char) == 1)
                body = view;
            else
                body = utf8ToUtf16(view);
        }
        cutText(body, limit);
        emit<Char>(directive, "", body, false);
    }

    void emitNull(const Directive& directive)
    {
        // glibc prints nothing rather than a cut "(null)".
        const std::string_view null = directive.precision < 0 || directive.precision >= 6 ? "(null)" : "";
        emit<char>(directive, "", null, false);
    }

    va_list args_;
    String out_;
};

} // namespace

std::string vformat(const char* fmt, va_list args)
{
    return Formatter<char>(args).run(fmt);
}

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result = vformat(fmt, args);
    va_end(args);
    return result;
}

std::u16string vformatWide(const char16_t* fmt, va_list args)
{
    return Formatter<char16_t>(args).run(fmt);
}

std::u16string formatWide(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::u16string result = vformatWide(fmt, args);
    va_end(args);
    return result;
}

} // namespace lx62::text
