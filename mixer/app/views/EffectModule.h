// The DSP-effect slot of a channel strip: the on/off and edit buttons and the effect type
// pull-down, over the slot's background. The channel's effect is switched through the effect
// manager, within the device's DSP resources.
#pragma once

#include "mixer/app/binding/NotificationController.h"
#include "mixer/app/views/BaseStrip.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

class PopupMenuBoxController2;
class ToggleButtonController;

// GUI thread only.
class EffectModule : public BaseStrip
{
    Q_OBJECT

public:
    // Posted to itself to reopen the window of a new type after a type change has finished.
    static constexpr int kReopenEvent = 1000;

    EffectModule(QWidget* parent, const QRect& geometry, int stripIndex, SetupData* setupData,
                 const QString& backgroundImage, const QPoint& origin);

    // Offers only "Ch.Strip" (a linked pair) or all five types; the current index is kept when it
    // still exists, else 0; nothing is written.
    void setTypeItems(bool channelStripOnly);
    QStringList typeItems() const;
    int typeIndex() const;
    ToggleButtonController* onOffButton() const { return m_onOff; }
    ToggleButtonController* editButton() const { return m_edit; }
    PopupMenuBoxController2* typeBox() const { return m_type; }

    void updateChannel() override;

public slots:
    void slotChFxInsPrePatchChanged(UINT32 value);
    void slotChFxInsPostPatchChanged(UINT32 value);
    void slotOnOffBtnClicked(bool on);
    void slotEditBtnClicked(bool on);
    void slotEffectOnOffValueChanged(int channel, bool on);
    void slotEffectEditValueChanged(int channel, int state);
    void slotEffectTypeSelected(int typeIndex);
    void slotUpdateChFxType(int channel, int typeIndex);

protected:
    void customEvent(QEvent* event) override;

private:
    void insertPatchChanged();
    // Selects the type without writing; refills the list first when it is too short.
    void selectType(int typeIndex);
    int channelTypeIndex() const;

    ToggleButtonController* m_onOff;
    ToggleButtonController* m_edit;
    PopupMenuBoxController2* m_type;
};
