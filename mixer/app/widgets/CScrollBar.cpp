#include "mixer/app/widgets/CScrollBar.h"

#include <QEvent>

CScrollBar::CScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), m_style(std::make_unique<CScrollBarStyle>())
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setStyle(m_style.get());
}

// The widget keeps only a guarded pointer to its style, so deleting the style first is safe.
CScrollBar::~CScrollBar() = default;

void CScrollBar::setPixmap(Image image, const QPixmap& pixmap)
{
    m_pixmaps[image] = pixmap;
}

bool CScrollBar::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        for (int i = 0; i < CScrollBarStyle::ImageCount; ++i) {
            m_style->setPixmap(Image(i), m_pixmaps[i]);
        }
    }
    return QScrollBar::event(event);
}
