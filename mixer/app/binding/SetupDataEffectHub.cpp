#include "mixer/app/binding/SetupDataEffectHub.h"

#include "mixer/app/binding/SetupData.h"

ILXParmlink* SetupDataEffectHub::parmlink() const
{
    return m_setupData->parmlink();
}

IModelService* SetupDataEffectHub::modelService() const
{
    return m_setupData->modelService();
}

bool SetupDataEffectHub::isPaired(int channel) const
{
    return m_setupData->isPaired(channel);
}

uint16_t SetupDataEffectHub::elementOf(int channel) const
{
    return SetupData::elementOf(channel);
}

int SetupDataEffectHub::inputChannelOf(int strip) const
{
    return SetupData::inputChannelOf(strip);
}

QString SetupDataEffectHub::channelName(int channel, bool paired) const
{
    return SetupData::channelName(channel, paired);
}

int SetupDataEffectHub::chFxKind(int channel) const
{
    return m_setupData->chFxKind(channel);
}

int SetupDataEffectHub::chFxType(int channel) const
{
    return m_setupData->chFxType(channel);
}

int SetupDataEffectHub::fxInsPoint(int channel) const
{
    return m_setupData->fxInsPoint(channel);
}

void SetupDataEffectHub::setChFxType(int channel, int typeIndex)
{
    m_setupData->setChFxType(channel, typeIndex);
}

QObject* SetupDataEffectHub::notifier()
{
    return m_setupData;
}
