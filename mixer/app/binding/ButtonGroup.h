// Makes a set of image toggle buttons exclusive: the checked one stays checked when clicked, and
// checking another unchecks it quietly.
#pragma once

#include <QObject>

#include <vector>

class ToggleButtonController;

// GUI thread only.
class ButtonGroup : public QObject
{
    Q_OBJECT

public:
    explicit ButtonGroup(QObject* parent = nullptr);

    // Appends a ToggleButtonController (id = position); one already in the group is ignored.
    virtual void addButton(QObject* button);
    // Checks the button with this id; other ids are ignored.
    void checkButton(int id);
    int currentId() const { return m_current; }

signals:
    void buttonChanged(int id);
    void buttonPressed(int id);
    void buttonReleased(int id);

public slots:
    void slotBtnPressed();
    void slotBtnReleased();
    void slotBtnToggled(bool checked);

private:
    int idOf(QObject* button) const;

    std::vector<ToggleButtonController*> m_buttons;
    int m_current = 0;
};
