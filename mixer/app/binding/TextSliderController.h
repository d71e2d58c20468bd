// A numeric field bound to one device parameter: shows the device's text for the value, changes it
// by a vertical drag (the cursor hidden and held in place, a quarter speed with Shift), Control for
// the default, the wheel and the arrow and page keys, or typed text on a double-click.
#pragma once

#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/widgets/CustomLineEdit.h"

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>

// GUI thread only.
class TextSliderController : public AbstractController
{
    Q_OBJECT
    // What a person reads in the field, for those who know it only as a widget (a panel plug-in's).
    Q_PROPERTY(QString shownText READ shownText)

public:
    TextSliderController(QWidget* parent, const QRect& rect);
    ~TextSliderController() override;

    // Writes (when bound) and signals a changed value; unbound, it also shows the number.
    void setValue(int value);

    int value() const { return m_value; }
    QString text() const { return m_text; }
    // The unit written after a number the device's text gives without one ("3.3" as "3.3ms",
    // "8.0k" as "8.0kHz"); typed values may carry it or leave it out.
    void setUnit(const QString& unit);
    // What the field shows: the text with its unit.
    QString shownText() const;
    void setFallbackRange(int minimum, int maximum);
    // The range used for drags, wheel and keys: the server's, or the fallback while unbound.
    int minimum() const;
    int maximum() const;

    void setBackgroundColor(const QColor& color);
    void setTextColor(const QColor& color);
    void setDisabledTextColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    bool isDragging() const { return m_dragging; }
    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

signals:
    void valueChanged(int value);

public slots:
    void slotEditingFinished();

protected:
    void updateValue(ParamChangeEvent* event) override;
    void paintContents(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showText(const QString& text);
    int clamp(int value) const;
    // Puts the pointer back where the drag began; true when it had moved away.
    bool restorePointer(const QPoint& globalNow);
    void endDrag(const QPoint& globalNow);

    QColor m_backgroundColor{46, 46, 46};
    QColor m_disabledTextColor;
    QColor m_textColor{Qt::white};
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_fallbackMin = 0;
    int m_fallbackMax = 127;
    int m_value = 0;
    QString m_text = QStringLiteral("0");
    QString m_unit;
    static constexpr int kMaxTypedLength = 6;

    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
    bool m_dragging = false;
    double m_offset = 0.0;
    int m_startValue = 0;
    QPoint m_globalPress;
    int m_pressY = 0;
    int m_lastY = 0;
    int m_wheelRemainder = 0;
};
