// The pull-down with an arrow button: fixed-height entries, or entries drawn from an item image.
#pragma once

#include "mixer/app/binding/PullDownController.h"
#include "mixer/app/widgets/CustomLineEdit.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

// A box with an arrow button image, an optional inline editor for the current item's text and a
// pop-up list sized to its items. GUI thread only.
class ComboBoxController : public PullDownController
{
    Q_OBJECT

public:
    // Entries of a fixed height (below 1: the font's height + 2) spaced by `spacing`.
    ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                       const QString& buttonImagePath, int itemHeight, int spacing, bool fourRowImage);
    // Entries drawn from a two-row item image, laid out from the first entry's rectangles.
    ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                       const QString& buttonImagePath, const QSize& popupSize, const QPoint& itemOrigin,
                       const QString& itemImagePath, const QRect& numberRect, const QRect& textRect,
                       int spacing, bool fourRowImage);

    virtual void editText();

    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

    QRect buttonRect;
    bool editable = false;
    int maxTextLength = 0;

public slots:
    void slotEditingFinished();

protected:
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void loadButton(const QPoint& buttonPos, const QString& buttonImagePath, bool fourRowImage);

    QPixmap m_buttonImage;
    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
};
