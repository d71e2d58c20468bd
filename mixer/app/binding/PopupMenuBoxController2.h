// The lighter pull-down of the mixer strips: no arrow image and no editing; its list is always
// left-aligned. With the pop-up-always flag cleared, a box of one item does not open.
#pragma once

#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/binding/PullDownModel.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QPointer>
#include <QRect>

// GUI thread only.
class PopupMenuBoxController2 : public AbstractController, public PullDownModel
{
    Q_OBJECT

public:
    // owner: the strip the box lives in.
    PopupMenuBoxController2(QWidget* owner, const QRect& geometry, int itemHeight, int spacing);
    ~PopupMenuBoxController2() override;

    virtual void addItem(const QString& text, bool italic = false, const QVariant& data = QVariant());
    void setCurrentIndex(int index, bool send);
    void setItemText(int index, const QString& text);
    void clear();
    void setPopupAlways(bool always) { m_popupAlways = always; }
    bool popupAlways() const { return m_popupAlways; }
    virtual void showPopup();
    virtual void fitPopupOnScreen(QWidget* popup);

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
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setPressed(bool pressed);

    bool m_pressed = false;
    bool m_popupAlways = true;
    QPointer<MenuBox> m_popup;
};
