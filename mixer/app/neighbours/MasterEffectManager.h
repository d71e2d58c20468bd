// Owner of the reverb's effect window.
//
// Effect windows do not exist yet in this application: there is never a window to show, hide or
// close, and asking for one reports the reverb edit as available and closed.
#pragma once

#include "interfaces/ILXParmlink.h"

#include <QObject>

class QWidget;

// GUI thread only.
class MasterEffectManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMasterChannel = 8;

    // The parmlink is the model hub's reference; it may be null.
    explicit MasterEffectManager(ILXParmlink* parmlink);

    // The open reverb window; null when closed.
    QWidget* window() const { return nullptr; }
    void showWindow();
    void hideWindow();
    void closeWindow();
    void deleteWindow();

public slots:
    // state 2 asks for the reverb window; any other state closes it.
    void slotMasterEffectStateChanged(int channel, int state);

signals:
    // state 0 the reverb edit is unavailable, 1 available and closed, 2 its window is open.
    void effectEditValueChanged(int channel, int state);

private:
    [[maybe_unused]] ILXParmlink* const m_parmlink; // read by the reverb window, once it exists
};
