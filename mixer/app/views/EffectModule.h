// The DSP-effect slot of a channel strip: the on/off and edit buttons and the effect type, over
// the slot's background.
//
// The effect windows do not exist yet in this application: the slot shows whether its channel has
// an effect inserted and which types it offers; the edit button stays disabled.
#pragma once

#include "mixer/app/binding/NotificationController.h"
#include "mixer/app/views/BaseStrip.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

class ToggleButtonController;

// GUI thread only.
class EffectModule : public BaseStrip
{
    Q_OBJECT

public:
    EffectModule(QWidget* parent, const QRect& geometry, int stripIndex, SetupData* setupData,
                 const QString& backgroundImage, const QPoint& origin);

    // Offers only "Ch.Strip" (a linked pair) or all five types; the current index is kept when it
    // still exists, else 0; nothing is written.
    void setTypeItems(bool channelStripOnly);
    const QStringList& typeItems() const { return m_typeItems; }
    int typeIndex() const { return m_typeIndex; }
    ToggleButtonController* onOffButton() const { return m_onOff; }
    ToggleButtonController* editButton() const { return m_edit; }

public slots:
    void slotChFxInsPrePatchChanged(UINT32 value);
    void slotChFxInsPostPatchChanged(UINT32 value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ToggleButtonController* m_onOff;
    ToggleButtonController* m_edit;
    QRect m_typeRect;
    QStringList m_typeItems;
    int m_typeIndex = 0;
};
