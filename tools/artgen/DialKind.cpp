// The finished knob: a film strip of a knob turning about its own centre inside a larger cell,
// with cast shadow, tick scale, value arc, knurled skirt, cap with a top highlight and a pointer;
// optionally a value bar (the Morph knob's indicator along its bottom edge).
#include "tools/artgen/ArtKinds.h"
#include "tools/artgen/DialAngles.h"
#include "tools/artgen/Finish.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx62::artgen {

namespace {


struct DialLook
{
    Rgba cap, skirt, pointer, arc, scale, groove;
    bool glow = false;
};

DialLook lookFor(Look look, const Rgba& cap, const Rgba& skirt, const Rgba& pointer, const Rgba& accent,
                 const Rgba& edited, const Rgba& scale)
{
    DialLook d{cap, skirt, pointer, accent, scale, Rgba{0, 0, 0, 0.55}};
    switch (look) {
    case Look::Highlight:
        d.arc = accent.shade(0.35);
        d.pointer = pointer.mix(accent.shade(0.6), 0.5);
        d.glow = true;
        break;
    case Look::Edited:
        d.arc = edited;
        break;
    case Look::Disabled: {
        auto grey = [](const Rgba& c, double dim) {
            const double v = (c.r * 0.3 + c.g * 0.59 + c.b * 0.11) * dim;
            return Rgba{v, v, v, c.a};
        };
        d.cap = grey(cap, 0.8);
        d.skirt = grey(skirt, 0.8);
        d.pointer = grey(pointer, 0.55);
        d.arc = grey(accent, 0.5);
        d.scale = grey(scale, 0.55);
        break;
    }
    case Look::Normal:
        break;
    }
    return d;
}

void strokeArc(cairo_t* cr, double cx, double cy, double r, double from, double to, double width,
               const Rgba& colour)
{
    if (to <= from) {
        return;
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, DialAngles::cairoAngle(from), DialAngles::cairoAngle(to));
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_stroke(cr);
}

void radialLine(cairo_t* cr, double cx, double cy, double degrees, double r0, double r1)
{
    const double dx = DialAngles::dx(degrees), dy = DialAngles::dy(degrees);
    cairo_move_to(cr, cx + dx * r0, cy + dy * r0);
    cairo_line_to(cr, cx + dx * r1, cy + dy * r1);
}

} // namespace

void drawDial(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look)
{
    const DialAngles angles{args.number("start", 30, -360, 720), args.number("end", 330, -360, 720)};
    const double cx = args.number("cx", row.width / 2.0, 0, row.width);
    const double cy = args.number("cy", row.height / 2.0, 0, row.height);
    const double room = std::min({cx, cy, row.width - cx, row.height - cy});
    const int ticks = args.integer("scale", 11, 0, 200);
    const bool withArc = args.integer("arc", 1, 0, 1) != 0;
    // A centred knob's arc grows from the middle of the range.
    const bool bipolar = args.integer("bipolar", 0, 0, 1) != 0;
    const double autoRadius = std::max(3.0, ticks > 0 ? room * 0.62 : withArc ? room * 0.8 : room - 1);
    const double radius = args.number("radius", autoRadius, 2, 2000);
    const Rgba cap = args.colour("cap", Rgba::hex(0x34373b));
    const Rgba skirt = args.colour("skirt", cap.shade(-0.45));
    const Rgba pointer = args.colour("pointer", Rgba::hex(0xf4efe2));
    const Rgba accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    const Rgba edited = args.colour("edited", Rgba::hex(0xf0a030));
    const Rgba scale = args.colour("scalecolour", Rgba::hex(0xc4c8cc));
    // Where the pointer starts, as a fraction of the cap: a magnified knob whose centre stands in for
    // a small one runs its pointer nearly to the middle.
    const double pointerFrom = args.number("pointerfrom", 0.3, 0, 0.9);
    const DialLook colours = lookFor(look, cap, skirt, pointer, accent, edited, scale);
    bool hasBar = false;
    double bar[4] = {0, 0, 0, 0};
    if (args.has("bar")) {
        std::vector<std::string> f;
        int v[4] = {0, 0, 0, 0};
        const std::string value = args.text("bar");
        hasBar = args.fields("bar", value, 4, f) && args.fieldInt("bar", f[0], 0, row.width, v[0]) &&
                 args.fieldInt("bar", f[1], 0, row.height, v[1]) &&
                 args.fieldInt("bar", f[2], 1, row.width, v[2]) &&
                 args.fieldInt("bar", f[3], 1, row.height, v[3]);
        for (int i = 0; i < 4; ++i) {
            bar[i] = v[i];
        }
    }
    const bool small = radius < 9;
    const double arcRadius = radius + std::max(2.0, radius * 0.12);
    const double arcWidth = std::max(1.5, radius * 0.09);
    const double tickIn = arcRadius + std::max(2.5, radius * 0.12);
    const double tickOut = tickIn + std::max(2.5, radius * 0.16);
    const double capRadius = small ? radius - 0.5 : radius * 0.78;

    cairo_t* cr = canvas.cr();
    forEachFrame(canvas, row, [&](int frame) {
        const double angle = angles.atFrame(frame, row.frames);
        const double lo = std::min(angles.start, angles.end), hi = std::max(angles.start, angles.end);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

        if (!small) {
            Finish::castShadow(canvas, cx, cy, radius, radius * 0.22);
        }
        if (ticks > 0 && !small) {
            cairo_set_source_rgba(cr, colours.scale.r, colours.scale.g, colours.scale.b, colours.scale.a);
            for (int i = 0; i < ticks; ++i) {
                const double a = angles.atFrame(i, ticks);
                const bool major = i == 0 || i == ticks - 1 || (ticks % 2 == 1 && i == ticks / 2);
                radialLine(cr, cx, cy, a, tickIn, major ? tickOut : tickIn + (tickOut - tickIn) * 0.6);
                cairo_set_line_width(cr, major ? 1.4 : 1.0);
                cairo_stroke(cr);
            }
        }
        if (withArc && !small) {
            strokeArc(cr, cx, cy, arcRadius, lo, hi, arcWidth + 1, colours.groove);
            const double origin = bipolar ? (angles.start + angles.end) / 2 : angles.start;
            const double from = std::min(origin, angle);
            const double to = std::max(origin, angle);
            if (colours.glow) {
                Rgba halo = colours.arc;
                halo.a = 0.35;
                strokeArc(cr, cx, cy, arcRadius, from, to, arcWidth + 3, halo);
            }
            strokeArc(cr, cx, cy, arcRadius, from, to, arcWidth, colours.arc);
        }

        // Skirt with a knurled edge.
        cairo_pattern_t* body =
            cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
        const Rgba skirtLight = colours.skirt.shade(0.3), skirtDark = colours.skirt.shade(-0.4);
        cairo_pattern_add_color_stop_rgb(body, 0, skirtLight.r, skirtLight.g, skirtLight.b);
        cairo_pattern_add_color_stop_rgb(body, 1, skirtDark.r, skirtDark.g, skirtDark.b);
        cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
        cairo_set_source(cr, body);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(body);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (!small) {
            const int knurls = std::max(24, static_cast<int>(radius * 2.4));
            cairo_set_line_width(cr, 1);
            for (int k = 0; k < knurls; ++k) {
                const double a = angle + 360.0 * k / knurls;
                radialLine(cr, cx, cy, a, capRadius + 1, radius - 0.8);
                // The edge turned to the light catches it.
                const double facing = std::cos((a - 135) * std::numbers::pi / 180);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + 0.12 * std::max(0.0, facing));
                cairo_stroke(cr);
            }
            // The value mark on the skirt.
            radialLine(cr, cx, cy, angle, capRadius + 1, radius - 1);
            cairo_set_line_width(cr, std::max(1.2, radius * 0.07));
            canvas.setColour(colours.pointer);
            cairo_stroke(cr);
        }

        // Cap: lit from the top left, with a soft highlight on its top.
        cairo_pattern_t* face =
            cairo_pattern_create_linear(cx - capRadius, cy - capRadius, cx + capRadius, cy + capRadius);
        const Rgba capLight = colours.cap.shade(0.28), capDark = colours.cap.shade(-0.35);
        cairo_pattern_add_color_stop_rgb(face, 0, capLight.r, capLight.g, capLight.b);
        cairo_pattern_add_color_stop_rgb(face, 1, capDark.r, capDark.g, capDark.b);
        cairo_arc(cr, cx, cy, capRadius, 0, 2 * std::numbers::pi);
        cairo_set_source(cr, face);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
        cairo_save(cr);
        cairo_arc(cr, cx, cy, capRadius, 0, 2 * std::numbers::pi);
        cairo_clip(cr);
        cairo_pattern_t* shine =
            cairo_pattern_create_radial(cx - capRadius * 0.35, cy - capRadius * 0.55, 0,
                                        cx - capRadius * 0.35, cy - capRadius * 0.55, capRadius * 0.9);
        cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, small ? 0.25 : 0.3);
        cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
        cairo_set_source(cr, shine);
        cairo_paint(cr);
        cairo_pattern_destroy(shine);
        cairo_restore(cr);
        // Rim: light on the upper left, dark on the lower right.
        if (!small) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, capRadius - 0.5, 0, 2 * std::numbers::pi);
            cairo_pattern_t* rim =
                cairo_pattern_create_linear(cx - capRadius, cy - capRadius, cx + capRadius, cy + capRadius);
            cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.35);
            cairo_pattern_add_color_stop_rgba(rim, 0.5, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.5);
            cairo_set_source(cr, rim);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_pattern_destroy(rim);
        }
        if (bipolar && !small) {
            radialLine(cr, cx, cy, (angles.start + angles.end) / 2, arcRadius - arcWidth,
                       arcRadius + arcWidth);
            cairo_set_line_width(cr, 1);
            canvas.setColour(colours.scale);
            cairo_stroke(cr);
        }
        if (colours.glow && small) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * std::numbers::pi);
            canvas.setColour(colours.arc);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }

        // Pointer, with its shadow on the cap.
        const double pw = small ? 1.4 : std::max(1.4, radius * 0.085);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, pw);
        if (!small) {
            cairo_save(cr);
            cairo_translate(cr, 0.6, 0.9);
            radialLine(cr, cx, cy, angle, capRadius * pointerFrom, capRadius * 0.9);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        radialLine(cr, cx, cy, angle, small ? 0.5 : capRadius * pointerFrom,
                   small ? capRadius : capRadius * 0.9);
        canvas.setColour(colours.pointer);
        cairo_stroke(cr);

        if (hasBar) {
            const double t = row.frames > 1 ? static_cast<double>(frame) / (row.frames - 1) : 0.0;
            cairo_rectangle(cr, bar[0], bar[1], bar[2], bar[3]);
            canvas.setColour(colours.groove);
            cairo_fill(cr);
            cairo_rectangle(cr, bar[0], bar[1], std::round(bar[2] * t), bar[3]);
            canvas.setColour(colours.arc);
            cairo_fill(cr);
        }
    });
}

} // namespace lx62::artgen
