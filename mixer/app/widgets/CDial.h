// The rotary knob of the mixer window, drawn from a film strip (one cell per knob position) and
// turned by absolute or relative angle, by linear dragging, with the wheel and with the keys.
#pragma once

#include <QAbstractSlider>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPointer>

class QPainter;

// A value label shown while the mouse is over its dial; a child of the dial's parent.
class CDialTip : public QLabel
{
    Q_OBJECT

public:
    explicit CDialTip(QWidget* dial);
};

// GUI thread only.
class CDial : public QAbstractSlider
{
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setNSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setNImageCategories)
    Q_PROPERTY(int disabledImageIndex READ disabledImageIndex WRITE setDisabledImageIndex)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted)
    Q_PROPERTY(bool numberToolTip READ numberToolTip WRITE setNumberToolTip)
    Q_PROPERTY(double minimumDegree READ minimumDegree WRITE setMinimumDegree)
    Q_PROPERTY(double maximumDegree READ maximumDegree WRITE setMaximumDegree)
    Q_PROPERTY(int linearSpeed READ linearSpeed WRITE setLinearSpeed)
    Q_PROPERTY(bool highPrecision READ highPrecision WRITE setHighPrecision)
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)

public:
    enum DragMode
    {
        AbsoluteAngle = 0,
        RelativeAngle = 1,
        Linear = 2
    };

    explicit CDial(QWidget* parent = nullptr);
    ~CDial() override;

    static double norm360(double x);

    QPixmap combinedImage() const { return m_image; }
    void setCombinedImage(const QPixmap& image);
    int nSubImages() const { return m_subImages; }
    void setNSubImages(int count);
    int nImageCategories() const { return m_categories; }
    void setNImageCategories(int count);
    int disabledImageIndex() const { return m_disabledIndex; }
    void setDisabledImageIndex(int index);
    bool inverted() const { return m_inverted; }
    void setInverted(bool inverted);
    bool numberToolTip() const { return m_tip != nullptr; }
    void setNumberToolTip(bool on);
    double minimumDegree() const { return m_minDegree; }
    void setMinimumDegree(double degree);
    double maximumDegree() const { return m_maxDegree; }
    void setMaximumDegree(double degree);
    int linearSpeed() const { return m_linearSpeed; }
    void setLinearSpeed(int speed) { m_linearSpeed = speed; }
    bool highPrecision() const { return m_highPrecision; }
    void setHighPrecision(bool on) { m_highPrecision = on; }
    double magnification() const { return m_magnification; }
    void setMagnification(double factor) { m_magnification = factor; }
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }

    int dragMode() const { return m_dragMode; }
    void setDragMode(int mode) { m_dragMode = mode; }
    int currentImage() const { return m_column; }

    // The arc the values cover and half of the arc outside it, in degrees.
    double sweep() const;
    double dead() const;
    // Degrees clockwise from the minimum's angle, from -dead to 360 - dead.
    double mouseAngle(const QPointF& point) const;
    double valueToAngle(int value) const;
    int angleToValue(double angle) const;
    // The film-strip row that shows the value (disabled row excluded); -1 when there is none.
    int frameRow(int value) const;
    // Values moved per pixel of linear dragging.
    double stepPerPixel() const;

    virtual QPixmap cachedPixmap() const { return m_cache; }

signals:
    void memoryAPIValueChange(int value);
    void textualValueChange(const QString& text);
    void resetToDefault();

public slots:
    void setCurrentImage(int id);
    virtual void valueChange(int value);
    virtual void updateDial();

protected:
    virtual void mousePressed(const QPoint& point);
    virtual void mouseDragged(const QPoint& point);
    virtual void mouseReleased();
    virtual void polishHook() {}
    virtual void paintDial(QPainter* painter);

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateFine(bool fine);
    void redraw();
    QPoint centre() const;

    QPixmap m_image;
    int m_subImages = 1;
    int m_categories = 1;
    int m_disabledIndex = -1;
    bool m_inverted = false;
    double m_minDegree = -150.0;
    double m_maxDegree = 150.0;
    int m_linearSpeed = 1;
    bool m_highPrecision = true;
    double m_magnification = 0.25;
    int m_tableId = 0;

    int m_column = 0;
    int m_dragMode = AbsoluteAngle;
    bool m_dragging = false;
    double m_lastAngle = 0.0;
    QPoint m_lastPos;
    double m_offset = 0.0;
    bool m_fine = false;
    bool m_fineToggled = false;
    double m_fineAngle = 0.0;
    double m_accumulator = 0.0;
    int m_dragStart = 0;
    bool m_cursorHidden = false;
    QPoint m_pressGlobal;
    int m_wheelRemainder = 0;
    QPixmap m_cache;
    QPointer<CDialTip> m_tip;
};
