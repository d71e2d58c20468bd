// The pull-down for long lists (the effect windows' presets): its pop-up is a fixed-size frame with
// a scrolling window of the list and a skinned scroll bar.
#pragma once

#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/widgets/ComboBoxListFrame.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

// GUI thread only.
class CustomComboBoxController : public ComboBoxController
{
    Q_OBJECT

public:
    CustomComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                             const QString& buttonImagePath, int itemHeight, int spacing, bool fourRowImage);

    // Images: sub-line arrow, add-line arrow, handle top, handle bottom, handle middle, groove.
    void setListFrameStyle(const QSize& popupSize, const QRect& listRect, const QRect& scrollBarRect,
                           const QString& subLineImage, const QString& addLineImage,
                           const QString& handleTopImage, const QString& handleBottomImage,
                           const QString& handleMiddleImage, const QString& grooveImage, bool frameFlag);

    void addItem(const QString& text, bool italic = false, const QVariant& data = QVariant()) override;
    void showPopup() override;

    // The open frame, null when none.
    ComboBoxListFrame* listFrame() const { return m_frame; }
    QRect listRect() const { return m_listRect; }
    int rowHeight() const { return m_rowHeight; }

    QColor borderColor{92, 92, 92};
    QColor scrollBarBackgroundColor;

private:
    QRect m_listRect;
    QRect m_savedListRect;
    QRect m_scrollBarRect;
    QStringList m_scrollBarImages;
    const int m_rowHeight;
    bool m_frameFlag = true;
    bool m_styleSet = false;
    QPointer<ComboBoxListFrame> m_frame;
};
