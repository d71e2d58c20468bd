// The effect status of the six input channels: insert point, whether an effect is there and of
// which kind, and the amp type. The model hub keeps it and announces its changes; the effect
// manager reads it when it re-assigns an effect.
#pragma once

#include "mixer/app/binding/StripLayout.h"

#include <QByteArray>

#include <array>
#include <cstdint>

// GUI thread only.
class ChannelFxStatus
{
public:
    // One byte per input channel: the insert point.
    void appendInsPoints(QByteArray& bytes) const;
    // One byte per input channel: 0 without an effect, else the type index plus 1.
    void appendTypes(QByteArray& bytes) const;

    void setInsPoint(int channel, int point);
    // 0 no effect (or the channel strip), n > 0 the amp type n - 1; negative values are kept as the
    // kind.
    void setType(int channel, int type);

    // The amp type index of the channel (0..3).
    int type(int channel) const;
    // 0 channel strip (or none), 1 guitar amp.
    int kind(int channel) const;
    int insPoint(int channel) const;

private:
    static constexpr auto kCount = static_cast<size_t>(StripLayout::kInputChannelCount);

    std::array<int, kCount> m_insPoint{};
    std::array<int, kCount> m_present{};
    std::array<int, kCount> m_typeIndex{};
};
