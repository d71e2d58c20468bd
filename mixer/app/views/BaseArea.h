// Base of the main window's areas: any free spot of an area drags the frameless main window.
#pragma once

#include <QPoint>
#include <QWidget>

class SetupData;

// GUI thread only.
class BaseArea : public QWidget
{
    Q_OBJECT

public:
    BaseArea(QWidget* parent, SetupData* setupData);

    SetupData* setupData() const { return m_setupData; }
    virtual void setSetupData(SetupData* setupData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SetupData* m_setupData;
    QPoint m_pressPosition; // in main-window coordinates
    bool m_dragging = false;
};
