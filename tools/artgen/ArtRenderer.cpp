#include "tools/artgen/ArtRenderer.h"

#include "tools/artgen/ArtKinds.h"
#include "tools/artgen/DialAngles.h"
#include "tools/artgen/GlyphPainter.h"
#include "tools/artgen/TestArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lx62::artgen {

namespace {


// Text or glyph of a button, tab or icon.
struct Content
{
    std::string text;
    std::string glyph;
    double size = 0;
    bool bold = true;

    static Content read(ArtArgs& args, const ArtRow& row)
    {
        Content content;
        content.text = args.text("text");
        content.glyph = args.text("glyph");
        const double automatic = std::min(row.height * 0.55, 11.0);
        content.size = args.number("font", automatic, 4, 200);
        content.bold = args.integer("bold", 1, 0, 1) != 0;
        if (!content.glyph.empty() && !GlyphPainter::known(content.glyph)) {
            args.fail("unknown glyph \"" + content.glyph + "\" (known: " + GlyphPainter::names() + ")");
        }
        return content;
    }

    void draw(const ArtCanvas& canvas, double x, double y, double w, double h, const Rgba& ink,
              bool lit) const
    {
        if (!glyph.empty()) {
            const double inset = std::max(2.0, std::floor(std::min(w, h) * 0.15));
            GlyphPainter::draw(canvas, glyph, x + inset, y + inset, w - 2 * inset, h - 2 * inset, ink, lit);
        }
        canvas.textCentred(x, y, w, h, text, size, bold, ink);
    }
};

// Face colours of a button-like control.
struct Face
{
    Rgba fill, accent, ink, lit, border;
    double radius = 2;

    static Face read(ArtArgs& args)
    {
        Face face;
        face.fill = args.colour("fill", Rgba::hex(0x484848));
        face.accent = args.colour("accent", Rgba::hex(0x109bbe));
        face.ink = args.colour("ink", Rgba::hex(0xc8c8c8));
        face.lit = args.colour("lit", Rgba::hex(0xffffff));
        face.border = args.colour("border", Rgba::hex(0x141414));
        face.radius = args.number("radius", 2, 0, 100);
        return face;
    }
};

enum class Open
{
    None,
    Left,
    Right,
    Top,
    Bottom
};

// The rounded face of one button or tab frame; the open side runs past the frame so its corners
// are cut off square and its border line falls outside.
void drawFace(const ArtCanvas& canvas, double w, double h, const Face& face, State state, Open open,
              const Content& content)
{
    Rgba base = face.fill;
    Rgba ink = face.ink;
    bool lit = false;
    double shift = 0;
    switch (state) {
    case State::Checked:
        base = face.accent;
        ink = face.lit;
        lit = true;
        break;
    case State::Pressed:
        base = face.fill.shade(-0.3);
        lit = true;
        shift = 1;
        break;
    case State::Disabled:
        base = face.fill.mix(Rgba::hex(0x2a2a2a), 0.6);
        ink = face.ink.mix(base, 0.6);
        break;
    default:
        break;
    }
    const double extra = open == Open::None ? 0 : face.radius + 1;
    double x = 0, y = 0, fw = w, fh = h;
    if (open == Open::Left) {
        x -= extra;
        fw += extra;
    } else if (open == Open::Right) {
        fw += extra;
    } else if (open == Open::Top) {
        y -= extra;
        fh += extra;
    } else if (open == Open::Bottom) {
        fh += extra;
    }
    const Rgba top = state == State::Pressed ? base : base.shade(0.15);
    const Rgba bottom = state == State::Pressed ? base.shade(0.08) : base.shade(-0.2);
    canvas.fillGradient(x, y, fw, fh, face.radius, top, bottom);
    canvas.strokeBox(x, y, fw, fh, face.radius, face.border);
    content.draw(canvas, shift, shift, w, h, ink, lit);
}

void drawButtonLike(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Open open)
{
    const StateList states =
        readStates(args, row, {State::Normal, State::Checked, State::Pressed, State::Disabled},
                   {{State::Normal},
                    {State::Normal, State::Pressed},
                    {State::Normal, State::Checked, State::Pressed},
                    {State::Normal, State::Checked, State::Pressed, State::Disabled}});
    const Face face = Face::read(args);
    const Content content = Content::read(args, row);
    forEachFrame(canvas, row, [&](int frame) {
        drawFace(canvas, row.width, row.height, face, states[frame], open, content);
    });
}

void drawButton(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    drawButtonLike(canvas, row, args, Open::None);
}

void drawTab(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const std::string side = args.text("open", "left");
    Open open = Open::Left;
    if (side == "right") {
        open = Open::Right;
    } else if (side == "top") {
        open = Open::Top;
    } else if (side == "bottom") {
        open = Open::Bottom;
    } else if (side != "left") {
        args.fail("open=... must be left, right, top or bottom");
    }
    drawButtonLike(canvas, row, args, open);
}

void drawPanel(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    if (row.frames != 1) {
        args.fail("a panel has one frame");
    }
    const Rgba fill = args.colour("fill", Rgba::hex(0x333333));
    const Rgba top = args.colour("top", fill);
    const Rgba bottom = args.colour("bottom", args.has("top") ? top : fill);
    const double radius = args.number("radius", 0, 0, 1000);
    const bool hasBorder = args.has("border");
    const Rgba border = args.colour("border", Rgba::hex(0x000000));
    const std::string sides = args.text("sides", "ltrb");
    if (sides.empty() || sides.find_first_not_of("ltrb") != std::string::npos) {
        args.fail("sides=... takes the letters l, t, r and b");
    }
    // Decorations are drawn in table order, so a later label sits on an earlier rectangle.
    args.all("rect");
    args.all("outline");
    args.all("label");

    const double w = row.width;
    const double h = row.height;
    canvas.fillGradient(0, 0, w, h, radius, top, bottom);
    if (hasBorder) {
        if (sides.size() == 4 || radius > 0) {
            canvas.strokeBox(0, 0, w, h, radius, border);
        } else {
            cairo_t* cr = canvas.cr();
            canvas.setColour(border);
            for (char side : sides) {
                if (side == 'l') {
                    cairo_rectangle(cr, 0, 0, 1, h);
                } else if (side == 'r') {
                    cairo_rectangle(cr, w - 1, 0, 1, h);
                } else if (side == 't') {
                    cairo_rectangle(cr, 0, 0, w, 1);
                } else {
                    cairo_rectangle(cr, 0, h - 1, w, 1);
                }
            }
            cairo_fill(cr);
        }
    }
    for (const auto& [key, value] : row.args) {
        std::vector<std::string> f;
        if (key == "rect" || key == "outline") {
            int x = 0, y = 0, rw = 0, rh = 0;
            Rgba colour;
            if (!args.fields(key, value, 5, f) || !args.fieldInt(key, f[0], -4096, 4096, x) ||
                !args.fieldInt(key, f[1], -4096, 4096, y) || !args.fieldInt(key, f[2], 1, 4096, rw) ||
                !args.fieldInt(key, f[3], 1, 4096, rh) || !args.fieldColour(key, f[4], colour)) {
                continue;
            }
            if (key == "rect") {
                canvas.setColour(colour);
                cairo_rectangle(canvas.cr(), x, y, rw, rh);
                cairo_fill(canvas.cr());
            } else {
                canvas.strokeBox(x, y, rw, rh, 0, colour);
            }
        } else if (key == "label") {
            // x,y,size,colour,text with y the top of the capitals; a size below 0 asks for bold.
            int x = 0, y = 0, size = 0;
            Rgba colour;
            if (!args.fields(key, value, 5, f) || !args.fieldInt(key, f[0], -4096, 4096, x) ||
                !args.fieldInt(key, f[1], -4096, 4096, y) || !args.fieldInt(key, f[2], -200, 200, size) ||
                !args.fieldColour(key, f[3], colour)) {
                continue;
            }
            if (std::abs(size) < 4) {
                args.fail("label size must be 4 to 200 pixels (negative for bold)");
                continue;
            }
            canvas.textAt(x, y, f[4], std::abs(size), size < 0, colour);
        }
    }
}

// The plain knob of the mixer: a shaded ball with a pointer line (the finished knob is "dial").
void drawKnob(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const Rgba body = args.colour("body", Rgba::hex(0xdcdcdc));
    const Rgba edge = args.colour("edge", Rgba::hex(0x5a5a5a));
    const Rgba pointer = args.colour("pointer", Rgba::hex(0x1a1a1a));
    const DialAngles angles{args.number("start", 45, -360, 720), args.number("end", 315, -360, 720)};

    const double cx = row.width / 2.0;
    const double cy = row.height / 2.0;
    const double radius = std::min(row.width, row.height) / 2.0 - 0.5;
    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const double angle = angles.atFrame(frame, row.frames);

        cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
        canvas.setColour(edge);
        cairo_fill(cr);
        // Light from the top left.
        cairo_pattern_t* shine =
            cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius);
        const Rgba light = body.shade(0.35);
        const Rgba dark = body.shade(-0.25);
        cairo_pattern_add_color_stop_rgba(shine, 0, light.r, light.g, light.b, light.a);
        cairo_pattern_add_color_stop_rgba(shine, 1, dark.r, dark.g, dark.b, dark.a);
        cairo_arc(cr, cx, cy, radius - 1, 0, 2 * std::numbers::pi);
        cairo_set_source(cr, shine);
        cairo_fill(cr);
        cairo_pattern_destroy(shine);

        const double dx = DialAngles::dx(angle);
        const double dy = DialAngles::dy(angle);
        cairo_move_to(cr, cx + dx * radius * 0.3, cy + dy * radius * 0.3);
        cairo_line_to(cr, cx + dx * (radius - 2), cy + dy * (radius - 2));
        cairo_set_line_width(cr, std::max(1.5, radius * 0.16));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        canvas.setColour(pointer);
        cairo_stroke(cr);
    });
}

void drawFader(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const StateList states = readStates(args, row, {State::Normal, State::Pressed},
                                        {{State::Normal}, {State::Normal, State::Pressed}});
    const Rgba cap = args.colour("cap", Rgba::hex(0xbdbdbd));
    const Rgba mark = args.colour("mark", Rgba::hex(0x1a1a1a));
    const Rgba border = args.colour("border", Rgba::hex(0x101010));
    const double radius = args.number("radius", 2, 0, 100);
    const double w = row.width;
    const double h = row.height;
    forEachFrame(canvas, row, [&](int frame) {
        const Rgba base = states[frame] == State::Pressed ? cap.shade(0.2) : cap;
        canvas.fillGradient(0, 0, w, h, radius, base.shade(0.3), base.shade(-0.3));
        canvas.strokeBox(0, 0, w, h, radius, border);
        canvas.setColour(mark);
        cairo_rectangle(canvas.cr(), 2, std::floor(h / 2), w - 4, 1);
        cairo_fill(canvas.cr());
    });
}

// Segments run along the meter from its foot: up from the bottom row, down from the top row, or
// right from the left column; the over block sits at the far end.
void drawMeter(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const std::string direction = args.text("direction", "up");
    if (direction != "up" && direction != "down" && direction != "right") {
        args.fail("direction=... must be up, down or right");
    }
    const bool across = direction == "right";
    const int length = across ? row.width : row.height;
    const int thickness = across ? row.height : row.width;
    const int pitch = args.integer("pitch", 2, 1, 64);
    const int lit = args.integer("lit", std::max(1, pitch - 1), 1, 64);
    const int over = args.integer("over", 0, 0, length);
    // Room at the far end for the over indicator and one gap before it.
    const int room = over > 0 ? over + pitch - lit : 0;
    const int fitting = std::max(1, (length - room + pitch - lit) / pitch);
    const int segments = args.integer("segments", fitting, 1, length);
    const Rgba low = args.colour("low", Rgba::hex(0x2bd04a));
    const Rgba mid = args.colour("mid", Rgba::hex(0xe8d02a));
    const Rgba high = args.colour("high", Rgba::hex(0xf04020));
    const Rgba overColour = args.colour("overcolour", high);
    const Rgba off = args.colour("off", Rgba::hex(0x2a2a2a));
    const int midFrom = args.integer("midfrom", segments * 7 / 10, 0, segments);
    const int highFrom = args.integer("highfrom", segments * 9 / 10, 0, segments);
    if (lit > pitch) {
        args.fail("lit=... cannot exceed pitch=...");
        return;
    }
    if (segments > fitting) {
        args.fail(std::to_string(segments) + " segments do not fit " + std::to_string(length) + " pixels");
        return;
    }
    cairo_t* cr = canvas.cr();
    // A stretch [from, from + size) along the meter, measured from its foot.
    auto stretch = [&](int from, int size) {
        if (across) {
            cairo_rectangle(cr, from, 0, size, thickness);
        } else if (direction == "down") {
            cairo_rectangle(cr, 0, from, thickness, size);
        } else {
            cairo_rectangle(cr, 0, length - from - size, thickness, size);
        }
    };
    forEachFrame(canvas, row, [&](int frame) {
        // One frame is the fully lit meter; a film strip runs from dark to fully lit.
        const bool strip = row.frames > 1;
        const int litCount =
            strip ? static_cast<int>(std::lround(static_cast<double>(frame) * segments / (row.frames - 1)))
                  : segments;
        const bool overLit = !strip || frame == row.frames - 1;
        for (int s = 0; s < segments; ++s) {
            const Rgba colour = s >= litCount ? off : s >= highFrom ? high : s >= midFrom ? mid : low;
            canvas.setColour(colour);
            stretch(s * pitch, lit);
            cairo_fill(cr);
        }
        if (over > 0) {
            canvas.setColour(overLit ? overColour : off);
            stretch(length - over, over);
            cairo_fill(cr);
        }
    });
}

void drawLed(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const StateList states =
        readStates(args, row, {State::On, State::Off}, {{State::On}, {State::Off, State::On}});
    const Rgba colour = args.colour("colour", Rgba::hex(0xff3a20));
    const Rgba off = args.colour("off", colour.shade(-0.7));
    const double cx = row.width / 2.0;
    const double cy = row.height / 2.0;
    const double radius = std::min(row.width, row.height) / 2.0;
    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const bool on = states[frame] == State::On;
        const Rgba base = on ? colour : off;
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
        const Rgba centre = on ? base.shade(0.6) : base.shade(0.1);
        cairo_pattern_add_color_stop_rgba(glow, 0, centre.r, centre.g, centre.b, centre.a);
        cairo_pattern_add_color_stop_rgba(glow, 1, base.r, base.g, base.b, base.a);
        cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    });
}

void drawIcon(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    // A checked frame shows the glyph's own lit form (an open folder).
    const StateList states = readStates(args, row, {State::Normal, State::Disabled, State::Checked},
                                        {{State::Normal}, {State::Normal, State::Disabled}});
    const bool plate = args.has("fill");
    const Rgba fill = args.colour("fill", Rgba::hex(0x2a2a2a));
    const bool hasBorder = args.has("border");
    const Rgba border = args.colour("border", Rgba::hex(0x000000));
    const double radius = args.number("radius", 0, 0, 1000);
    const Rgba ink = args.colour("ink", Rgba::hex(0xd0d0d0));
    const Content content = Content::read(args, row);
    forEachFrame(canvas, row, [&](int frame) {
        const bool disabled = states[frame] == State::Disabled;
        if (plate) {
            const Rgba base = disabled ? fill.mix(Rgba::hex(0x2a2a2a), 0.6) : fill;
            canvas.fillGradient(0, 0, row.width, row.height, radius, base.shade(0.1), base.shade(-0.15));
        }
        if (hasBorder) {
            canvas.strokeBox(0, 0, row.width, row.height, radius, border);
        }
        const Rgba shown = disabled ? ink.mix(plate ? fill : Rgba::hex(0x2a2a2a), 0.6) : ink;
        content.draw(canvas, 0, 0, row.width, row.height, shown, states[frame] == State::Checked);
    });
}

void drawItem(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const StateList states = readStates(args, row, {State::Normal, State::Highlight, State::Inactive},
                                        {{State::Normal},
                                         {State::Normal, State::Highlight},
                                         {State::Normal, State::Highlight, State::Inactive}});
    const Rgba fill = args.colour("fill", Rgba::hex(0x000000));
    const Rgba highlight = args.colour("highlight", Rgba::hex(0x109bbe));
    const Rgba inactive = args.colour("inactive", Rgba::hex(0x4a4a4a));
    const bool hasLine = args.has("line");
    const Rgba lineColour = args.colour("line", Rgba::hex(0x000000));
    forEachFrame(canvas, row, [&](int frame) {
        const State state = states[frame];
        canvas.setColour(state == State::Highlight ? highlight : state == State::Inactive ? inactive : fill);
        cairo_paint(canvas.cr());
        if (hasLine) {
            canvas.setColour(lineColour);
            cairo_rectangle(canvas.cr(), 0, row.height - 1, row.width, 1);
            cairo_fill(canvas.cr());
        }
    });
}

struct FontLook
{
    Rgba ink;
    double size = 0;
    bool bold = false;
    bool filled = false;
    Rgba fill;

    static FontLook read(ArtArgs& args, const ArtRow& row)
    {
        FontLook look;
        // Stacked variants recolour a font through its accent.
        look.ink = args.colour("ink", args.colour("accent", Rgba::hex(0xe0e0e0)));
        look.size = args.number("font", std::max(4.0, row.height * 0.9), 4, 200);
        look.bold = args.integer("bold", 0, 0, 1) != 0;
        look.filled = args.has("fill");
        look.fill = args.colour("fill", Rgba::hex(0x000000));
        return look;
    }

    void cell(const ArtCanvas& canvas, double x, double y, double w, double h, char c) const
    {
        if (filled) {
            canvas.setColour(fill);
            cairo_rectangle(canvas.cr(), x, y, w, h);
            cairo_fill(canvas.cr());
        }
        if (c > ' ' && c < 0x7F) {
            cairo_save(canvas.cr());
            cairo_rectangle(canvas.cr(), x, y, w, h);
            cairo_clip(canvas.cr());
            canvas.glyphCentred(x, y, w, h, std::string(1, c), size, bold, ink);
            cairo_restore(canvas.cr());
        }
    }
};

void drawFont(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const std::string chars = args.text("chars");
    const FontLook look = FontLook::read(args, row);
    if (static_cast<int>(chars.size()) != row.frames) {
        args.fail("chars=... names " + std::to_string(chars.size()) + " characters for " +
                  std::to_string(row.frames) + " frames");
        return;
    }
    for (int frame = 0; frame < row.frames; ++frame) {
        look.cell(canvas, 0, static_cast<double>(frame) * row.height, row.width, row.height, chars[frame]);
    }
}

void drawAsciiFont(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args)
{
    const int columns = args.integer("columns", 8, 1, 16);
    const FontLook look = FontLook::read(args, row);
    if (row.frames != 16) {
        args.fail("an asciifont has 16 rows (frames)");
        return;
    }
    for (int column = 0; column < columns; ++column) {
        for (int r = 0; r < 16; ++r) {
            look.cell(canvas, static_cast<double>(column) * row.width, static_cast<double>(r) * row.height,
                      row.width, row.height, static_cast<char>(column * 16 + r));
        }
    }
}

using KindFn = void (*)(const ArtCanvas&, const ArtRow&, ArtArgs&, Look);

// Kinds drawn once and turned into each look by a colour transform.
template <void (*Draw)(const ArtCanvas&, const ArtRow&, ArtArgs&)>
void once(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    Draw(canvas, row, args);
}

struct Kind
{
    std::string_view name;
    KindFn draw;
    // Draws each colour column in its look itself.
    bool ownLooks = false;
};

constexpr Kind kKinds[] = {
    {"panel", once<drawPanel>},
    {"button", once<drawButton>},
    {"tab", once<drawTab>},
    {"knob", once<drawKnob>},
    {"fader", once<drawFader>},
    {"meter", once<drawMeter>},
    {"led", once<drawLed>},
    {"icon", once<drawIcon>},
    {"item", once<drawItem>},
    {"font", once<drawFont>},
    {"asciifont", once<drawAsciiFont>},
    {"dial", drawDial, true},
    {"marker", drawMarker, true},
    {"segswitch", drawSegmentSwitch, true},
    {"toggle", drawToggle, true},
    {"handle", drawHandle, true},
    {"graph", drawGraph, true},
    {"plate", drawPlate, true},
    {"well", drawWell, true},
};

const Kind* findKind(std::string_view name)
{
    for (const Kind& kind : kKinds) {
        if (kind.name == name) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

bool ArtRenderer::knownKind(std::string_view kind)
{
    return kind == "crop" || findKind(kind) != nullptr;
}

namespace {

bool readLooks(ArtArgs& args, std::vector<Look>& looks)
{
    looks.clear();
    const std::string given = args.text("looks", "normal");
    size_t start = 0;
    while (start <= given.size()) {
        const size_t comma = std::min(given.find(',', start), given.size());
        const std::string_view name = std::string_view(given).substr(start, comma - start);
        if (name == "normal") {
            looks.push_back(Look::Normal);
        } else if (name == "highlight") {
            looks.push_back(Look::Highlight);
        } else if (name == "disabled") {
            looks.push_back(Look::Disabled);
        } else if (name == "edited") {
            looks.push_back(Look::Edited);
        } else {
            args.fail("looks=... takes normal, highlight, disabled and edited, not \"" + std::string(name) +
                      "\"");
            return false;
        }
        start = comma + 1;
    }
    return true;
}

uint32_t* rowOf(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

uint32_t premultipliedKey(const Rgba& key)
{
    auto channel = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return 0xFF000000u | channel(key.r) << 16 | channel(key.g) << 8 | channel(key.b);
}

// One premultiplied pixel in a look: brighter when highlighted, grey and darker when disabled.
uint32_t inLook(uint32_t p, Look look)
{
    if (look == Look::Normal) {
        return p;
    }
    const uint32_t a = p >> 24;
    const double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    double out[3];
    if (look == Look::Highlight || look == Look::Edited) {
        const double towards = a;
        out[0] = r + (towards - r) * 0.3;
        out[1] = g + (towards - g) * 0.3;
        out[2] = b + (towards - b) * 0.3;
    } else {
        const double grey = (r * 0.3 + g * 0.59 + b * 0.11) * 0.55;
        out[0] = out[1] = out[2] = grey;
    }
    auto c = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return a << 24 | c(out[0]) << 16 | c(out[1]) << 8 | c(out[2]);
}

void paintTest(ArtCanvas& canvas, const ArtRow& row, int columns, bool keyed, const Rgba& key)
{
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int column = 0; column < columns; ++column) {
        for (int frame = 0; frame < row.frames; ++frame) {
            const double x = static_cast<double>(column) * row.width;
            const double y = static_cast<double>(frame) * row.height;
            if (keyed) {
                canvas.setColour(key);
                cairo_rectangle(cr, x, y, row.width, row.height);
                cairo_fill(cr);
            }
            const double inset = keyed && row.width > 2 && row.height > 2 ? 1 : 0;
            canvas.setColour(Rgba::hex(testArtColour(row.name, frame, column)));
            cairo_rectangle(cr, x + inset, y + inset, row.width - 2 * inset, row.height - 2 * inset);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// One image without stacked variants.
std::unique_ptr<ArtCanvas> renderOne(const ArtRow& row, std::string& error, ArtMode mode)
{
    const Kind* kind = findKind(row.kind);
    if (!kind) {
        std::string known;
        for (const Kind& k : kKinds) {
            known += (known.empty() ? "" : ", ") + std::string(k.name);
        }
        error = "unknown kind \"" + row.kind + "\" (" + known + ")";
        return nullptr;
    }
    ArtArgs args(row);
    const bool ownColumns = row.kind == "asciifont";
    std::vector<Look> looks;
    if (!ownColumns) {
        readLooks(args, looks);
    }
    const int columns = ownColumns ? args.integer("columns", 8, 1, 16) : static_cast<int>(looks.size());
    const bool keyed = args.has("key");
    const Rgba key = args.colour("key", Rgba::hex(0xff00ff));
    const long long width = static_cast<long long>(row.width) * std::max(columns, 1);
    if (width > ArtTable::kMaxSide || width * row.height * row.frames > ArtTable::kMaxPixels) {
        error = "image \"" + row.name + "\" is too large with its colour columns";
        return nullptr;
    }
    auto canvas = std::make_unique<ArtCanvas>(static_cast<int>(width), row.height * row.frames);
    if (!canvas->ok()) {
        error = "cannot create a " + std::to_string(width) + " x " + std::to_string(row.height * row.frames) +
                " image";
        return nullptr;
    }
    // Empty pixels take the key; partly covered ones keep their alpha, so keyed copies show no
    // fringe of the key colour.
    const uint32_t keyPixel = premultipliedKey(key);
    auto fillKey = [&](const ArtCanvas& target) {
        if (!keyed) {
            return;
        }
        cairo_surface_flush(target.surface());
        const int w = cairo_image_surface_get_width(target.surface());
        const int h = cairo_image_surface_get_height(target.surface());
        for (int y = 0; y < h; ++y) {
            uint32_t* line = rowOf(target.surface(), y);
            for (int x = 0; x < w; ++x) {
                if ((line[x] >> 24) == 0) {
                    line[x] = keyPixel;
                }
            }
        }
        cairo_surface_mark_dirty(target.surface());
    };
    if (ownColumns) {
        kind->draw(*canvas, row, args, Look::Normal);
        fillKey(*canvas);
    } else {
        ArtCanvas first(row.width, row.height * row.frames);
        if (!first.ok()) {
            error = "cannot create a " + std::to_string(row.width) + " x " +
                    std::to_string(row.height * row.frames) + " image";
            return nullptr;
        }
        cairo_surface_flush(canvas->surface());
        for (size_t c = 0; c < looks.size(); ++c) {
            // Kinds with their own looks draw every column; the others are drawn once.
            if (kind->ownLooks || c == 0) {
                if (c > 0) {
                    cairo_save(first.cr());
                    cairo_set_operator(first.cr(), CAIRO_OPERATOR_CLEAR);
                    cairo_paint(first.cr());
                    cairo_restore(first.cr());
                }
                kind->draw(first, row, args, looks[c]);
                fillKey(first);
                cairo_surface_flush(first.surface());
            }
            for (int y = 0; y < row.height * row.frames; ++y) {
                const uint32_t* in = rowOf(first.surface(), y);
                uint32_t* out = rowOf(canvas->surface(), y) + c * static_cast<size_t>(row.width);
                for (int x = 0; x < row.width; ++x) {
                    const uint32_t p = in[x];
                    out[x] = kind->ownLooks || (keyed && p == keyPixel) ? p : inLook(p, looks[c]);
                }
            }
        }
        cairo_surface_mark_dirty(canvas->surface());
    }
    if (!args.finish(error)) {
        return nullptr;
    }
    if (mode == ArtMode::Test) {
        paintTest(*canvas, row, columns, keyed, key);
    }
    cairo_surface_flush(canvas->surface());
    if (!canvas->ok()) {
        error = "drawing failed: " + std::string(cairo_status_to_string(cairo_status(canvas->cr())));
        return nullptr;
    }
    return canvas;
}

} // namespace

// variants=#RRGGBB,... stacks one copy of the whole image per colour, top to bottom, each drawn with
// that colour as its accent=... (or the argument variantkey=... names); in test mode the frames
// count on through the copies.
std::unique_ptr<ArtCanvas> ArtRenderer::render(const ArtRow& row, std::string& error, ArtMode mode)
{
    std::vector<std::string> variants;
    std::string variantKey = "accent";
    ArtRow plain = row;
    plain.args.clear();
    for (const auto& arg : row.args) {
        if (arg.first == "variantkey") {
            variantKey = arg.second;
            continue;
        }
        if (arg.first != "variants") {
            plain.args.push_back(arg);
            continue;
        }
        if (!variants.empty()) {
            error = "argument \"variants\" given twice";
            return nullptr;
        }
        for (size_t start = 0; start <= arg.second.size();) {
            const size_t comma = std::min(arg.second.find(',', start), arg.second.size());
            variants.push_back(arg.second.substr(start, comma - start));
            start = comma + 1;
        }
    }
    if (variants.empty()) {
        return renderOne(row, error, mode);
    }
    const long long height =
        static_cast<long long>(row.height) * row.frames * static_cast<long long>(variants.size());
    if (height > ArtTable::kMaxImageHeight || height * row.width > ArtTable::kMaxPixels) {
        error = "image \"" + row.name + "\" is too large with its variants";
        return nullptr;
    }
    std::vector<std::unique_ptr<ArtCanvas>> parts;
    for (const std::string& colour : variants) {
        Rgba parsed;
        if (!Rgba::parse(colour, parsed)) {
            error = "argument \"variants\": \"" + colour + "\" is not a colour (#RRGGBB or #RRGGBBAA)";
            return nullptr;
        }
        ArtRow one = plain;
        std::erase_if(one.args, [&](const auto& arg) { return arg.first == variantKey; });
        one.args.emplace_back(variantKey, colour);
        auto part = renderOne(one, error, ArtMode::Normal);
        if (!part) {
            return nullptr;
        }
        parts.push_back(std::move(part));
    }
    const int width = cairo_image_surface_get_width(parts[0]->surface());
    const int partHeight = cairo_image_surface_get_height(parts[0]->surface());
    auto canvas = std::make_unique<ArtCanvas>(width, partHeight * static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        cairo_set_source_surface(canvas->cr(), parts[i]->surface(), 0, static_cast<double>(i) * partHeight);
        cairo_paint(canvas->cr());
    }
    if (mode == ArtMode::Test) {
        ArtRow counted = plain;
        counted.frames = row.frames * static_cast<int>(variants.size());
        ArtArgs args(plain);
        const bool keyed = args.has("key");
        paintTest(*canvas, counted, width / row.width, keyed, args.colour("key", Rgba::hex(0xff00ff)));
    }
    cairo_surface_flush(canvas->surface());
    if (!canvas->ok()) {
        error = "drawing failed: " + std::string(cairo_status_to_string(cairo_status(canvas->cr())));
        return nullptr;
    }
    return canvas;
}

namespace {

// A crop: from=<name> at=x,y; the piece keeps the source's pixels, frames and columns cut alike.
std::unique_ptr<ArtCanvas> cropOf(const ArtRow& row, const ArtCanvas& source, std::string& error)
{
    ArtArgs args(row);
    args.text("from");
    const std::string at = args.text("at", "0,0");
    std::vector<std::string> f;
    int x = 0, y = 0;
    if (args.fields("at", at, 2, f)) {
        args.fieldInt("at", f[0], 0, ArtTable::kMaxSide, x);
        args.fieldInt("at", f[1], 0, ArtTable::kMaxImageHeight, y);
    }
    if (!args.finish(error)) {
        return nullptr;
    }
    const int sw = cairo_image_surface_get_width(source.surface());
    const int sh = cairo_image_surface_get_height(source.surface());
    if (x + row.width > sw || y + row.height * row.frames > sh) {
        error = "the crop runs outside its source image";
        return nullptr;
    }
    auto canvas = std::make_unique<ArtCanvas>(row.width, row.height * row.frames);
    cairo_set_source_surface(canvas->cr(), source.surface(), -x, -y);
    cairo_set_operator(canvas->cr(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas->cr());
    cairo_surface_flush(canvas->surface());
    return canvas;
}

} // namespace

std::vector<std::unique_ptr<ArtCanvas>>
ArtRenderer::renderTable(const std::vector<ArtRow>& rows, std::string& error, size_t& failedRow, ArtMode mode)
{
    std::vector<std::unique_ptr<ArtCanvas>> canvases(rows.size());
    auto fail = [&](size_t i) {
        failedRow = i;
        canvases.clear();
        return std::move(canvases);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != "crop") {
            canvases[i] = render(rows[i], error, mode);
            if (!canvases[i]) {
                return fail(i);
            }
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != "crop") {
            continue;
        }
        std::string from;
        for (const auto& [key, value] : rows[i].args) {
            if (key == "from") {
                from = value;
            }
        }
        const auto source =
            std::find_if(rows.begin(), rows.end(), [&](const ArtRow& r) { return r.name == from; });
        if (source == rows.end() || source->kind == "crop") {
            error = "from=... must name an image of the table that is not a crop itself";
            return fail(i);
        }
        canvases[i] = cropOf(rows[i], *canvases[static_cast<size_t>(source - rows.begin())], error);
        if (!canvases[i]) {
            return fail(i);
        }
        if (mode == ArtMode::Test) {
            paintTest(*canvases[i], rows[i], 1, false, Rgba{});
        }
    }
    return canvases;
}

} // namespace lx62::artgen
