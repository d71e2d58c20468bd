// How the strips build their recurring parts: knobs, value fields, labels and the small
// pull-downs, each with the strips' look.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

struct ILXParmlink;
class DialController;
class LabelController;
class PopupMenuBoxController2;
class QObject;
class QWidget;
class TextSliderController;

namespace StripParts {

inline const QString kKnob = QStringLiteral(":/images/lx_knob_wh.png");
inline const QString kSmallKnob = QStringLiteral(":/images/lx_knob_s_wh.png");

// A knob of 121 film frames over the range, turning from minDegree to maxDegree.
DialController* makeDial(QWidget* parent, const QRect& rect, const QString& image, int minimum, int maximum,
                         int minDegree, int maxDegree, const QString& toolTip);
// A centred white value field on the colour, with the fallback range and the strip font; dark grey
// text while disabled when greyedDisabled is set.
TextSliderController* makeField(QWidget* parent, const QRect& rect, const QColor& background, int minimum,
                                int maximum, bool greyedDisabled);
// Binds the field to the parameter; its number reads in the unit of the plug-in that edits the
// parameter, else in `unit`.
void bindField(TextSliderController* field, uint16_t param, uint16_t element, ILXParmlink* provider,
               const char* unit = "");
void connectField(TextSliderController* field, QObject* receiver, const char* slot);
// The strip's name line: centred, grey, strip font.
LabelController* makeNameLabel(QWidget* parent, const QRect& rect, const QString& text);
LabelController* makeImageLabel(QWidget* parent, const QPoint& topLeft, const QString& image,
                                bool halfHeight);
// A strip pull-down with the strips' colours: "INS.FX" and "MON.FX", item 0 shown.
PopupMenuBoxController2* makeInsertPointBox(QWidget* owner, const QRect& rect);
// The master's reverb type: "HALL", "ROOM", "PLATE".
PopupMenuBoxController2* makeReverbTypeBox(QWidget* owner, const QRect& rect);
void bindBox(PopupMenuBoxController2* box, uint16_t param, uint16_t element, ILXParmlink* provider);
void connectBox(PopupMenuBoxController2* box, QObject* receiver, const char* slot);
// Shows the item without writing.
void setBoxIndex(PopupMenuBoxController2* box, int index);

} // namespace StripParts
