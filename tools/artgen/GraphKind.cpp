// Graph backgrounds drawn on the axes of the graph controls themselves: the channel strip's EQ and
// compressor plots and the reverb's oblique decay picture (one frame per zoom span). The axes come
// from the plug-ins' geometry headers, which their graph code uses too.
#include "plugins/channelstrip/editor/ChStripGraphGeometry.h"
#include "plugins/reverb/editor/ReverbGraphGeometry.h"
#include "tools/artgen/ArtKinds.h"
#include "tools/artgen/Finish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace lx62::artgen {

namespace {

namespace cs = ChStripGraphGeometry;
namespace rg = ReverbGraphGeometry;

struct GraphInk
{
    Rgba glass, surround, major, minor, label, accent;
};

void line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void setInk(cairo_t* cr, const Rgba& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// A display window set into the panel: dark glass with a sunken bevel, the rest the surround.
void displayWindow(const ArtCanvas& canvas, const ArtRow& row, double x, double y, double w, double h,
                   const GraphInk& ink)
{
    canvas.fillGradient(0, 0, row.width, row.height, 3, ink.surround.shade(0.06), ink.surround.shade(-0.1));
    Finish::grain(canvas, 0, 0, row.width, row.height, 0.05, false, Finish::seedOf(row.name));
    Finish::bevel(canvas, 0, 0, row.width, row.height, 3, false, 0.6);
    canvas.fillGradient(x - 1, y - 1, w + 2, h + 2, 1, ink.glass.shade(0.06), ink.glass.shade(-0.3));
    Finish::bevel(canvas, x - 2, y - 2, w + 4, h + 4, 2, true, 1.0);
}

std::string hzLabel(double hz)
{
    char text[16];
    if (hz >= 1000) {
        std::snprintf(text, sizeof text, "%gk", hz / 1000);
    } else {
        std::snprintf(text, sizeof text, "%g", hz);
    }
    return text;
}

void drawEqGrid(const ArtCanvas& canvas, const ArtRow& row, const GraphInk& ink)
{
    cairo_t* cr = canvas.cr();
    const cs::Rect& plot = cs::kEqPlot;
    const double ox = cs::kEqControl.left, oy = cs::kEqControl.top;
    const double left = plot.left - ox, top = plot.top - oy;
    displayWindow(canvas, row, left, top, plot.width(), plot.height(), ink);
    cairo_set_line_width(cr, 1);
    // Frequency lines on every 1-2-3-...-9 step; decades stronger.
    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const double hz = decade * m;
            if (hz < cs::kEqMinHz || hz > cs::kEqMaxHz) {
                continue;
            }
            const double x = cs::eqFreqToX(plot, hz) - ox + 0.5;
            setInk(cr, m == 1 ? ink.major : ink.minor);
            line(cr, x, top, x, top + plot.height());
            cairo_stroke(cr);
        }
    }
    for (int db = -20; db <= 20; db += 5) {
        const double y = cs::eqDbToY(plot, db) - oy + 0.5;
        setInk(cr, db == 0 ? ink.accent : db % 10 == 0 ? ink.major : ink.minor, db == 0 ? 0.6 : 1.0);
        line(cr, left, y, left + plot.width(), y);
        cairo_stroke(cr);
    }
    for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0}) {
        const double x = cs::eqFreqToX(plot, hz) - ox;
        const double size = 7.0;
        const std::string text = hzLabel(hz);
        const double w = Finish::printWidth(canvas, text, size, false);
        const double at = std::clamp(x + 0.5, w / 2 + 1, row.width - w / 2 - 1);
        Finish::print(canvas, at, top + plot.height() + 4, text, size, false, ink.label, 1);
    }
    for (int db : {20, 10, 0, -10, -20}) {
        const double y = cs::eqDbToY(plot, db) - oy;
        Finish::print(canvas, left - 3, y - 2, std::to_string(db), 7, false, ink.label, 2);
    }
}

void drawCompGrid(const ArtCanvas& canvas, const ArtRow& row, const GraphInk& ink)
{
    cairo_t* cr = canvas.cr();
    const cs::Rect& plot = cs::kCompPlot;
    const double left = plot.left - cs::kCompControl.left, top = plot.top - cs::kCompControl.top;
    displayWindow(canvas, row, left, top, plot.width(), plot.height(), ink);
    cairo_set_line_width(cr, 1);
    for (int db = -60; db <= 0; db += 10) {
        const double x = left + cs::compInputToX(plot, db) + 0.5;
        const double y = top + cs::compOutputToY(plot, db) + 0.5;
        setInk(cr, db % 20 == 0 ? ink.major : ink.minor);
        line(cr, x, top, x, top + plot.height());
        line(cr, left, y, left + plot.width(), y);
        cairo_stroke(cr);
    }
    // The unity line the transfer curve leaves above the threshold.
    const double dash[] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    setInk(cr, ink.accent, 0.45);
    line(cr, left + cs::compInputToX(plot, -60) + 0.5, top + cs::compOutputToY(plot, -60) + 0.5,
         left + cs::compInputToX(plot, 0) + 0.5, top + cs::compOutputToY(plot, 0) + 0.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int db : {0, -20, -40, -60}) {
        const double y = top + cs::compOutputToY(plot, db);
        Finish::print(canvas, left - 3, y - 2, std::to_string(db), 7, false, ink.label, 2);
        const double x = left + cs::compInputToX(plot, db);
        const std::string text = std::to_string(db);
        const double w = Finish::printWidth(canvas, text, 7, false);
        Finish::print(canvas, std::clamp(x + 0.5, w / 2 + 1, row.width - w / 2 - 1), top + plot.height() + 4,
                      text, 7, false, ink.label, 1);
    }
}

std::string timeLabel(int ms, int span)
{
    char text[16];
    if (span < 1000) {
        std::snprintf(text, sizeof text, "%dms", ms);
    } else {
        std::snprintf(text, sizeof text, "%gs", ms / 1000.0);
    }
    return text;
}

int timeStep(int span)
{
    for (int step : {100, 200, 500, 1000, 2000, 5000, 10000}) {
        if (span / step <= 6) {
            return step;
        }
    }
    return 10000;
}

void drawReverbGrid(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, const GraphInk& ink)
{
    if (row.width != rg::kWidth || row.height != rg::kHeight || row.frames != rg::kZoomCount) {
        args.fail("the reverb graph is " + std::to_string(rg::kWidth) + " x " + std::to_string(rg::kHeight) +
                  " with " + std::to_string(rg::kZoomCount) + " frames, one per zoom span");
        return;
    }
    cairo_t* cr = canvas.cr();
    const double x0 = rg::kTimeStart.x, y0 = rg::kTimeStart.y, len = rg::kTimeLength, depth = rg::kDepth;
    const double rise = rg::kLevelHeight;
    forEachFrame(canvas, row, [&](int frame) {
        const int span = rg::kSpanMs[frame];
        // The scene: dark glass, lighter towards the picture.
        cairo_pattern_t* back = cairo_pattern_create_radial(x0 + len * 0.6, y0 - depth, 20, x0 + len * 0.6,
                                                            y0 - depth, row.width * 0.75);
        const Rgba centre = ink.glass.shade(0.1), edge = ink.glass.shade(-0.45);
        cairo_pattern_add_color_stop_rgb(back, 0, centre.r, centre.g, centre.b);
        cairo_pattern_add_color_stop_rgb(back, 1, edge.r, edge.g, edge.b);
        cairo_rectangle(cr, 0, 0, row.width, row.height);
        cairo_set_source(cr, back);
        cairo_fill(cr);
        cairo_pattern_destroy(back);
        Finish::grain(canvas, 0, 0, row.width, row.height, 0.025, false, Finish::seedOf(row.name) + frame);

        // Floor, left wall (the filters' response) and back wall at 20 kHz.
        auto quad = [&](double ax, double ay, double bx, double by, double cx, double cy, double dx,
                        double dy, const Rgba& fill) {
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_line_to(cr, cx, cy);
            cairo_line_to(cr, dx, dy);
            cairo_close_path(cr);
            setInk(cr, fill);
            cairo_fill(cr);
        };
        quad(x0, y0, x0 + len, y0, x0 + len + depth, y0 - depth, x0 + depth, y0 - depth, ink.surround);
        quad(x0, y0, x0, y0 - rise, x0 + depth, y0 - depth - rise, x0 + depth, y0 - depth,
             ink.surround.shade(-0.15));
        quad(x0 + depth, y0 - depth, x0 + depth, y0 - depth - rise, x0 + depth + len, y0 - depth - rise,
             x0 + depth + len, y0 - depth, ink.surround.shade(-0.3));

        cairo_set_line_width(cr, 1);
        // Time lines across the floor, up the back wall.
        const int step = timeStep(span);
        for (int t = 0; t <= span; t += step) {
            const double x = std::round(x0 + len * t / span) + 0.5;
            setInk(cr, t == 0 ? ink.major : ink.minor);
            line(cr, x, y0, x + depth, y0 - depth);
            line(cr, x + depth, y0 - depth, x + depth, y0 - depth - rise);
            cairo_stroke(cr);
            const std::string text = timeLabel(t, span);
            Finish::print(canvas, x, y0 + 5, text, 7, false, ink.label, 1);
            setInk(cr, ink.major);
            line(cr, x, y0, x, y0 + 3);
            cairo_stroke(cr);
        }
        // Depth lines at every 1-2-5 frequency; the band origins lit.
        for (double hz : {50.0, 200.0, 500.0, 2000.0, 5000.0}) {
            const double t = rg::depthAt(hz) * depth;
            setInk(cr, ink.minor);
            line(cr, x0 + t, y0 - t + 0.5, x0 + t + len, y0 - t + 0.5);
            line(cr, x0 + t + 0.5, y0 - t, x0 + t + 0.5, y0 - t - rise);
            cairo_stroke(cr);
        }
        for (int band = 0; band < rg::kBandCount; ++band) {
            const rg::Point o = rg::kBandOrigin[band];
            setInk(cr, ink.accent, 0.55);
            line(cr, o.x, o.y + 0.5, o.x + len, o.y + 0.5);
            cairo_stroke(cr);
            setInk(cr, ink.major);
            line(cr, o.x + 0.5, o.y, o.x + 0.5, o.y - rise);
            cairo_stroke(cr);
            Finish::print(canvas, o.x - 6, o.y + 2, hzLabel(rg::kBandHz[band]), 7, false, ink.label, 2);
        }
        // Level lines on the walls every 10 dB.
        for (int db = -50; db <= 0; db += 10) {
            const double h = std::round(rg::levelRise(db));
            setInk(cr, db == 0 ? ink.major : ink.minor);
            line(cr, x0, y0 - h + 0.5, x0 + depth, y0 - depth - h + 0.5);
            line(cr, x0 + depth, y0 - depth - h + 0.5, x0 + depth + len, y0 - depth - h + 0.5);
            cairo_stroke(cr);
            if (db % 20 == 0 && db > -60) {
                Finish::print(canvas, x0 - 4, y0 - h - 3, std::to_string(db), 7, false, ink.label, 2);
            }
        }
        // Edges of the box, brighter.
        setInk(cr, ink.major, 1.0);
        cairo_set_line_width(cr, 1);
        line(cr, x0, y0 + 0.5, x0 + len, y0 + 0.5);
        line(cr, x0 + 0.5, y0, x0 + 0.5, y0 - rise);
        line(cr, x0, y0, x0 + depth, y0 - depth);
        line(cr, x0 + len, y0, x0 + len + depth, y0 - depth);
        cairo_stroke(cr);
        Finish::print(canvas, x0 - 4, y0 - rise - 12, "dB", 7, true, ink.label, 2);
        Finish::print(canvas, x0 + len + 4, y0 + 15, "TIME", 7, true, ink.label, 2, 1);
        Finish::print(canvas, x0 + len + depth + 6, y0 - depth - 3, "20k Hz", 7, false, ink.label, 0);
    });
}

} // namespace

void drawGraph(const ArtCanvas& canvas, const ArtRow& row, ArtArgs& args, Look look)
{
    const std::string plot = args.text("plot");
    GraphInk ink;
    ink.glass = args.colour("glass", Rgba::hex(0x0b1417));
    ink.surround = args.colour("surround", Rgba::hex(0x202326));
    ink.accent = args.colour("accent", Rgba::hex(0x3cc8e6));
    ink.major = args.colour("major", ink.accent.mix(Rgba::hex(0x808890), 0.6));
    ink.major.a = 0.55;
    ink.minor = ink.major;
    ink.minor.a = 0.22;
    ink.label = args.colour("label", Rgba::hex(0xaab4bb));
    if (look == Look::Disabled) {
        ink.accent = Rgba::hex(0x606468);
        ink.major = Rgba{0.5, 0.5, 0.5, 0.4};
        ink.minor = Rgba{0.5, 0.5, 0.5, 0.15};
        ink.label = Rgba::hex(0x707478);
    }
    if (plot == "eq" || plot == "comp") {
        const cs::Rect& control = plot == "eq" ? cs::kEqControl : cs::kCompControl;
        if (row.width != control.width() || row.height != control.height() || row.frames != 1) {
            args.fail("the " + plot + " graph background is " + std::to_string(control.width()) + " x " +
                      std::to_string(control.height()) + ", one frame");
            return;
        }
        if (plot == "eq") {
            drawEqGrid(canvas, row, ink);
        } else {
            drawCompGrid(canvas, row, ink);
        }
    } else if (plot == "reverb") {
        drawReverbGrid(canvas, row, args, ink);
    } else {
        args.fail("plot=... must be eq, comp or reverb");
    }
}

} // namespace lx62::artgen
