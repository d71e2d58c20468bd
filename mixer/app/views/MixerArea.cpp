#include "mixer/app/views/MixerArea.h"

MixerArea::MixerArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    setFixedSize(306, 448);
}
