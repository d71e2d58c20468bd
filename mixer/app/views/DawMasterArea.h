// The DAW/master area: the DAW return, the master, the output selector and the headphone unit.
#pragma once

#include "mixer/app/views/BaseArea.h"

class DawUnit;
class HeadPhoneUnit;
class MasterUnit;
class OutputUnit;

// GUI thread only.
class DawMasterArea : public BaseArea
{
    Q_OBJECT

public:
    DawMasterArea(QWidget* parent, SetupData* setupData);

    DawUnit* dawUnit() const { return m_daw; }
    MasterUnit* masterUnit() const { return m_master; }
    OutputUnit* outputUnit() const { return m_output; }
    HeadPhoneUnit* headPhoneUnit() const { return m_headPhone; }

private:
    DawUnit* m_daw;
    MasterUnit* m_master;
    OutputUnit* m_output;
    HeadPhoneUnit* m_headPhone;
};
