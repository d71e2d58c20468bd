// The stand-in panel of the reverb; the reverb type is fixed per build (LX62_REVERB_TYPE).
#pragma once

#include "standins/fxpanels/FxPanel.h"

namespace lx62::fxpanels {

class SonarisPanel : public FxPanel, public ILXEffectSonaris
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ILXEffect_iid)
    Q_INTERFACES(ILXEffect ILXEffectSonaris)

public:
    SonarisPanel();

    int reverbType() override;
};

} // namespace lx62::fxpanels
