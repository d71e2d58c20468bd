// The mixer area with the three channel-pair units.
//
// The units do not exist yet in this application: the area is an empty panel of its size.
#pragma once

#include "mixer/app/views/BaseArea.h"

// GUI thread only.
class MixerArea : public BaseArea
{
    Q_OBJECT

public:
    MixerArea(QWidget* parent, SetupData* setupData);
};
