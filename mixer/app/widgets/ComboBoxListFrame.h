// The pop-up of the scrolling pull-down: a fixed-size frame showing a window of a long list, with a
// skinned scroll bar beside it. The list moves only through the frame (scroll bar, wheel, keyboard
// highlight), never by itself.
#pragma once

#include "mixer/app/widgets/CScrollBar.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QStringList>
#include <QWidget>

// A scroll area that ignores the mouse and keys: the frame scrolls it.
class CustomScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CustomScrollArea(QWidget* parent) : QScrollArea(parent) {}

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void keyPressEvent(QKeyEvent*) override {}
};

// GUI thread only. Deleted when closed.
class ComboBoxListFrame : public QWidget
{
    Q_OBJECT

public:
    // images: sub-line arrow, add-line arrow, handle top, handle bottom, handle middle, groove.
    // No scroll bar when scrollBarRect is empty; scrollMaximum is the last first-visible row.
    ComboBoxListFrame(QWidget* parent, const QSize& popupSize, const QRect& listRect, int rowHeight,
                      const QRect& scrollBarRect, const QStringList& images, int scrollMaximum,
                      bool frameFlag, const QColor& borderColor);
    ~ComboBoxListFrame() override;

    MenuBox* menuBox() const { return m_menuBox; }
    CScrollBar* scrollBar() const { return m_scrollBar; }
    CustomScrollArea* scrollArea() const { return m_scrollArea; }
    // The first visible row.
    int position() const;
    int visibleRows() const;

    // The space between the list and the scroll bar as configured (the list may have been widened
    // since, when all rows fit); taken from the given rectangles unless set.
    void setScrollBarGap(int gap) { m_scrollBarGap = gap; }
    // Lays the frame out for a list `extra` pixels wider and `overflow` pixels taller than the list
    // area (a positive overflow scrolls; zero or less shrinks the frame).
    void adjustFrameSize(int extra, int overflow);
    // Scrolls as little as needed to show the row.
    void ensureIndexVisible(int index);

public slots:
    void slotScrollOffset(int offset);
    void slotItemSelected(int index);
    void slotMouseWheelScrollUp();
    void slotMouseWheelScrollDown();
    void slotHighlighted(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPosition(int position);
    void scrollTo(int position, bool downwards);

    CustomScrollArea* m_scrollArea = nullptr;
    QPointer<MenuBox> m_menuBox;
    CScrollBar* m_scrollBar = nullptr;
    int m_lastPosition = 0;
    int m_position = 0;
    int m_scrollMaximum = 0;
    int m_rowHeight;
    QRect m_listRect;
    QRect m_scrollBarRect;
    QSize m_frameSize;
    bool m_frameFlag;
    int m_scrollBarGap;
    QColor m_borderColor;
};
