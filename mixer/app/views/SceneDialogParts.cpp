#include "mixer/app/views/SceneDialogParts.h"

#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/ListBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSceneCount = 20;
constexpr int kItemHeight = 15;
constexpr int kTextMargin = 4;
constexpr int kNumberWidth = 20;

} // namespace

SceneDialogFrame::SceneDialogFrame(QWidget* parent, const QSize& size, const QString& background,
                                   const QRect& dragArea)
    : QDialog(parent,
              Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      m_background(background), m_dragArea(dragArea)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size);
    setMouseTracking(true);
    setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
}

void SceneDialogFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.drawPixmap(0, 0, m_background);
    }
}

void SceneDialogFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_dragArea.contains(point)) {
        m_dragging = true;
        m_pressPosition = point;
    }
    QDialog::mousePressEvent(event);
}

void SceneDialogFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_pressPosition);
    }
    QDialog::mouseMoveEvent(event);
}

void SceneDialogFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

ListBox* makeSceneList(QDialog* dialog, const QRect& geometry, const QString& itemImage, int markedRow)
{
    auto* list = new ListBox(dialog);
    list->setGeometry(geometry);
    list->itemImage = QPixmap(itemImage);
    list->itemBackgroundColor = QColor(186, 186, 186);
    list->textColor = QColor(153, 153, 153);
    list->highlightTextColor = QColor(Qt::white);
    list->numberBase = 1;
    QPalette colours = list->palette();
    colours.setColor(QPalette::Window, list->itemBackgroundColor);
    list->setPalette(colours);
    for (int i = 0; i < kSceneCount; ++i) {
        auto* entry = new MenuBoxItem;
        entry->entryRect = QRect(0, i * kSceneItemPitch, geometry.width(), kItemHeight);
        // The memory's number before its name, as the tool area's scene list shows it.
        entry->numberRect = QRect(entry->entryRect.left(), entry->entryRect.top(), kNumberWidth, kItemHeight);
        entry->textRect = entry->entryRect.adjusted(kNumberWidth + kTextMargin, 0, -kTextMargin, 0);
        if (i == markedRow) {
            entry->textColor = QColor(0, 128, 0);
            entry->highlightTextColor = QColor(0, 255, 0);
        }
        list->addItem(entry);
    }
    return list;
}
