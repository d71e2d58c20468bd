// The mixer area: the six input strips as three channel-pair units.
#pragma once

#include "mixer/app/views/BaseArea.h"

#include <array>

class ChUnit;

// GUI thread only.
class MixerArea : public BaseArea
{
    Q_OBJECT

public:
    static constexpr int kUnitCount = 3;

    MixerArea(QWidget* parent, SetupData* setupData);

    ChUnit* unit(int index) const { return m_units.at(size_t(index)); }

private:
    std::array<ChUnit*, kUnitCount> m_units{};
};
