#include "mixer/app/views/StripParts.h"

#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/CDial.h"
#include "protocol/PluginParamNames.h"

#include <QStringList>
#include <QVariant>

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

TextSliderController* makeField(QWidget* parent, const QRect& rect, const QColor& background, int minimum,
                                int maximum, bool greyedDisabled)
{
    auto* field = new TextSliderController(parent, rect);
    field->setBackgroundColor(background);
    field->setTextColor(Qt::white);
    if (greyedDisabled) {
        field->setDisabledTextColor(Qt::darkGray);
    }
    field->setAlignment(Qt::AlignCenter);
    field->setFallbackRange(minimum, maximum);
    field->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    return field;
}

void bindField(TextSliderController* field, uint16_t param, uint16_t element, ILXParmlink* provider,
               const char* unit)
{
    // A value a plug-in edits reads in the plug-in's unit here too ("2.51s", not "2.51").
    const lx62::protocol::PluginParamName* named = lx62::protocol::pluginParamName(param);
    field->setUnit(QString::fromLatin1(named != nullptr ? named->unit : unit));
    field->bind(param, element, provider);
}

void connectField(TextSliderController* field, QObject* receiver, const char* slot)
{
    QObject::connect(field, SIGNAL(valueChanged(int)), receiver, slot);
}

LabelController* makeNameLabel(QWidget* parent, const QRect& rect, const QString& text)
{
    auto* label = new LabelController(parent, rect);
    label->setAlignment(Qt::AlignCenter);
    label->setTextColor(QColor(167, 167, 167));
    label->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    label->setText(text);
    return label;
}

LabelController* makeImageLabel(QWidget* parent, const QPoint& topLeft, const QString& image, bool halfHeight)
{
    return new LabelController(parent, topLeft, image, halfHeight);
}

namespace {

PopupMenuBoxController2* makeStripBox(QWidget* owner, const QRect& rect, const QStringList& items)
{
    auto* box = new PopupMenuBoxController2(owner, rect, 15, 1);
    box->backgroundColor = Qt::black;
    box->textColor = Qt::white;
    box->listItemBackgroundColor = Qt::black;
    box->listHighlightBackgroundColor = QColor(16, 155, 190);
    box->listTextColor = Qt::white;
    box->listHighlightTextColor = Qt::white;
    box->listWindowColor = QColor(204, 204, 204);
    box->alignment = Qt::AlignCenter;
    box->popupOffset = QPoint(0, 1);
    box->setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
    for (const QString& item : items) {
        box->addItem(item, false, QVariant(QString()));
    }
    box->show();
    box->setCurrentIndex(0, false);
    return box;
}

} // namespace

PopupMenuBoxController2* makeInsertPointBox(QWidget* owner, const QRect& rect)
{
    return makeStripBox(owner, rect, {QStringLiteral("INS.FX"), QStringLiteral("MON.FX")});
}

PopupMenuBoxController2* makeReverbTypeBox(QWidget* owner, const QRect& rect)
{
    return makeStripBox(owner, rect,
                        {QStringLiteral("HALL"), QStringLiteral("ROOM"), QStringLiteral("PLATE")});
}

void bindBox(PopupMenuBoxController2* box, uint16_t param, uint16_t element, ILXParmlink* provider)
{
    box->bind(param, element, provider);
}

void connectBox(PopupMenuBoxController2* box, QObject* receiver, const char* slot)
{
    QObject::connect(box, SIGNAL(selected(int)), receiver, slot);
}

void setBoxIndex(PopupMenuBoxController2* box, int index)
{
    box->setCurrentIndex(index, false);
}

} // namespace StripParts
