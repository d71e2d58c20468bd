// The skinned list of the mixer's pull-downs: entries drawn from colours or an entry image,
// highlighted by hovering or the keys, activated by a click or Return.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// One entry; the list owns it.
struct MenuBoxItem
{
    QRect entryRect{0, 0, 0, 0};
    QRect textRect{0, 0, 0, 0};
    QRect numberRect{0, 0, 0, 0};
    QString text;
    bool highlighted = false;
    bool italic = false;
    QColor textColor;
    QColor highlightTextColor;
};

// GUI thread only.
class MenuBox : public QWidget
{
    Q_OBJECT

public:
    MenuBox(QWidget* parent, Qt::WindowFlags flags);
    ~MenuBox() override;

    virtual void addItem(MenuBoxItem* item);
    virtual void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    int count() const { return int(m_items.size()); }
    const MenuBoxItem* item(int index) const;

    QPixmap itemImage;
    QColor itemBackgroundColor;
    QColor highlightBackgroundColor;
    QColor highlightTextColor;
    QColor textColor;
    QColor pressedTextColor;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int numberBase = 0;

signals:
    void activated(int itemId);
    void selected(int itemId);
    void destroyMenuBox();
    void highlighted(int itemId);
    void mouseWheelScrollUp();
    void mouseWheelScrollDown();
    void escapePressed();

protected:
    virtual void paintItems(QPainter* painter);
    virtual void activate(int index);
    virtual void highlight(int index);
    virtual void highlightPrevious();
    virtual void highlightNext();
    virtual void activateCurrent();
    virtual void emitEscapePressed();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    int itemAt(const QPoint& point) const;
    // Moves the highlight keeping the pressed-on-current flag; for the keys.
    void moveHighlight(int index);

    std::vector<std::unique_ptr<MenuBoxItem>> m_items;
    int m_current = -1;
    bool m_armed = false;
    bool m_pressedOnCurrent = false;
};
