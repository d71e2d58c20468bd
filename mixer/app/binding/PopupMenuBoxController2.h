// The lighter pull-down of the mixer strips: no arrow image and no editing; its list is always
// left-aligned. With the pop-up-always flag cleared, a box of one item does not open.
#pragma once

#include "mixer/app/binding/PullDownController.h"

#include <QRect>

// GUI thread only.
class PopupMenuBoxController2 : public PullDownController
{
    Q_OBJECT

public:
    // owner: the strip the box lives in.
    PopupMenuBoxController2(QWidget* owner, const QRect& geometry, int itemHeight, int spacing);

    void setPopupAlways(bool always) { m_popupAlways = always; }
    bool popupAlways() const { return m_popupAlways; }

protected:
    bool mayOpenPopup() const override { return count() > 1 || m_popupAlways; }
    Qt::Alignment listAlignment() const override { return Qt::AlignLeft | Qt::AlignVCenter; }
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_popupAlways = true;
};
