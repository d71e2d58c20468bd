#include "tools/artgen/ArtArgs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lx62::artgen {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool Rgba::parse(std::string_view text, Rgba& colour)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    double channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = hexDigit(text[i]);
        const int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        channels[c] = (hi * 16 + lo) / 255.0;
    }
    colour = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Rgba Rgba::shade(double amount) const
{
    const double target = amount >= 0 ? 1.0 : 0.0;
    const double t = std::fabs(amount);
    return {r + (target - r) * t, g + (target - g) * t, b + (target - b) * t, a};
}

Rgba Rgba::mix(const Rgba& other, double t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

ArtArgs::ArtArgs(const ArtRow& row) : row_(row), used_(row.args.size(), false) {}

void ArtArgs::fail(const std::string& reason)
{
    if (error_.empty()) {
        error_ = reason;
    }
}

const std::string* ArtArgs::single(std::string_view key)
{
    const std::string* found = nullptr;
    for (size_t i = 0; i < row_.args.size(); ++i) {
        if (row_.args[i].first == key) {
            used_[i] = true;
            if (found) {
                fail("argument \"" + std::string(key) + "\" given twice");
                return found;
            }
            found = &row_.args[i].second;
        }
    }
    return found;
}

bool ArtArgs::has(std::string_view key) const
{
    return std::any_of(row_.args.begin(), row_.args.end(), [&](const auto& arg) { return arg.first == key; });
}

std::string ArtArgs::text(std::string_view key, std::string_view fallback)
{
    const std::string* value = single(key);
    return value ? *value : std::string(fallback);
}

int ArtArgs::integer(std::string_view key, int fallback, int lo, int hi)
{
    const std::string* value = single(key);
    if (!value) {
        return fallback;
    }
    int result = 0;
    if (!fieldInt(key, *value, lo, hi, result)) {
        return fallback;
    }
    return result;
}

double ArtArgs::number(std::string_view key, double fallback, double lo, double hi)
{
    const std::string* value = single(key);
    if (!value) {
        return fallback;
    }
    double result = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, result);
    if (ec != std::errc() || ptr != end || !(result >= lo && result <= hi)) {
        fail("argument \"" + std::string(key) + "\" must be a number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
        return fallback;
    }
    return result;
}

Rgba ArtArgs::colour(std::string_view key, const Rgba& fallback)
{
    const std::string* value = single(key);
    if (!value) {
        return fallback;
    }
    Rgba result;
    if (!fieldColour(key, *value, result)) {
        return fallback;
    }
    return result;
}

std::vector<std::string> ArtArgs::all(std::string_view key)
{
    std::vector<std::string> values;
    for (size_t i = 0; i < row_.args.size(); ++i) {
        if (row_.args[i].first == key) {
            used_[i] = true;
            values.push_back(row_.args[i].second);
        }
    }
    return values;
}

bool ArtArgs::fields(std::string_view key, const std::string& value, size_t count,
                     std::vector<std::string>& out)
{
    out.clear();
    size_t start = 0;
    while (out.size() + 1 < count) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            fail("argument \"" + std::string(key) + "=" + value + "\" needs " + std::to_string(count) +
                 " comma-separated fields");
            return false;
        }
        out.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    out.push_back(value.substr(start));
    return true;
}

bool ArtArgs::fieldInt(std::string_view key, const std::string& field, int lo, int hi, int& out)
{
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, out);
    if (ec != std::errc() || ptr != end || out < lo || out > hi) {
        fail("argument \"" + std::string(key) + "\": \"" + field + "\" is not a whole number from " +
             std::to_string(lo) + " to " + std::to_string(hi));
        return false;
    }
    return true;
}

bool ArtArgs::fieldColour(std::string_view key, const std::string& field, Rgba& out)
{
    if (!Rgba::parse(field, out)) {
        fail("argument \"" + std::string(key) + "\": \"" + field +
             "\" is not a colour (#RRGGBB or #RRGGBBAA)");
        return false;
    }
    return true;
}

bool ArtArgs::finish(std::string& error)
{
    if (error_.empty()) {
        for (size_t i = 0; i < used_.size(); ++i) {
            if (!used_[i]) {
                error_ = "unknown argument \"" + row_.args[i].first + "\" for kind \"" + row_.kind + "\"";
                break;
            }
        }
    }
    error = error_;
    return error_.empty();
}

} // namespace lx62::artgen
