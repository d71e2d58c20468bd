// What the effect managers and the effect windows need of the device-binding hub. The hub of the
// application (SetupData) implements it; tests give their own.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"

#include <QString>

#include <cstdint>

class QObject;

// GUI thread only.
class IEffectHub
{
public:
    // The hub's device-memory interface; null without a device component.
    virtual ILXParmlink* parmlink() const = 0;
    virtual IModelService* modelService() const = 0;

    // ChPairOnf of the channel's element; false for anything but an input channel.
    virtual bool isPaired(int channel) const = 0;
    virtual uint16_t elementOf(int channel) const = 0;
    // The input channel shown at position 0..5; -1 when there is none.
    virtual int inputChannelOf(int strip) const = 0;
    virtual QString channelName(int channel, bool paired) const = 0;

    // Effect kind 0 channel strip, 1 guitar amp.
    virtual int chFxKind(int channel) const = 0;
    // Amp type 0 Clean .. 3 Drive (0 for a channel strip).
    virtual int chFxType(int channel) const = 0;
    // Insert point 0 pre, 1 post.
    virtual int fxInsPoint(int channel) const = 0;
    // Effect type index t: 0 "Ch.Strip", 1..4 the amps; emits chFxTypeChanged(int,int).
    virtual void setChFxType(int channel, int typeIndex) = 0;

    // The object that emits the hub's signals digitalLayoutChanged(), samplingFrequencyChanged(int)
    // and chFxTypeChanged(int,int); may be null.
    virtual QObject* notifier() = 0;

protected:
    ~IEffectHub() = default;
};
