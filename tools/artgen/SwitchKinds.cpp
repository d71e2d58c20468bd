// Small state images of the editors: graph markers (normal, active, disabled rows), the multi-zone
// selector (one frame per position and look) and the section switch with its lamp.
#include "tools/artgen/ArtKinds.h"
#include "tools/artgen/Finish.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx62::artgen {

namespace {


Rgba greyOf(const Rgba& c, double dim)
{
    const double v = (c.r * 0.3 + c.g * 0.59 + c.b * 0.11) * dim;
    return {v, v, v, c.a};
}

// A round lamp behind a lens: lit with a glow, or dark glass.
void lamp(const ArtCanvas& canvas, double cx, double cy, double r, const Rgba& colour, bool on)
{
    cairo_t* cr = canvas.cr();
    if (on) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r * 2.6);
        cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
        cairo_arc(cr, cx, cy, r * 2.6, 0, 2 * std::numbers::pi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, cx, cy, r + 1, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
    cairo_fill(cr);
    const Rgba base = on ? colour : colour.shade(-0.78);
    const Rgba centre = on ? colour.shade(0.7) : colour.shade(-0.6);
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(lens, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(lens, 1, base.r, base.g, base.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, lens);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    // The lens's reflection of the light above.
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.4, r * 0.35, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, 1, 1, 1, on ? 0.55 : 0.25);
    cairo_fill(cr);
}

} // namespace

void drawMarker(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    const StateList states = readStates(
        args, row, {State::Normal, State::Active, State::Disabled},
        {{State::Normal}, {State::Normal, State::Active}, {State::Normal, State::Active, State::Disabled}});
    const Rgba accent = args.colour("accent", Rgba::hex(0x00748a));
    const Rgba lit = args.colour("lit", Rgba::hex(0x67feff));
    const std::string text = args.text("text");
    const double cx = row.width / 2.0, cy = row.height / 2.0;
    const double r = std::min(row.width, row.height) / 2.0 - 0.5;
    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const State s = states[frame];
        const Rgba ring = s == State::Active     ? lit
                          : s == State::Disabled ? Rgba::hex(0x505050)
                                                 : accent.shade(0.25);
        const Rgba face = s == State::Active     ? lit.shade(-0.2)
                          : s == State::Disabled ? Rgba::hex(0x2a2a2a)
                                                 : Rgba::hex(0x0b1417);
        cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
        canvas.setColour(ring);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r - 1.3, 0, 2 * std::numbers::pi);
        canvas.setColour(face);
        cairo_fill(cr);
        if (s == State::Active) {
            cairo_arc(cr, cx - r * 0.3, cy - r * 0.3, r * 0.3, 0, 2 * std::numbers::pi);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
            cairo_fill(cr);
        }
        const Rgba ink = s == State::Active     ? Rgba::hex(0x06262c)
                         : s == State::Disabled ? Rgba::hex(0x707070)
                                                : lit;
        canvas.glyphCentred(0, 0, row.width, row.height, text, std::max(5.0, r * 1.25), true, ink);
    });
}

void drawSegmentSwitch(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    // zones=x0:x1,... (left inclusive, right exclusive) and one label per zone.
    const std::string zoneText = args.text("zones");
    const std::string labelText = args.text("labels");
    const Rgba accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    const Rgba fill = args.colour("fill", Rgba::hex(0x1b1e21));
    const Rgba ink = args.colour("ink", Rgba::hex(0xb8bec4));
    std::vector<std::pair<int, int>> zones;
    std::vector<std::string> labels;
    for (size_t start = 0; start < zoneText.size();) {
        const size_t comma = std::min(zoneText.find(',', start), zoneText.size());
        const std::string zone = zoneText.substr(start, comma - start);
        const size_t colon = zone.find(':');
        int a = 0, b = 0;
        if (colon == std::string::npos || !args.fieldInt("zones", zone.substr(0, colon), 0, row.width, a) ||
            !args.fieldInt("zones", zone.substr(colon + 1), a + 1, row.width, b)) {
            args.fail("zones=... lists left:right pixel ranges");
            return;
        }
        zones.emplace_back(a, b);
        start = comma + 1;
    }
    for (size_t start = 0; start <= labelText.size() && !labelText.empty();) {
        const size_t comma = std::min(labelText.find(',', start), labelText.size());
        labels.push_back(labelText.substr(start, comma - start));
        start = comma + 1;
    }
    const int n = static_cast<int>(zones.size());
    if (n == 0 || row.frames != 3 * n || (!labels.empty() && static_cast<int>(labels.size()) != n)) {
        args.fail("a segment switch has three frames per zone (normal, highlighted, disabled) and one label "
                  "per zone");
        return;
    }
    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const int position = frame % n;
        const int look = frame / n;
        const Rgba lit = look == 2 ? greyOf(accent, 0.6) : look == 1 ? accent.shade(0.35) : accent;
        const Rgba text = look == 2 ? greyOf(ink, 0.5) : ink;
        canvas.fillGradient(0, 0, row.width, row.height, 2, fill.shade(-0.2), fill.shade(0.05));
        Finish::bevel(canvas, 0, 0, row.width, row.height, 2, true, 1.0);
        for (int z = 0; z < n; ++z) {
            const double x = zones[z].first, w = zones[z].second - zones[z].first;
            if (z == position) {
                canvas.fillGradient(x + 1.5, 1.5, w - 3, row.height - 3, 1.5, lit.shade(0.25),
                                    lit.shade(-0.2));
                if (look == 1) {
                    canvas.strokeBox(x + 1, 1, w - 2, row.height - 2, 2, accent.shade(0.7));
                }
            } else if (z > 0) {
                cairo_rectangle(cr, x, 2, 1, row.height - 4);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
                cairo_fill(cr);
            }
            if (!labels.empty()) {
                const Rgba labelInk = z == position && look != 2 ? Rgba::hex(0x071a1f) : text;
                canvas.textCentred(x, 0, w, row.height, labels[z],
                                   std::max(7.0, std::min(8.0, row.height * 0.62)), true, labelInk);
            }
        }
    });
}

void drawToggle(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    const StateList states =
        readStates(args, row, {State::Off, State::On}, {{State::Off}, {State::Off, State::On}});
    const Rgba accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    const Rgba cap = args.colour("cap", Rgba::hex(0x3a3e43));
    const Rgba ink = args.colour("ink", Rgba::hex(0xd0d4d8));
    const std::string text = args.text("text");
    const std::string side = args.text("textside", "right");
    const double size = args.number("font", 8, 4, 40);
    // style=lamp: a lamp in a chrome bezel, no key around it.
    const std::string style = args.text("style", "key");
    if (style != "key" && style != "lamp") {
        args.fail("style=... must be key or lamp");
    }
    std::vector<std::string> f;
    int box[4] = {0, 0, row.width, row.height};
    if (args.has("click")) {
        const std::string value = args.text("click");
        if (!args.fields("click", value, 4, f) || !args.fieldInt("click", f[0], 0, row.width, box[0]) ||
            !args.fieldInt("click", f[1], 0, row.height, box[1]) ||
            !args.fieldInt("click", f[2], 1, row.width, box[2]) ||
            !args.fieldInt("click", f[3], 1, row.height, box[3])) {
            return;
        }
    }
    if (side != "left" && side != "right") {
        args.fail("textside=... must be left or right");
    }
    forEachFrame(canvas, row, [&](int frame) {
        const bool on = states[frame] == State::On;
        const double x = box[0], y = box[1], w = box[2], h = box[3];
        const double gap = style == "lamp" ? 3 : 5;
        if (!text.empty()) {
            const double tx = side == "right" ? x + w + gap : x - gap;
            Finish::print(canvas, tx, y + h / 2 - size * 0.36, text, size, true, on ? ink : ink.shade(-0.35),
                          side == "right" ? 0 : 2, style == "lamp" ? 0.0 : 0.6);
        }
        if (style == "lamp") {
            const double r = std::min(w, h) / 2;
            cairo_t* cr = canvas.cr();
            cairo_pattern_t* bezel = cairo_pattern_create_linear(x, y, x + w, y + h);
            cairo_pattern_add_color_stop_rgb(bezel, 0, 0.9, 0.9, 0.88);
            cairo_pattern_add_color_stop_rgb(bezel, 1, 0.25, 0.25, 0.25);
            cairo_arc(cr, x + w / 2, y + h / 2, r, 0, 2 * std::numbers::pi);
            cairo_set_source(cr, bezel);
            cairo_fill(cr);
            cairo_pattern_destroy(bezel);
            lamp(canvas, x + w / 2, y + h / 2, r * 0.62, accent, on);
            return;
        }
        // The key sits in a bezel; pressed in a little when on.
        canvas.fillGradient(x - 2, y - 2, w + 4, h + 4, 4, Rgba::hex(0x0c0d0f), Rgba::hex(0x1c1f22));
        Finish::bevel(canvas, x - 2, y - 2, w + 4, h + 4, 4, true, 1.0);
        const double press = on ? 1 : 0;
        canvas.fillGradient(x, y + press, w, h - press, 3, cap.shade(on ? 0.05 : 0.2), cap.shade(-0.25));
        Finish::bevel(canvas, x, y + press, w, h - press, 3, false, on ? 0.5 : 0.9);
        lamp(canvas, x + w / 2, y + press + (h - press) / 2, std::min(w, h) * 0.18, accent, on);
    });
}

} // namespace lx62::artgen

namespace lx62::artgen {

// A value handle of a graph: a tag with its name and a window for the value text, joined by a
// stem to the anchor point that marks the value. Frames: normal, active (dragged), inactive.
void drawHandle(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    const StateList states = readStates(
        args, row, {State::Normal, State::Active, State::Inactive},
        {{State::Normal}, {State::Normal, State::Active}, {State::Normal, State::Active, State::Inactive}});
    const Rgba accent = args.colour("accent", Rgba::hex(0x5a8cff));
    const Rgba ink = args.colour("ink", Rgba::hex(0xe8ecf4));
    const std::string text = args.text("text");
    auto box = [&](const char* key, int count, int* out) {
        std::vector<std::string> f;
        const std::string value = args.text(key);
        if (!args.fields(key, value, static_cast<size_t>(count), f)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!args.fieldInt(key, f[static_cast<size_t>(i)], 0, 4096, out[i])) {
                return false;
            }
        }
        return true;
    };
    int body[4] = {0, 0, 0, 0}, value[4] = {0, 0, 0, 0}, anchor[2] = {0, 0}, textAt[2] = {0, 0};
    if (!box("body", 4, body) || !box("value", 4, value) || !box("anchor", 2, anchor) ||
        !box("textat", 2, textAt)) {
        return;
    }
    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const State s = states[static_cast<size_t>(frame)];
        const Rgba tone = s == State::Active     ? accent.shade(0.3)
                          : s == State::Inactive ? greyOf(accent, 0.45)
                                                 : accent;
        const Rgba label = s == State::Inactive ? greyOf(ink, 0.5)
                           : s == State::Active ? Rgba::hex(0x0a1020)
                                                : ink;
        const double ax = anchor[0] + 0.5, ay = anchor[1] + 0.5;
        // Stem from the anchor to the nearest point of the tag.
        const double nx =
            std::clamp(ax, static_cast<double>(body[0]), static_cast<double>(body[0] + body[2]));
        const double ny =
            std::clamp(ay, static_cast<double>(body[1]), static_cast<double>(body[1] + body[3]));
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, nx, ny);
        canvas.setColour(tone);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Dark glass with a coloured rim; filled with the colour while dragged.
        const bool active = s == State::Active;
        canvas.fillGradient(body[0], body[1], body[2], body[3], 2,
                            active ? tone.shade(0.2) : tone.shade(-0.55),
                            active ? tone.shade(-0.15) : tone.shade(-0.75));
        canvas.strokeBox(body[0], body[1], body[2], body[3], 2, active ? tone.shade(0.5) : tone);
        canvas.fillGradient(value[0], value[1], value[2] - value[0], value[3] - value[1], 1,
                            Rgba::hex(0x05070c), Rgba::hex(0x10141c));
        Finish::print(canvas, textAt[0], textAt[1], text, 7, true, label, 0, 0.4);
        cairo_arc(cr, ax, ay, 2, 0, 2 * std::numbers::pi);
        canvas.setColour(s == State::Active ? Rgba::hex(0xffffff) : tone.shade(0.5));
        cairo_fill(cr);
    });
}

} // namespace lx62::artgen
