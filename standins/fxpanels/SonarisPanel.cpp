#include "standins/fxpanels/SonarisPanel.h"

namespace lx62::fxpanels {

SonarisPanel::SonarisPanel()
    : FxPanel(sonarisLayout(LX62_REVERB_TYPE),
              Korvat::FUID(0x4C583632, 0x46585245, 0x56455242, 0x00000000 + LX62_REVERB_TYPE))
{
}

int SonarisPanel::reverbType()
{
    log(QStringLiteral("reverbType"));
    return LX62_REVERB_TYPE;
}

} // namespace lx62::fxpanels
