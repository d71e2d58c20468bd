// The stand-in panel of one guitar amp (effect kind 1); the amp type is fixed per build
// (LX62_AMP_TYPE).
#pragma once

#include "standins/fxpanels/FxPanel.h"

namespace lx62::fxpanels {

class GuitarAmpPanel : public FxPanel, public ILXEffectChFx, public ILXEffectChGtrFx
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ILXEffect_iid)
    Q_INTERFACES(ILXEffect ILXEffectChFx ILXEffectChGtrFx)

public:
    GuitarAmpPanel();

    int effectKind() override;
    int ampType() override;
};

} // namespace lx62::fxpanels
