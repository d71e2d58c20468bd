// An effect hub for tests: the channel effect state in memory, pairing read from the device memory.
#pragma once

#include "mixer/scenes/effects/IEffectHub.h"
#include "protocol/ParamIds.h"

#include <QObject>
#include <QString>

#include <array>

class TestEffectHub : public QObject, public IEffectHub
{
    Q_OBJECT

public:
    explicit TestEffectHub(ILXParmlink* link, IModelService* service = nullptr)
        : m_link(link), m_service(service)
    {
    }

    ILXParmlink* parmlink() const override { return m_link; }
    IModelService* modelService() const override { return m_service; }
    bool isPaired(int channel) const override
    {
        int32_t value = 0;
        return channel >= 0 && channel < 6 && m_link != nullptr &&
               m_link->getValue(lx62::protocol::param::ChPairOnf, uint16_t(channel), &value, 0) == S_OK &&
               value != 0;
    }
    uint16_t elementOf(int channel) const override
    {
        return channel >= 0 && channel < 6 ? uint16_t(channel) : 0;
    }
    int inputChannelOf(int strip) const override { return strip >= 0 && strip < 6 ? strip : -1; }
    QString channelName(int channel, bool paired) const override
    {
        if (paired) {
            const int even = channel & ~1;
            return QStringLiteral("ANLG%1 + ANLG%2").arg(even + 1).arg(even + 2);
        }
        return QStringLiteral("ANLG %1").arg(channel + 1);
    }
    int chFxKind(int channel) const override { return m_kind[channel & 7]; }
    int chFxType(int channel) const override { return m_amp[channel & 7]; }
    int fxInsPoint(int) const override { return 0; }
    void setChFxType(int channel, int typeIndex) override
    {
        m_kind[channel & 7] = typeIndex > 0 ? 1 : 0;
        m_amp[channel & 7] = typeIndex > 0 ? typeIndex - 1 : 0;
        emit chFxTypeChanged(channel, typeIndex);
    }
    QObject* notifier() override { return this; }

signals:
    void digitalLayoutChanged();
    void samplingFrequencyChanged(int index);
    void chFxTypeChanged(int channel, int type);

private:
    ILXParmlink* m_link;
    IModelService* m_service;
    std::array<int, 8> m_kind{};
    std::array<int, 8> m_amp{};
};
