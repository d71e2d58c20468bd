// A knob bound to one device parameter: the dial's integer value is written unchanged.
#pragma once

#include "mixer/app/binding/AbstractController.h"

#include <QRect>
#include <QString>

class CDial;

// GUI thread only.
class DialController : public AbstractController
{
    Q_OBJECT

public:
    DialController(QWidget* parent, const QRect& rect, const QString& knobImage);

    CDial* dial() const { return m_dial; }
    int value() const { return m_value; }
    FilmStrip filmStrip() const override;

signals:
    void valueChanged(int value);

public slots:
    void slotValueChanged(int value);
    void slotResetToDefault();

protected:
    void updateValue(ParamChangeEvent* event) override;

private:
    CDial* m_dial;
    QString m_knobImage;
    int m_value = 0;
};
