#include "mixer/app/views/DawMasterArea.h"

DawMasterArea::DawMasterArea(QWidget* parent, SetupData* setupData) : BaseArea(parent, setupData)
{
    QPalette palette = this->palette();
    palette.setColor(backgroundRole(), Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(175, 472);
}
