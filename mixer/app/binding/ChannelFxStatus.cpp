#include "mixer/app/binding/ChannelFxStatus.h"

void ChannelFxStatus::appendInsPoints(QByteArray& bytes) const
{
    for (const int point : m_insPoint) {
        bytes.append(static_cast<char>(point));
    }
}

void ChannelFxStatus::appendTypes(QByteArray& bytes) const
{
    for (size_t i = 0; i < kCount; ++i) {
        bytes.append(static_cast<char>(m_typeIndex[i] + m_present[i]));
    }
}

void ChannelFxStatus::setInsPoint(int channel, int point)
{
    if (StripLayout::isInputChannel(channel)) {
        m_insPoint[static_cast<size_t>(channel)] = point;
    }
}

void ChannelFxStatus::setType(int channel, int type)
{
    if (!StripLayout::isInputChannel(channel)) {
        return;
    }
    const auto i = static_cast<size_t>(channel);
    m_present[i] = type > 0 ? 1 : type;
    m_typeIndex[i] = type > 0 ? type - 1 : 0;
}

int ChannelFxStatus::type(int channel) const
{
    return StripLayout::isInputChannel(channel) ? m_typeIndex[static_cast<size_t>(channel)] : 0;
}

int ChannelFxStatus::kind(int channel) const
{
    return StripLayout::isInputChannel(channel) ? m_present[static_cast<size_t>(channel)] : 0;
}

int ChannelFxStatus::insPoint(int channel) const
{
    return StripLayout::isInputChannel(channel) ? m_insPoint[static_cast<size_t>(channel)] : 0;
}
