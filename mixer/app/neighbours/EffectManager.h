// Owner of the channel effect windows and of the channels' effect insert points.
//
// Effect windows do not exist yet in this application: the window operations find none, and the
// pair-link rules, which move effect windows between channels, have nothing to move.
#pragma once

#include "interfaces/ILXParmlink.h"

#include <QObject>

class ChannelFxStatus;
class QWidget;

// GUI thread only.
class EffectManager : public QObject
{
    Q_OBJECT

public:
    // The parmlink is the model hub's reference, the effect status the hub's; both may be null.
    EffectManager(ILXParmlink* parmlink, const ChannelFxStatus* fxStatus);

    // The open effect window of an input channel; null when none is open.
    QWidget* effectWindow(int channel) const;
    void showWindows();
    void hideWindows();
    // Asks every open window to close (posted, so a window in the middle of something finishes it).
    void closeWindows();
    void deleteWindows();

    // True when one of the channel's insert patches (5, 6, 175, 176) is set.
    bool isEffectInserted(int channel) const;
    // Re-assigns the channel's effect at the insert point: pre (false) or post (true).
    void setInsertPoint(int channel, bool post);
    void checkPairLink(int channel, bool linked);
    void applyPairLink(int channel, bool linked);
    void followPairWindow(int channel, bool paired);

signals:
    // state 0 the effect edit is unavailable, 1 available and closed, 2 its window is open.
    void effectEditValueChanged(int channel, int state);

private:
    ILXParmlink* const m_parmlink;
    const ChannelFxStatus* const m_fxStatus;
};
