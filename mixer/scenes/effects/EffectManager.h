// Switches the channels' DSP effects on and off within the device's resources and keeps the five
// effect slots (one per effect type index) with the channel each slot's window shows.
#pragma once

#include "mixer/scenes/effects/IEffectWindow.h"

#include <QObject>
#include <QPointer>

#include <array>

class IEffectHub;

// GUI thread only. The hub outlives the manager.
class EffectManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlotCount = 5;

    // Five slots with no owner and no window; takes the default window factory
    // (EffectWindows::defaultFactory) and connects the hub's digitalLayoutChanged().
    explicit EffectManager(IEffectHub* hub, QObject* parent = nullptr);
    ~EffectManager() override;

    void setWindowFactory(EffectWindowFactory factory);

    // The window of the channel's slot; null when none.
    IEffectWindow* effectWindow(int channel) const;
    // One of the insert patches 5, 6, 175, 176 of the channel's element is set.
    bool isEffectInserted(int channel) const;
    // The first non-zero insert patch minus 1; 0 without one.
    int fxUnitOf(int channel) const;
    // Inserted, and the channel's slot edits this channel.
    bool isEditing(int channel) const;
    // The channel whose effect the slot's window edits; -1 none.
    int slotOwner(int slot) const;

    // Switches the channel's effect on (within the resources) or off; false when refused.
    bool setEffectOn(int channel, bool on);
    // Whether the type index t can take the channel's effect place; shows the resource message
    // when it cannot.
    bool resourceAvailable(int channel, int typeIndex);
    void changeType(int channel, int typeIndex);
    // 2 shows the channel in its slot's window (opening one), 1 stops editing it.
    void setEditState(int channel, int state);
    // Moves an inserted effect to the other insert point.
    void setInsertPoint(int channel, bool post);
    // Before the pair switch is written.
    void checkPairLink(int channel, bool linked);
    // After the pair switch is written.
    void applyPairLink(int channel, bool linked);
    void followPairWindow(int channel, bool linked);

    // Closes the window of a slot (an effect type index) with its signals blocked and clears the
    // slot's owner; for a strip whose type changed on the device.
    void closeSlotWindowQuietly(int slot);

    void showWindows();
    void hideWindows();
    // Posts a Close event to every window.
    void closeWindows();
    // Deletes every window without signals (teardown).
    void deleteWindows();

    // The channel's partner: the even channel below an odd one, the odd above an even one.
    static int partnerOf(int channel) { return channel ^ 1; }
    // Slot of a type index: kind 0 uses slot 0, an amp 1 + amp type.
    int slotOf(int channel) const;

public slots:
    // From a window's closed(int,int,int); fxType -1 when it came as closed(int,int).
    void slotVLREffectStateChanged(int channel, int state, int fxType);
    void slotVLREffectStateChanged(int channel, int state);
    void slotEffectChannelChanged(int channel);
    void slotDigitalLayoutChanged();

signals:
    void effectOnOffValueChanged(int channel, bool on);
    // state 0 no effect inserted, 1 inserted and not shown, 2 shown in its window.
    void effectEditValueChanged(int channel, int state);
    // The DSP resources cannot take the effect; the application shows "Not enough FX resources."
    // (connected directly, so the message is up before the refusing call returns).
    void notEnoughResources();

private:
    struct Slot
    {
        int owner = -1;
        IEffectWindow* window = nullptr;
        QPointer<QObject> object;
    };

    int32_t read(uint16_t param, uint16_t element) const;
    int insertValue(int channel) const;
    bool switchOn(int channel);
    void openWindow(int channel);
    // Forgets the slot's window and owner and closes the window with its signals blocked.
    void closeWindowOf(int channel);
    void closeSlotWindow(Slot& slot);
    void refused(int channel);
    IEffectWindow* windowOf(const Slot& slot) const;
    Slot* slotFor(int channel);
    const Slot* slotFor(int channel) const;

    IEffectHub* const m_hub;
    EffectWindowFactory m_factory;
    std::array<Slot, kSlotCount> m_slots;
};
