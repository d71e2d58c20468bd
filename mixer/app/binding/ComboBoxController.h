// Pull-downs bound to one device parameter: the item index is the value. A device value selects its
// item (values outside the list change nothing); choosing an item in the pop-up list writes it.
#pragma once

#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/binding/PullDownModel.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

// A box with an arrow button image, an optional inline editor for the current item's text and a
// pop-up list sized to its items. GUI thread only.
class ComboBoxController : public AbstractController, public PullDownModel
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
    ~ComboBoxController() override;

    virtual void addItem(const QString& text, bool italic = false, const QVariant& data = QVariant());
    // Selects the item (-1: none); with send set the index is written to the device. Indices
    // outside the list and the current one change nothing.
    void setCurrentIndex(int index, bool send);
    void setItemText(int index, const QString& text);
    void clear();
    virtual void editText();
    virtual void showPopup();
    virtual void fitPopupOnScreen(QWidget* popup);

    // The open pop-up list, null when none.
    MenuBox* popup() const { return m_popup; }
    bool isPressed() const { return m_pressed; }
    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

    QPixmap boxBackgroundImage;
    QRect textRect;
    QRect buttonRect;
    bool editable = false;
    int maxTextLength = 0;

signals:
    void selected(int index);
    void editTextChanged(const QString& text);

public slots:
    void slotOpenPopup();
    void slotItemSelected(int index);
    void slotEditingFinished();
    void slotDestroyMenuBox();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Where a pop-up below the box starts, in screen coordinates (one pixel lower with `below`).
    QPoint popupOrigin(int below) const;
    void setPressed(bool pressed);

    QPointer<MenuBox> m_popup;

private:
    void loadButton(const QPoint& buttonPos, const QString& buttonImagePath, bool fourRowImage);

    QPixmap m_buttonImage;
    bool m_pressed = false;
    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
};
