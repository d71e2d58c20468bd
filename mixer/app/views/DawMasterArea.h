// The DAW/master area with the DAW return, master, output selector and headphone units.
//
// The units do not exist yet in this application: the area is a black panel of its size.
#pragma once

#include "mixer/app/views/BaseArea.h"

// GUI thread only.
class DawMasterArea : public BaseArea
{
    Q_OBJECT

public:
    DawMasterArea(QWidget* parent, SetupData* setupData);
};
