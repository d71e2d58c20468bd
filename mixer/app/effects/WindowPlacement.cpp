#include "mixer/app/effects/WindowPlacement.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace WindowPlacement {

namespace {

long long covered(const QRect& window, const QRect& other)
{
    const QRect both = window.intersected(other);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// Whether one of the two lies wholly inside the other, or sticks out of it by less than an edge a
// click can find: raised, the larger then hides the smaller wholly.
bool enclosed(const QRect& window, const QRect& other)
{
    constexpr int kEdge = 8;
    const auto within = [](const QRect& inner, const QRect& outer) {
        return !outer.isEmpty() && outer.adjusted(-kEdge, -kEdge, kEdge, kEdge).contains(inner);
    };
    return within(window, other) || within(other, window);
}

// Keeps [value, value + extent) inside [low, high], the low edge first when it is too large.
int fit(int value, int low, int high, int extent)
{
    return std::max(low, std::min(value, high + 1 - extent));
}

} // namespace

QPoint placeClear(const QRect& wanted, int barRows, const QRect& area, const QRect& main,
                  const QRect& mainBar, const QList<QRect>& kept, const QList<QRect>& others)
{
    const QSize size = wanted.size();
    const auto barOf = [&](const QRect& window) {
        return QRect(window.topLeft(), QSize(window.width(), std::min(barRows, window.height())));
    };
    // The tallest run of the area's rows that holds no effect window's bar: a window placed later
    // that is as tall finds a place there that leaves every bar in reach.
    const auto roomLeft = [&](const QRect& window) {
        std::vector<std::pair<int, int>> bars{{window.top(), window.top() + barRows}};
        for (const QRect& other : others) {
            bars.emplace_back(other.top(), other.top() + barRows);
        }
        std::sort(bars.begin(), bars.end());
        int tallest = 0;
        int from = area.top();
        for (const auto& [top, end] : bars) {
            tallest = std::max(tallest, top - from);
            from = std::max(from, end);
        }
        return std::max(tallest, area.bottom() + 1 - from);
    };
    const auto cost = [&](QPoint at) {
        const QRect window(at, size);
        long long onOthersBars = 0;
        long long onOthers = 0;
        int enclosures = 0;
        for (const QRect& other : others) {
            onOthersBars += covered(window, barOf(other));
            onOthers += covered(window, other);
            enclosures += enclosed(window, other) ? 1 : 0;
        }
        const long long onMain = covered(window, main);
        int controlsTouched = 0;
        long long onControls = 0;
        const auto onControl = [&](const QRect& control) {
            const long long on = covered(window, control);
            controlsTouched += on > 0 ? 1 : 0;
            onControls += on;
        };
        onControl(mainBar);
        std::for_each(kept.begin(), kept.end(), onControl);
        return std::tuple(enclosures, onOthersBars, covered(barOf(window), main), onOthers + onMain > 0,
                          controlsTouched, onControls, at != wanted.topLeft(), -roomLeft(window), onOthers,
                          onMain, (at - wanted.topLeft()).manhattanLength());
    };
    // A free place, where there is one, can be slid up and to the left until it meets the area's
    // or another window's edge on both axes; the other edges give the places nearer `wanted`. The
    // rows just above the main window and just below another window's bar hold a bar in reach
    // where the window itself cannot go clear; the edges of the main window's controls give the
    // places beside them.
    std::vector<int> xs{wanted.x(), area.left(), area.right() + 1 - size.width()};
    std::vector<int> ys{wanted.y(), area.top(), area.bottom() + 1 - size.height()};
    QList<QRect> obstacles = others;
    obstacles << main << kept;
    for (const QRect& obstacle : obstacles) {
        if (obstacle.isEmpty())
            continue;
        xs.insert(xs.end(), {obstacle.left() - size.width(), obstacle.right() + 1, obstacle.left()});
        ys.insert(ys.end(), {obstacle.top() - size.height(), obstacle.bottom() + 1, obstacle.top() - barRows,
                             obstacle.top() + barRows});
    }
    QPoint best(fit(wanted.x(), area.left(), area.right(), size.width()),
                fit(wanted.y(), area.top(), area.bottom(), size.height()));
    auto bestCost = cost(best);
    for (const int x : xs) {
        for (const int y : ys) {
            const QPoint at(fit(x, area.left(), area.right(), size.width()),
                            fit(y, area.top(), area.bottom(), size.height()));
            const auto atCost = cost(at);
            if (atCost < bestCost) {
                best = at;
                bestCost = atCost;
            }
        }
    }
    return best;
}

} // namespace WindowPlacement
