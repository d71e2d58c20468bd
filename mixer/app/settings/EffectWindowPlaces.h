// Where the person left each effect window (dragged there by its tool bar): kept in the per-user
// settings store, group "FX", then "SONARIS" for the reverb window or "FX<kind>" for a channel window
// (FX0 the channel strip, FX1 the guitar amp), keys "x" and "y".
//
// A place is kept the moment a drag ends, so that it is on disk however the program ends after it
// (the X connection cut, a kill). Whoever writes the settings file follows `placeKept` to write the
// same places there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

// GUI thread only.
class EffectWindowPlaces : public QObject
{
    Q_OBJECT

public:
    // The group of a window's place: reverb, or the kind of a channel window.
    static QString group(bool reverb, int kind);
    // The place kept for the group, if any.
    static std::optional<QPoint> kept(const QString& group);
    // Keeps the place (one write); false when the store could not be written (its reason stays
    // with MySettings::takeFailures). Announced through `placeKept` when it changed.
    static bool keep(const QString& group, QPoint place);

    // The one object that announces kept places.
    static EffectWindowPlaces* notifier();

signals:
    void placeKept();

private:
    EffectWindowPlaces() = default;
};
