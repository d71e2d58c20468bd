// The model hub as the effect managers and effect windows see it.
#pragma once

#include "mixer/scenes/effects/IEffectHub.h"

class SetupData;

// GUI thread only; lives inside its SetupData.
class SetupDataEffectHub final : public IEffectHub
{
public:
    explicit SetupDataEffectHub(SetupData* setupData) : m_setupData(setupData) {}

    SetupData* setupData() const { return m_setupData; }

    ILXParmlink* parmlink() const override;
    IModelService* modelService() const override;
    bool isPaired(int channel) const override;
    uint16_t elementOf(int channel) const override;
    int inputChannelOf(int strip) const override;
    QString channelName(int channel, bool paired) const override;
    int chFxKind(int channel) const override;
    int chFxType(int channel) const override;
    int fxInsPoint(int channel) const override;
    void setChFxType(int channel, int typeIndex) override;
    QObject* notifier() override;

private:
    SetupData* const m_setupData;
};
