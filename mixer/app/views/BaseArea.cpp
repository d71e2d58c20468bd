#include "mixer/app/views/BaseArea.h"

#include <QMouseEvent>

BaseArea::BaseArea(QWidget* parent, SetupData* setupData) : QWidget(parent), m_setupData(setupData)
{
    setFocusPolicy(Qt::ClickFocus);
}

void BaseArea::setSetupData(SetupData* setupData)
{
    m_setupData = setupData;
}

void BaseArea::mousePressEvent(QMouseEvent* event)
{
    // Any button starts a drag; only the left one moves the window.
    m_dragging = true;
    m_pressPosition = mapTo(window(), event->position().toPoint());
}

void BaseArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - m_pressPosition);
    }
}

void BaseArea::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
