// Knob strips from the generator shown by the framework's knob: the pointer drawn for a value lies
// at the angle the knob control gives that value, about the knob's own rotation centre inside its
// larger cell. The strips go the real way: generator, PNG resources, bitmap, ZAnimDial's drawing.
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/tests/PixelCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lx62::gui::test {
namespace {

struct Knob
{
    const char* image;
    int width, height, frames;
    int cx, cy;        // the rotation centre the editors give the control
    double artX, artY; // the centre the artwork turns about (the cell's middle, to the half pixel)
    int start, end;
};

// Where the drawn pointer points: the centroid of its red pixels (pixel centres at +0.5), as the
// knob control's angle of that direction from the artwork's centre.
bool pointerAngle(const PixelCanvas& p, const ZRect& cell, double centreX, double centreY, int& degrees)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const uint32_t c = p.pixel(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            if (r > 180 && g < 90 && b < 90) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n < 3) {
        return false;
    }
    const double dx = sx / n + 0.5 - centreX, dy = sy / n + 0.5 - centreY;
    const double length = std::hypot(dx, dy);
    if (length < 2) {
        return false;
    }
    // Far out along the direction, so whole pixels do not bend it.
    ZVectorToDegree v;
    v.setCenter(ZPoint{0, 0});
    degrees = v.pointToDegree(ZPoint{static_cast<int32_t>(std::lround(dx / length * 10000)),
                                     static_cast<int32_t>(std::lround(dy / length * 10000))});
    return true;
}

TEST(GeneratedDials, PointerLiesAtTheKnobControlsAngleForEachValue)
{
    const Knob knobs[] = {
        {"amp.png", 69, 74, 51, 31, 30, 31, 30, 30, 330},
        {"selector.png", 69, 74, 2, 31, 30, 31, 30, 165, 195},
        {"chorus.png", 69, 74, 3, 31, 30, 31, 30, 135, 225},
        {"drive.png", 56, 56, 101, 28, 28, 28, 28, 30, 330},
        {"guide.png", 107, 107, 101, 54, 54, 53.5, 53.5, 30, 330},
        {"morph.png", 164, 92, 101, 82, 40, 82, 40, 60, 300},
    };
    for (const Knob& k : knobs) {
        PixelCanvas p(k.width + 20, k.height + 20); // first: it starts GDI+
        auto strip = artwork(k.image);
        // Placed away from the canvas corner, as in an editor.
        const ZRect cell{11, 7, 11 + k.width, 7 + k.height};
        EchoEditor editor;
        ZAnimDial dial(&editor, cell, 1);
        dial.setAngleRange(k.start, k.end);
        dial.setCenter(k.cx, k.cy);
        dial.setAnimStrip(strip.get(), k.frames, k.height, ZPoint{});
        ASSERT_EQ(strip->getWidth(), k.width) << k.image;
        // The artwork turns about the control's centre (within the half pixel of a cell's middle),
        // not about the middle of its larger cell.
        EXPECT_LE(std::abs(k.artX - dial.getCenter().x), 0.5) << k.image;
        EXPECT_LE(std::abs(k.artY - dial.getCenter().y), 0.5) << k.image;
        const double centreX = cell.left + k.artX, centreY = cell.top + k.artY;
        for (float value : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
            dial.setValue(value);
            dial.onDraw(p.canvas(), 0);
            int drawn = 0;
            ASSERT_TRUE(pointerAngle(p, cell, centreX, centreY, drawn)) << k.image << " at " << value;
            const int frame = dial.currentFrame(false);
            const double expected = k.start + (k.end - k.start) * static_cast<double>(frame) / (k.frames - 1);
            // Anti-aliased edges and whole degrees: within 2 degrees.
            EXPECT_LE(std::abs(wrap180(drawn - static_cast<int>(std::lround(expected)))), 2)
                << k.image << " value " << value << " frame " << frame << " drawn at " << drawn;
        }
    }
}

} // namespace
} // namespace lx62::gui::test
