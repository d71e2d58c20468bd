#include "standins/fxpanels/ChannelStripPanel.h"

namespace lx62::fxpanels {

ChannelStripPanel::ChannelStripPanel()
    : FxPanel(channelStripLayout(), Korvat::FUID(0x4C583632, 0x46584348, 0x53545250, 0x414E454C))
{
}

int ChannelStripPanel::effectKind()
{
    log(QStringLiteral("effectKind"));
    return 0;
}

QString ChannelStripPanel::unitText(int unit) const
{
    return QStringLiteral("FX UNIT %1").arg(unit + 1);
}

} // namespace lx62::fxpanels
