// The output selector: two tabs choose the mix the strips show; dragging one tab onto the other
// copies a whole mix.
#pragma once

#include "mixer/app/binding/ButtonGroup.h"

#include <QPoint>
#include <QPolygon>
#include <QWidget>

#include <vector>

class SetupData;
class ToggleButtonController;

// A ButtonGroup that also tells which of its buttons the pointer entered, left or dragged over.
class OutputTabGroup : public ButtonGroup
{
    Q_OBJECT

public:
    explicit OutputTabGroup(QObject* parent = nullptr);
    void addButton(QObject* button) override;

signals:
    void mouseEntered(int id);
    void mouseLeaved(int id);
    void mouseDrag(int id);

public slots:
    void slotMouseEntered();
    void slotMouseLeaved();
    void slotMouseDrag();

private:
    int indexOf(QObject* button) const;

    std::vector<QObject*> m_members;
};

// The outline that joins a pressed tab to the frame around the strips, in main-window coordinates.
class TabPage : public QWidget
{
    Q_OBJECT

public:
    TabPage(QWidget* mainWindow, const QPolygon& polygon);
    const QPolygon& polygon() const { return m_polygon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPolygon m_polygon;
};

// GUI thread only.
class OutputUnit : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 2;

    OutputUnit(QWidget* parent, SetupData* setupData);
    ~OutputUnit() override;

    OutputTabGroup* group() const { return m_group; }
    ToggleButtonController* tab(int index) const;
    TabPage* tabPage() const { return m_tabPage; }
    bool isDragging() const { return m_dragging; }
    static QPolygon tabPolygon(int tab);

public slots:
    void slotOutputRadioButtonChanged(int index);
    void slotOutputChannelChanged(int index);
    void selectOut1();
    void selectOut2();
    void selectOut3();
    void selectOut4();
    void slotOutputRadioButtonPressed(int index);
    void slotOutputRadioButtonMouseDrag(int index);
    void slotOutputRadioButtonReleased(int index);
    void slotOutputRadioButtonMouseEntered(int index);
    void slotOutputRadioButtonMouseLeaved(int index);

private:
    void selectOut(int index);
    void closeTabPage();

    OutputTabGroup* m_group;
    std::vector<ToggleButtonController*> m_tabs;
    TabPage* m_tabPage = nullptr;
    QPoint m_pressPosition;
    bool m_dragging = false;
    SetupData* m_setupData;
};
