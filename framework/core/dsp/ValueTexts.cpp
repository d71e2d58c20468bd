#include "framework/core/dsp/ValueTexts.h"

#include "framework/core/parameters/Truncate.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace ValueTexts {

namespace {

// The buffers are the framework's 256-byte text buffers.
constexpr size_t kTextMax = 255;

void write(const std::string& formatted, char* text)
{
    if (text == nullptr) {
        return;
    }
    const size_t n = std::min(formatted.size(), kTextMax);
    std::memcpy(text, formatted.data(), n);
    text[n] = '\0';
}

int32_t toInt16(float value)
{
    return static_cast<int16_t>(truncateToInt32(value));
}

} // namespace

void format10_3f(float value, char* text)
{
    write(lx62::text::format("%10.3f", static_cast<double>(value)), text);
}

void format10_2f(float value, char* text)
{
    write(lx62::text::format("%10.2f", static_cast<double>(value)), text);
}

void format6_2f(float value, char* text)
{
    write(lx62::text::format("%6.2f", static_cast<double>(value)), text);
}

void format5_3f(float value, char* text)
{
    write(lx62::text::format("%5.3f", static_cast<double>(value)), text);
}

void format5_2f(float value, char* text)
{
    write(lx62::text::format("%5.2f", static_cast<double>(value)), text);
}

void format5_1f(float value, char* text)
{
    write(lx62::text::format("%5.1f", static_cast<double>(value)), text);
}

void formatInt16(float value, char* text)
{
    write(lx62::text::format("%d", toInt16(value)), text);
}

void formatInt16ZeroPadded3(float value, char* text)
{
    write(lx62::text::format("%03d", toInt16(value)), text);
}

void formatInt16Width2(float value, char* text)
{
    write(lx62::text::format("%2d", toInt16(value)), text);
}

void formatInt32(float value, char* text)
{
    // "%ld" of a 32-bit integer: long is 64 bits here, so the value is widened first.
    write(lx62::text::format("%ld", static_cast<long>(truncateToInt32(value))), text);
}

void formatTimesTen5_2f(float value, char* text)
{
    const float tenfold = value * 10.0f;
    write(lx62::text::format("%5.2f", static_cast<double>(tenfold)), text);
}

void formatTimesNinePlusOne5_2f(float value, char* text)
{
    write(lx62::text::format("%5.2f", static_cast<double>(value) * 9.0 + 1.0), text);
}

void formatBracketsOr10_3f(float value, char* text)
{
    if (value == -54.0f) {
        write("[]", text);
        return;
    }
    format10_3f(value, text);
}

} // namespace ValueTexts
