// The stand-in panel of the channel strip (effect kind 0); one FX unit per channel or pair.
#pragma once

#include "standins/fxpanels/FxPanel.h"

namespace lx62::fxpanels {

class ChannelStripPanel : public FxPanel, public ILXEffectChFx
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ILXEffect_iid)
    Q_INTERFACES(ILXEffect ILXEffectChFx)

public:
    ChannelStripPanel();

    int effectKind() override;

protected:
    bool unitIsElement() const override { return true; }
    QString unitText(int unit) const override;
};

} // namespace lx62::fxpanels
