#include "mixer/app/binding/ButtonGroup.h"

#include "mixer/app/binding/ToggleButtonController.h"

#include <QSignalBlocker>

#include <algorithm>

ButtonGroup::ButtonGroup(QObject* parent) : QObject(parent) {}

void ButtonGroup::addButton(QObject* button)
{
    auto* toggle = qobject_cast<ToggleButtonController*>(button);
    if (toggle == nullptr || std::find(m_buttons.begin(), m_buttons.end(), toggle) != m_buttons.end()) {
        return;
    }
    m_buttons.push_back(toggle);
    connect(toggle, &ToggleButtonController::toggled, this, &ButtonGroup::slotBtnToggled);
    connect(toggle, &ToggleButtonController::pressed, this, &ButtonGroup::slotBtnPressed);
    connect(toggle, &ToggleButtonController::released, this, &ButtonGroup::slotBtnReleased);
}

void ButtonGroup::checkButton(int id)
{
    if (id >= 0 && id < int(m_buttons.size())) {
        m_buttons[size_t(id)]->setChecked(true);
    }
}

int ButtonGroup::idOf(QObject* button) const
{
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    return it == m_buttons.end() ? -1 : int(it - m_buttons.begin());
}

void ButtonGroup::slotBtnPressed()
{
    const int id = idOf(sender());
    if (id >= 0) {
        emit buttonPressed(id);
    }
}

void ButtonGroup::slotBtnReleased()
{
    const int id = idOf(sender());
    if (id >= 0) {
        emit buttonReleased(id);
    }
}

void ButtonGroup::slotBtnToggled(bool checked)
{
    const int id = idOf(sender());
    if (id < 0) {
        return;
    }
    if (id == m_current) {
        if (!checked) {
            ToggleButtonController* button = m_buttons[size_t(id)];
            const QSignalBlocker blocker(button);
            button->setChecked(true);
        }
        return;
    }
    if (m_current >= 0 && m_current < int(m_buttons.size())) {
        ToggleButtonController* previous = m_buttons[size_t(m_current)];
        const QSignalBlocker blocker(previous);
        previous->setChecked(false);
    }
    m_current = id;
    emit buttonChanged(id);
}
