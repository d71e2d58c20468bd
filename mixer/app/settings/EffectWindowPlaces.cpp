#include "mixer/app/settings/EffectWindowPlaces.h"

#include "mixer/app/settings/MySettings.h"

#include <climits>

namespace {

const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");

} // namespace

QString EffectWindowPlaces::group(bool reverb, int kind)
{
    return QStringLiteral("FX/") + (reverb ? QStringLiteral("SONARIS") : QStringLiteral("FX%1").arg(kind));
}

std::optional<QPoint> EffectWindowPlaces::kept(const QString& group)
{
    MySettings settings;
    settings.beginGroup(group);
    // An x no place has marks "unset", as it always did.
    bool xRead = false;
    bool yRead = false;
    const int x = settings.value(kX, INT_MAX).toInt(&xRead);
    const int y = settings.value(kY, 0).toInt(&yRead);
    if (!xRead || !yRead || x == INT_MAX) {
        return std::nullopt;
    }
    return QPoint(x, y);
}

bool EffectWindowPlaces::keep(const QString& group, QPoint place)
{
    if (kept(group) == place) {
        return true;
    }
    MySettings settings;
    settings.beginGroup(group);
    const bool written = settings.setValues({{kX, place.x()}, {kY, place.y()}});
    if (written) {
        emit notifier()->placeKept();
    }
    return written;
}

EffectWindowPlaces* EffectWindowPlaces::notifier()
{
    static EffectWindowPlaces* const instance = new EffectWindowPlaces;
    return instance;
}
