// Arbitrary text through the host extension's number scanning and formatting: the scanners must
// read what strtoll/strtoull read (this process runs in the "C" locale), agree between the 8-bit
// and 16-bit forms, and the printers must give texts that read back to the same number.
#include "sdk/strings/String.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Korvat;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "extension_string_fuzz: %s\n", what);
        std::abort();
    }
}

// The first position from which strtoll reads a number (only the first without scanToEnd).
bool referenceInt64(const char* text, bool scanToEnd, long long& value)
{
    for (const char* at = text; *at; ++at) {
        char* end = nullptr;
        errno = 0;
        long long number = std::strtoll(at, &end, 10);
        if (end != at) {
            value = number;
            return true;
        }
        if (!scanToEnd) {
            break;
        }
    }
    return false;
}

void scanning(const std::string& text, uint8_t selector)
{
    bool scanToEnd = (selector & 1) != 0;
    String narrow(text.c_str());
    String wide(text.c_str());
    wide.toWideString();
    int32 offset = text.empty() ? 0 : static_cast<int32>(selector % text.size());

    long long expected = 0;
    bool expectedOk = referenceInt64(text.c_str() + offset, scanToEnd, expected);
    int64 fromNarrow = 0;
    int64 fromWide = 0;
    bool narrowOk = narrow.scanInt64(fromNarrow, offset, scanToEnd);
    bool wideOk = wide.scanInt64(fromWide, offset, scanToEnd);
    check(narrowOk == expectedOk, "8-bit scan disagrees with strtoll");
    check(!narrowOk || fromNarrow == expected, "8-bit scan read another value than strtoll");
    check(wideOk == narrowOk && fromWide == fromNarrow, "16-bit scan disagrees with the 8-bit scan");

    uint64 unsignedNarrow = 0;
    uint64 unsignedWide = 0;
    check(narrow.scanUInt64(unsignedNarrow, offset, scanToEnd) ==
              wide.scanUInt64(unsignedWide, offset, scanToEnd),
          "unsigned scans disagree");
    check(unsignedNarrow == unsignedWide, "unsigned scans read different values");
    uint8 hexNarrow = 0;
    uint8 hexWide = 0;
    check(narrow.scanHex(hexNarrow, offset, scanToEnd) == wide.scanHex(hexWide, offset, scanToEnd),
          "hexadecimal scans disagree");
    check(hexNarrow == hexWide, "hexadecimal scans read different values");
    int32 low = 0;
    if (narrow.scanInt32(low, offset, scanToEnd)) {
        check(low == static_cast<int32>(static_cast<uint32>(static_cast<uint64>(fromNarrow))), "low 32 bits");
    }

    int32 digits = narrow.getTrailingNumberIndex(0);
    check(digits == -1 || (digits >= 0 && digits < narrow.length()),
          "trailing number index outside the text");
    check(wide.getTrailingNumberIndex(0) == digits, "trailing number index differs between widths");
    check(narrow.length() == static_cast<int32>(text.size()), "scanning changed the string");
}

void printing(const std::string& text, uint8_t selector)
{
    int64 value = 0;
    std::memcpy(&value, text.data(), std::min(text.size(), sizeof(value)));
    for (bool isWide : {false, true}) {
        String s(isWide ? static_cast<const char*>(nullptr) : "");
        if (isWide) {
            s.toWideString();
        }
        s.printInt64(value);
        int64 back = 0;
        check(s.scanInt64(back, 0, false) && back == value, "printed integer does not read back");

        double number = 0;
        std::memcpy(&number, &value, sizeof(number));
        s.printFloat(number);
        std::string printed = String(s).text8();
        check(printed.size() <= static_cast<size_t>(String::kPrintfLimit), "float text too long");
        size_t point = printed.rfind('.');
        if (point != std::string::npos) {
            check(point + 1 < printed.size(), "no digit after the point");
            check(printed.back() != '0' || printed.size() == point + 2, "trailing zero left");
            char reference[400];
            std::snprintf(reference, sizeof(reference), "%lf", number);
            check(std::strncmp(reference, printed.c_str(), printed.size()) == 0, "float text is not %lf's");
        }
    }

    String name(text.c_str());
    uint32 width = selector % 40;
    char16 separator = (selector & 0x40) ? u' ' : 0;
    int32 minNumber = static_cast<int8_t>(selector);
    bool done = name.incrementTrailingNumber(width, separator, minNumber, (selector & 0x20) != 0);
    check(done == (width <= 32), "increment refused a width it takes, or took one it refuses");
    if (done) {
        int32 digits = name.getTrailingNumberIndex(0);
        check(digits >= 0, "numbered name ends without a number");
        check(name.length() - digits >= static_cast<int32>(width), "number narrower than asked");
        check(name.getTrailingNumber(-1) >= std::max<int64>(minNumber, 0), "number below the minimum");
    }
}

void naturalOrder(const std::string& text, uint8_t selector)
{
    size_t split = text.empty() ? 0 : selector % text.size();
    std::string a = text.substr(0, split);
    std::string b = text.substr(split);
    bool caseSensitive = (selector & 2) != 0;
    int32 ab = ConstString::naturalCompare8(a.c_str(), b.c_str(), caseSensitive);
    int32 ba = ConstString::naturalCompare8(b.c_str(), a.c_str(), caseSensitive);
    check((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0), "natural order is not antisymmetric");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    uint8_t selector = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.c_str(); // up to the first zero byte
    scanning(text, selector);
    printing(text, selector);
    naturalOrder(text, selector);
    return 0;
}
