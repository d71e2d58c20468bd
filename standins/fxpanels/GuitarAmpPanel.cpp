#include "standins/fxpanels/GuitarAmpPanel.h"

namespace lx62::fxpanels {

GuitarAmpPanel::GuitarAmpPanel()
    : FxPanel(guitarAmpLayout(LX62_AMP_TYPE),
              Korvat::FUID(0x4C583632, 0x46584754, 0x52414D50, 0x00000000 + LX62_AMP_TYPE))
{
}

int GuitarAmpPanel::effectKind()
{
    log(QStringLiteral("effectKind"));
    return 1;
}

int GuitarAmpPanel::ampType()
{
    log(QStringLiteral("ampType"));
    return LX62_AMP_TYPE;
}

} // namespace lx62::fxpanels
