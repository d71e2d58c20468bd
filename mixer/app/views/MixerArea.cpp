#include "mixer/app/views/MixerArea.h"

#include "mixer/app/views/ChStrip.h"

MixerArea::MixerArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    setFixedSize(306, 448);
    for (int index = 0; index < kUnitCount; ++index) {
        const int x = 102 * index;
        m_units[size_t(index)] =
            new ChUnit(this, 2 * index, setupData, QRect(QPoint(x, 0), QPoint(x + 99, 447)), QString());
    }
}
