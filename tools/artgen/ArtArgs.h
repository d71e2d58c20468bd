// Typed, checked access to the key=value arguments of one table row.
#pragma once

#include "tools/artgen/ArtTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace lx62::artgen {

struct Rgba
{
    double r = 0, g = 0, b = 0, a = 1;

    // "#RRGGBB" or "#RRGGBBAA".
    static bool parse(std::string_view text, Rgba& colour);
    static Rgba hex(unsigned rgb)
    {
        return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
    }

    // Towards white (amount > 0) or black (amount < 0); alpha unchanged.
    Rgba shade(double amount) const;
    Rgba mix(const Rgba& other, double t) const;
};

// Every getter records the first problem (bad value, repeated single key) and answers the
// default then, so a renderer reads all its arguments and the caller checks `error` once.
// Keys never read count as unknown: `finish` reports them, which catches typos in tables.
class ArtArgs
{
public:
    explicit ArtArgs(const ArtRow& row);

    std::string text(std::string_view key, std::string_view fallback = {});
    int integer(std::string_view key, int fallback, int lo, int hi);
    double number(std::string_view key, double fallback, double lo, double hi);
    Rgba colour(std::string_view key, const Rgba& fallback);
    bool has(std::string_view key) const;
    // Every value of a key that may repeat, in table order.
    std::vector<std::string> all(std::string_view key);

    // Splits a compound value into `count` comma-separated fields; the last field keeps any
    // further commas (it is free text in labels). False (and an error) when there are fewer.
    bool fields(std::string_view key, const std::string& value, size_t count, std::vector<std::string>& out);
    bool fieldInt(std::string_view key, const std::string& field, int lo, int hi, int& out);
    bool fieldColour(std::string_view key, const std::string& field, Rgba& out);

    void fail(const std::string& reason);
    // False with the first problem, or with the first argument no getter asked for.
    bool finish(std::string& error);

private:
    const std::string* single(std::string_view key);

    const ArtRow& row_;
    std::vector<bool> used_;
    std::string error_;
};

} // namespace lx62::artgen
