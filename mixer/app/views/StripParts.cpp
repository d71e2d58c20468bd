#include "mixer/app/views/StripParts.h"

#include "mixer/app/binding/DialController.h"
#include "mixer/app/widgets/CDial.h"

namespace StripParts {

DialController* makeDial(QWidget* parent, const QRect& rect, const QString& image, int minimum, int maximum,
                         int minDegree, int maxDegree, const QString& toolTip)
{
    auto* dial = new DialController(parent, rect, image);
    CDial* knob = dial->dial();
    knob->setRange(minimum, maximum);
    knob->setMinimumDegree(minDegree);
    knob->setMaximumDegree(maxDegree);
    knob->setNSubImages(121);
    knob->updateDial();
    dial->setToolTip(toolTip);
    return dial;
}

TextSliderController* makeField(QWidget*, const QRect&, const QColor&, int, int, bool)
{
    return nullptr;
}

void bindField(TextSliderController*, uint16_t, uint16_t, ILXParmlink*) {}

void connectField(TextSliderController*, QObject*, const char*) {}

LabelController* makeNameLabel(QWidget*, const QRect&, const QString&)
{
    return nullptr;
}

LabelController* makeImageLabel(QWidget*, const QPoint&, const QString&, bool)
{
    return nullptr;
}

void setLabelVisible(LabelController*, bool) {}

void setLabelEnabled(LabelController*, bool) {}

PopupMenuBoxController2* makeInsertPointBox(QWidget*, const QRect&)
{
    return nullptr;
}

PopupMenuBoxController2* makeReverbTypeBox(QWidget*, const QRect&)
{
    return nullptr;
}

void bindBox(PopupMenuBoxController2*, uint16_t, uint16_t, ILXParmlink*) {}

void connectBox(PopupMenuBoxController2*, QObject*, const char*) {}

void setBoxIndex(PopupMenuBoxController2*, int) {}

} // namespace StripParts
