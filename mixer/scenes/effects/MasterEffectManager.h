// Opens and closes the reverb window from the master unit's effect button.
#pragma once

#include "mixer/scenes/effects/IEffectWindow.h"

#include <QObject>
#include <QPointer>

class IEffectHub;

// GUI thread only. The hub outlives the manager.
class MasterEffectManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMasterChannel = 8;

    explicit MasterEffectManager(IEffectHub* hub, QObject* parent = nullptr);
    ~MasterEffectManager() override;

    void setWindowFactory(EffectWindowFactory factory);

    // The reverb window; null when closed.
    IEffectWindow* window() const;
    void showWindow();
    void hideWindow();
    // Posts a Close event to the window.
    void closeWindow();
    // Forgets and deletes the window without signals (teardown).
    void deleteWindow();
    // 2 opens (or raises) the reverb window; any other state closes it.
    void setWindowState(int channel, int state);

public slots:
    void slotMasterEffectStateChanged(int channel, int state);

signals:
    // state 1 the reverb edit is closed, 2 its window is open.
    void effectEditValueChanged(int channel, int state);

private:
    IEffectHub* const m_hub;
    EffectWindowFactory m_factory;
    IEffectWindow* m_window = nullptr;
    QPointer<QObject> m_object;
};
