#include "mixer/app/effects/WindowPlacement.h"

#include <QRegion>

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

// Whether the window keeps an edge a click can find with all of `over` raised above it: two
// windows together may hide a third that neither hides alone.
bool keepsAnEdge(const QRect& window, const QList<QRect>& over)
{
    constexpr int kEdge = 8;
    QRegion shown(window);
    for (const QRect& other : over) {
        shown -= other;
    }
    return std::any_of(shown.begin(), shown.end(),
                       [](const QRect& part) { return part.width() >= kEdge && part.height() >= kEdge; });
}

// How many of the effect windows, the new one among them, could be hidden wholly under the others
// and the main window raised over it (a click on a window raises it).
int hiddenWindows(const QRect& window, const QRect& main, const QList<QRect>& others)
{
    QList<QRect> over = others;
    over.append(main);
    int hidden = keepsAnEdge(window, over) ? 0 : 1;
    for (qsizetype i = 0; i < others.size(); ++i) {
        over[i] = window;
        hidden += keepsAnEdge(others[i], over) ? 0 : 1;
        over[i] = others[i];
    }
    return hidden;
}

// Keeps [value, value + extent) inside [low, high], the low edge first when it is too large.
int fit(int value, int low, int high, int extent)
{
    return std::max(low, std::min(value, high + 1 - extent));
}

} // namespace

QPoint placeClear(const QRect& wanted, int barRows, const QRect& buttons, const QRect& area,
                  const QRect& main, const QRect& mainBar, const QList<QRect>& kept,
                  const QList<QRect>& others)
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
        const int enclosures = hiddenWindows(window, main, others);
        for (const QRect& other : others) {
            onOthersBars += covered(window, barOf(other));
            onOthers += covered(window, other);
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
        // The main window's own controls first: without a window manager nothing brings them back
        // to the front. Then every effect window keeps an edge to click and its bar in sight; then
        // the new window's close, minimise and file menu, and its whole bar, off the main window (a
        // click on the main window raises it over them).
        const bool buttonsOnMain = covered(buttons.translated(at), main) > 0;
        const long long barOnMain = covered(barOf(window), main);
        return std::tuple(controlsTouched, onControls, enclosures, onOthersBars, buttonsOnMain, barOnMain,
                          onOthers + onMain > 0, at != wanted.topLeft(), -roomLeft(window), onOthers, onMain,
                          (at - wanted.topLeft()).manhattanLength());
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
    // Over another effect window, the places that leave a bar's width of one of the two beside the
    // other.
    for (const QRect& other : others) {
        xs.insert(xs.end(), {other.right() + 1 + barRows - size.width(), other.left() - barRows});
        ys.push_back(other.bottom() + 1 + barRows - size.height());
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
