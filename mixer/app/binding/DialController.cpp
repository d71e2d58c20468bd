#include "mixer/app/binding/DialController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/CDial.h"

#include <QPixmap>

DialController::DialController(QWidget* parent, const QRect& rect, const QString& knobImage)
    : AbstractController(parent), m_dial(new CDial(this)), m_knobImage(knobImage)
{
    setGeometry(rect);
    m_dial->setGeometry(0, 0, rect.width(), rect.height());
    m_dial->setCombinedImage(QPixmap(knobImage));
    m_dial->updateDial();
    connect(m_dial, SIGNAL(valueChanged(int)), this, SLOT(slotValueChanged(int)));
    connect(m_dial, SIGNAL(resetToDefault()), this, SLOT(slotResetToDefault()));
}

AbstractController::FilmStrip DialController::filmStrip() const
{
    return {m_knobImage, m_dial->nSubImages()};
}

void DialController::slotValueChanged(int value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    update();
    setValue(value);
    emit valueChanged(value);
}

void DialController::slotResetToDefault()
{
    int32_t defaultValue = 0;
    if (!getDefault(&defaultValue, nullptr)) {
        return;
    }
    if (defaultValue != m_value) {
        m_value = defaultValue;
        update();
        setValue(defaultValue);
        emit valueChanged(defaultValue);
    }
    m_dial->setValue(defaultValue);
}

void DialController::updateValue(ParamChangeEvent* event)
{
    if (event->value() == m_value) {
        return;
    }
    m_value = event->value();
    // The dial's valueChanged then finds the stored value equal and writes nothing back.
    m_dial->setValue(m_value);
    update();
}
