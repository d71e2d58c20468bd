// A text and/or image label, optionally bound to a parameter to show the device's text for it.
// Editable labels (the scene store dialog's name) open an inline editor on a double-click; the
// label itself never writes to the device, its owner reads the edited text.
#pragma once

#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/widgets/CustomLineEdit.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>

// GUI thread only.
class LabelController : public AbstractController
{
    Q_OBJECT

public:
    // A text label covering the rectangle.
    LabelController(QWidget* parent, const QRect& rect);
    // Shows an image the caller keeps alive (may be null: an empty label); with halfHeight only the
    // upper half is the label, the lower half is its disabled look.
    LabelController(QWidget* parent, const QPoint& topLeft, const QPixmap* image, bool halfHeight);
    // As above with an image of its own, loaded from the file.
    LabelController(QWidget* parent, const QPoint& topLeft, const QString& imageFile, bool halfHeight);
    ~LabelController() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    int value() const { return m_value; }

    void setAlignment(Qt::Alignment alignment);
    void setBackgroundColor(const QColor& color);
    void setTextColor(const QColor& color);
    void setDisabledTextColor(const QColor& color);
    void setDisabledBackgroundColor(const QColor& color);
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void setMaxLength(int length) { m_maxLength = length; }

    // Opens (or shows again) the inline editor; only for editable, enabled labels.
    void beginEdit();
    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

public slots:
    void slotEditingFinished();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void placeForImage(const QPoint& topLeft, bool halfHeight);

    QString m_text;
    int m_value = 0;
    QPixmap m_ownImage;
    const QPixmap* m_image = nullptr;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_backgroundColor;
    QColor m_textColor;
    QColor m_disabledTextColor;
    QColor m_disabledBackgroundColor;
    bool m_editable = false;
    int m_maxLength = 16;
    QPointer<QWidget> m_focusReturn;
    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
};
