#include "mixer/app/widgets/ComboBoxListFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

ComboBoxListFrame::ComboBoxListFrame(QWidget* parent, const QSize& popupSize, const QRect& listRect,
                                     int rowHeight, const QRect& scrollBarRect, const QStringList& images,
                                     int scrollMaximum, bool frameFlag, const QColor& borderColor)
    : QWidget(parent, Qt::Popup), m_scrollMaximum(std::max(0, scrollMaximum)),
      m_rowHeight(std::max(1, rowHeight)), m_listRect(listRect), m_scrollBarRect(scrollBarRect),
      m_frameSize(popupSize), m_frameFlag(frameFlag),
      m_scrollBarGap(std::max(0, scrollBarRect.left() - listRect.right() - 1)), m_borderColor(borderColor)
{
    installEventFilter(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setMouseTracking(true);
    resize(popupSize);

    m_scrollArea = new CustomScrollArea(this);
    m_scrollArea->setGeometry(listRect);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFocusPolicy(Qt::ClickFocus);
    m_menuBox = new MenuBox(nullptr, Qt::Widget);
    m_menuBox->setAttribute(Qt::WA_DeleteOnClose);
    m_scrollArea->setWidget(m_menuBox);
    // The keys a pop-up gets go to its focus widget, else to the frame itself, which knows none of
    // them but Escape: the list holds the focus from the start, and a click on the scroll area
    // hands it back to the list.
    m_scrollArea->setFocusProxy(m_menuBox);
    m_menuBox->setFocus();

    if (scrollBarRect.right() >= scrollBarRect.left() && scrollBarRect.bottom() >= scrollBarRect.top()) {
        m_scrollBar = new CScrollBar(this);
        m_scrollBar->setOrientation(Qt::Vertical);
        m_scrollBar->setGeometry(scrollBarRect);
        m_scrollBar->setFocusPolicy(Qt::ClickFocus);
        m_scrollBar->setFocusProxy(m_menuBox);
        m_scrollBar->setContextMenuPolicy(Qt::NoContextMenu);
        for (int i = 0; i < std::min<int>(images.size(), int(CScrollBarStyle::ImageCount)); ++i) {
            m_scrollBar->setPixmap(CScrollBar::Image(i), QPixmap(images.at(i)));
        }
        m_scrollBar->setRange(0, m_scrollMaximum);
        m_scrollBar->setPageStep(1);
        m_scrollBar->setValue(0);
        connect(m_scrollBar, &QScrollBar::valueChanged, this, &ComboBoxListFrame::slotScrollOffset);
    }

    connect(m_menuBox, &MenuBox::selected, this, &ComboBoxListFrame::slotItemSelected);
    connect(m_menuBox, &MenuBox::mouseWheelScrollUp, this, &ComboBoxListFrame::slotMouseWheelScrollUp);
    connect(m_menuBox, &MenuBox::mouseWheelScrollDown, this, &ComboBoxListFrame::slotMouseWheelScrollDown);
    connect(m_menuBox, &MenuBox::highlighted, this, &ComboBoxListFrame::slotHighlighted);
    connect(m_menuBox, &MenuBox::escapePressed, this, &QWidget::close);
}

ComboBoxListFrame::~ComboBoxListFrame() = default;

int ComboBoxListFrame::position() const
{
    return m_scrollBar != nullptr ? m_scrollBar->value() : m_position;
}

int ComboBoxListFrame::visibleRows() const
{
    return (m_listRect.height() + 1) / m_rowHeight;
}

void ComboBoxListFrame::adjustFrameSize(int extra, int overflow)
{
    const bool needed = overflow > 0;
    if (needed) {
        overflow = 0;
    }
    m_scrollArea->resize(m_listRect.width() + extra, m_listRect.height() + overflow);
    if (m_menuBox != nullptr) {
        m_menuBox->resize(m_listRect.width() + extra, m_menuBox->height());
    }
    QSize frame(m_frameSize.width() + extra, m_frameSize.height() + overflow);
    if (m_scrollBar != nullptr) {
        m_scrollBar->setVisible(needed);
        m_scrollBar->move(extra + m_scrollBarRect.left(), m_scrollBarRect.top());
        const int menuHeight = m_menuBox != nullptr ? m_menuBox->height() : 0;
        m_scrollArea->verticalScrollBar()->setRange(0, std::max(0, menuHeight - m_scrollArea->height()));
        m_scrollArea->viewport()->resize(m_scrollArea->size());
        if (!needed) {
            frame.rwidth() -= m_scrollBarRect.width() + m_scrollBarGap;
        }
    }
    resize(frame);
}

void ComboBoxListFrame::setPosition(int position)
{
    position = std::clamp(position, 0, m_scrollMaximum);
    if (m_scrollBar != nullptr) {
        m_scrollBar->setValue(position); // reaches slotScrollOffset
        return;
    }
    if (position != m_position) {
        const bool downwards = position > m_position;
        m_position = position;
        scrollTo(position, downwards);
    }
}

void ComboBoxListFrame::scrollTo(int position, bool downwards)
{
    const int y = position * m_rowHeight + (downwards ? m_listRect.height() : 0);
    m_scrollArea->ensureVisible(0, y, 0, 0);
}

void ComboBoxListFrame::slotScrollOffset(int /*offset*/)
{
    const int position = m_scrollBar != nullptr ? m_scrollBar->value() : m_position;
    if (position == m_lastPosition) {
        return;
    }
    const bool downwards = position > m_lastPosition;
    m_lastPosition = position;
    scrollTo(position, downwards);
}

void ComboBoxListFrame::slotItemSelected(int /*index*/)
{
    close();
}

void ComboBoxListFrame::slotMouseWheelScrollUp()
{
    setPosition(position() + 1);
}

void ComboBoxListFrame::slotMouseWheelScrollDown()
{
    setPosition(position() - 1);
}

void ComboBoxListFrame::slotHighlighted(int index)
{
    ensureIndexVisible(index);
}

void ComboBoxListFrame::ensureIndexVisible(int index)
{
    if (index < 0) {
        return;
    }
    const int first = position();
    const int last = first + visibleRows() - 1;
    int wanted = first;
    if (index < first) {
        wanted = index;
    } else if (index > last) {
        wanted = index - visibleRows() + 1;
    }
    setPosition(wanted);
}

void ComboBoxListFrame::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_frameFlag || m_scrollBar == nullptr || !m_scrollBar->isVisibleTo(this)) {
        return;
    }
    QPainter painter(this);
    painter.setPen(m_borderColor);
    painter.drawRect(m_scrollBar->geometry().adjusted(-1, -1, 0, 0));
}

bool ComboBoxListFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!frameGeometry().contains(press->globalPosition().toPoint())) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
