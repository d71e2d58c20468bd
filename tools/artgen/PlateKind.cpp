// Finished panels: painted or brushed metal with grain, an outer bevel, and decorations in table
// order (recessed sections with title plates, display wells, screw heads, silkscreen print, rules
// and glowing outlines); and the sunken display well of value boxes.
#include "tools/artgen/ArtKinds.h"
#include "tools/artgen/Finish.h"

#include <algorithm>
#include <cmath>

namespace lx62::artgen {

namespace {

struct Box
{
    int x = 0, y = 0, w = 1, h = 1;
};

bool readBox(ArtArgs& args, const std::string& key, const std::vector<std::string>& f, Box& box)
{
    return args.fieldInt(key, f[0], -4096, 4096, box.x) && args.fieldInt(key, f[1], -4096, 4096, box.y) &&
           args.fieldInt(key, f[2], 1, 4096, box.w) && args.fieldInt(key, f[3], 1, 4096, box.h);
}

int alignOf(std::string_view a)
{
    return a == "c" ? 1 : a == "r" ? 2 : 0;
}

void wellAt(const ArtCanvas& canvas, double x, double y, double w, double h, const Rgba& fill)
{
    canvas.fillGradient(x, y, w, h, 2, fill.shade(-0.25), fill.shade(0.06));
    Finish::bevel(canvas, x, y, w, h, 2, true, 1.0);
}

} // namespace

void drawPlate(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look)
{
    if (row.frames != 1) {
        args.fail("a plate has one frame");
        return;
    }
    const Rgba fill = args.colour("fill", Rgba::hex(0x2c2f33));
    const Rgba top = args.colour("top", fill.shade(0.08));
    const Rgba bottom = args.colour("bottom", fill.shade(-0.12));
    const std::string texture = args.text("texture", "grain");
    const double strength = args.number("grain", texture == "brushed" ? 0.09 : 0.05, 0, 1);
    const bool bevelled = args.integer("bevel", 1, 0, 1) != 0;
    const Rgba sectionFill = args.colour("sectionfill", fill.shade(-0.25));
    const Rgba ink = args.colour("ink", Rgba::hex(0xd8dadc));
    const Rgba wellFill = args.colour("wellfill", Rgba::hex(0x0e1214));
    // Print, rules and glows may name "accent" as their colour (stacked variants change it).
    const Rgba accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    auto colourField = [&](const std::string& key, const std::string& field, Rgba& out) {
        if (field == "accent") {
            out = accent;
            return true;
        }
        return args.fieldColour(key, field, out);
    };
    if (texture != "grain" && texture != "brushed" && texture != "none") {
        args.fail("texture=... must be grain, brushed or none");
    }
    for (const char* key : {"section", "well", "screw", "print", "rule", "glow"}) {
        args.all(key);
    }
    const double w = row.width, h = row.height;
    canvas.fillGradient(0, 0, w, h, 0, top, bottom);
    if (texture != "none") {
        Finish::grain(canvas, 0, 0, w, h, strength, texture == "brushed", Finish::seedOf(row.name));
    }
    if (bevelled) {
        Finish::bevel(canvas, 0, 0, w, h, 0, false, 0.8);
    }
    cairo_t* cr = canvas.cr();
    for (const auto& [key, value] : row.args) {
        std::vector<std::string> f;
        Box box;
        if (key == "section") {
            // x,y,w,h,title
            if (args.fields(key, value, 5, f) && readBox(args, key, f, box)) {
                Finish::section(canvas, box.x, box.y, box.w, box.h, sectionFill, f[4], ink);
            }
        } else if (key == "well") {
            if (args.fields(key, value, 4, f) && readBox(args, key, f, box)) {
                wellAt(canvas, box.x, box.y, box.w, box.h, wellFill);
            }
        } else if (key == "screw") {
            int x = 0, y = 0;
            if (args.fields(key, value, 2, f) && args.fieldInt(key, f[0], 0, 4096, x) &&
                args.fieldInt(key, f[1], 0, 4096, y)) {
                // Slots at varied angles, as a hand would leave them.
                Finish::screw(canvas, x + 0.5, y + 0.5, 3.5, (x * 37 + y * 11) % 90);
            }
        } else if (key == "print") {
            // x,y,size,colour,align,text: y the top of the capitals, size below 0 for bold, align l/c/r,
            // and a letter spacing for capitals.
            int x = 0, y = 0, size = 0;
            Rgba colour;
            if (!args.fields(key, value, 6, f) || !args.fieldInt(key, f[0], -4096, 4096, x) ||
                !args.fieldInt(key, f[1], -4096, 4096, y) || !args.fieldInt(key, f[2], -200, 200, size) ||
                !colourField(key, f[3], colour)) {
                continue;
            }
            if (std::abs(size) < 4) {
                args.fail("print size must be 4 to 200 pixels (negative for bold)");
                continue;
            }
            if (f[4] != "l" && f[4] != "c" && f[4] != "r") {
                args.fail("print alignment must be l, c or r");
                continue;
            }
            const double spacing = size < 0 && std::abs(size) <= 12 ? 0.8 : 0;
            Finish::print(canvas, x, y, f[5], std::abs(size), size < 0, colour, alignOf(f[4]), spacing);
        } else if (key == "rule" || key == "glow") {
            // x,y,w,h,colour: a filled rule, or a glowing rounded outline.
            Rgba colour;
            if (!args.fields(key, value, 5, f) || !readBox(args, key, f, box) ||
                !colourField(key, f[4], colour)) {
                continue;
            }
            if (key == "rule") {
                canvas.setColour(colour);
                cairo_rectangle(cr, box.x, box.y, box.w, box.h);
                cairo_fill(cr);
            } else {
                for (int spread = 4; spread >= 1; --spread) {
                    Rgba halo = colour;
                    halo.a = colour.a * 0.12 * (5 - spread);
                    canvas.roundedRect(box.x - spread + 0.5, box.y - spread + 0.5, box.w + 2 * spread - 1,
                                       box.h + 2 * spread - 1, 3 + spread);
                    canvas.setColour(halo);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                }
                canvas.strokeBox(box.x, box.y, box.w, box.h, 3, colour);
            }
        }
    }
}

// texts=a,b,... writes one text per frame (a display that shows the chosen item); width=... draws
// the well narrower than its image, from the left, where a layout shows less of the image.
void drawWell(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look)
{
    const double width = args.integer("width", row.width, 1, row.width);
    const Rgba fill = args.colour("fill", Rgba::hex(0x0e1214));
    const Rgba accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    const double size = args.number("font", std::min(9.0, row.height * 0.62), 4, 100);
    const std::string list = args.text("texts");
    std::vector<std::string> texts;
    for (size_t start = 0; start < list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        texts.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    if (!texts.empty() && static_cast<int>(texts.size()) != row.frames) {
        args.fail("texts=... names " + std::to_string(texts.size()) + " texts for " +
                  std::to_string(row.frames) + " frames");
        return;
    }
    const Rgba ink = look == Look::Disabled ? Rgba::hex(0x6a6e72) : accent;
    forEachFrame(canvas, row, [&](int frame) {
        wellAt(canvas, 0, 0, width, row.height, fill);
        if (!texts.empty()) {
            canvas.textCentred(0, 0, width, row.height, texts[static_cast<size_t>(frame)], size, true, ink);
        }
    });
}

} // namespace lx62::artgen
