#include "mixer/app/views/DawMasterArea.h"

#include "mixer/app/views/MasterUnit.h"
#include "mixer/app/views/OutputUnit.h"

DawMasterArea::DawMasterArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    QPalette palette = this->palette();
    palette.setColor(backgroundRole(), Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(175, 448);

    m_daw = new DawUnit(this, setupData);
    m_daw->setGeometry(QRect(QPoint(4, 0), QPoint(52, 447)));
    m_master = new MasterUnit(this, setupData);
    m_master->setGeometry(QRect(QPoint(55, 0), QPoint(121, 447)));
    m_output = new OutputUnit(this, setupData);
    m_output->setGeometry(QRect(QPoint(124, 0), QPoint(172, 105)));
    m_headPhone = new HeadPhoneUnit(this, setupData);
    m_headPhone->setGeometry(QRect(QPoint(126, 108), QPoint(172, 447)));
}
