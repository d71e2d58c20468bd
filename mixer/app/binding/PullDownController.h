// What the device-bound pull-downs share: the item index is the value. A device value selects its
// item (values outside the list change nothing); choosing an item in the pop-up list writes it.
#pragma once

#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/binding/PullDownModel.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

// GUI thread only.
class PullDownController : public AbstractController, public PullDownModel
{
    Q_OBJECT

public:
    ~PullDownController() override;

    virtual void addItem(const QString& text, bool italic = false, const QVariant& data = QVariant());
    // Selects the item (-1: none); with send set the index is written to the device. Indices
    // outside the list and the current one change nothing.
    void setCurrentIndex(int index, bool send);
    void setItemText(int index, const QString& text);
    void clear();

    // Opens the list below the box; at most one list at a time.
    virtual void showPopup();
    virtual void fitPopupOnScreen(QWidget* popup);

    // The open pop-up list, null when none.
    MenuBox* popup() const { return m_popup; }
    bool isPressed() const { return m_pressed; }

    QPixmap boxBackgroundImage;
    QRect textRect;

signals:
    void selected(int index);
    void editTextChanged(const QString& text);

public slots:
    void slotOpenPopup();
    void slotItemSelected(int index);
    void slotDestroyMenuBox();

protected:
    explicit PullDownController(QWidget* parent);

    void updateValue(ParamChangeEvent* event) override;

    // Whether the list may open now, beyond being enabled, filled and not open already.
    virtual bool mayOpenPopup() const { return true; }
    virtual Qt::Alignment listAlignment() const { return alignment; }
    // Where a pop-up below the box starts, in screen coordinates (one pixel lower with `below`).
    QPoint popupOrigin(int below) const;

    // The box background (image rows or colours), then the current text ("none" when nothing is chosen).
    void paintBoxBackground(QPainter* painter);
    void paintBoxText(QPainter* painter, const QString& none);

    void setPressed(bool pressed);

    QPointer<MenuBox> m_popup;

private:
    bool m_pressed = false;
};
